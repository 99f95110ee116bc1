import { describe, expect, it } from "vitest";

// The host's permission tables, read as the C++ sources they are: the application's commands and the plugin
// operations granted to the page.
import appCommandsSource from "../../../native/shell/acl/app_commands.cpp?raw";
import grantsSource from "../../../native/shell/acl/grants.cpp?raw";
import { invoke } from "./host-bridge";
import { commandNames, rawCommandNames, untypedCommands } from "./commands";

// `{"name", has_handler}` rows of the application's command table.
function appCommands(source: string): string[] {
  return [...source.matchAll(/\{"([a-z_]+)",\s*(?:true|false)\}/g)].map((match) => match[1]!);
}

function pluginGrants(source: string): string[] {
  return [...source.matchAll(/"(plugin:[a-z]+\|[a-z_]+)"/g)].map((match) => match[1]!);
}

const granted = new Set([...appCommands(appCommandsSource), ...pluginGrants(grantsSource)]);

describe("the command list against the host's grants", () => {
  it("reads the host's tables", () => {
    // A table the patterns no longer find would make every check below pass or fail for nothing.
    expect(appCommands(appCommandsSource)).toContain("get_friends");
    expect(pluginGrants(grantsSource)).toContain("plugin:event|listen");
  });

  it("has every command the page types granted by the host", () => {
    expect([...commandNames, ...rawCommandNames].filter((name) => !granted.has(name))).toEqual([]);
  });

  it("knows every command the host grants, typed or listed as untyped, and names none twice", () => {
    const typed = new Set<string>([...commandNames, ...rawCommandNames]);
    const untyped = new Set<string>(untypedCommands);
    expect([...granted].filter((name) => !typed.has(name) && !untyped.has(name))).toEqual([]);
    expect(untypedCommands.filter((name) => !granted.has(name))).toEqual([]);
    expect(untypedCommands.filter((name) => typed.has(name))).toEqual([]);
  });
});

// Never run: the type check fails when a wrong call compiles.
export function wrongCallsDoNotCompile(): void {
  // @ts-expect-error a command the list does not know
  void invoke("get_freinds");
  // @ts-expect-error a command with arguments needs them
  void invoke("search_friend");
  // @ts-expect-error an argument of the wrong type
  void invoke("search_friend", { nickname: 7 });
  // @ts-expect-error an argument the command does not take
  void invoke("get_friends", { nickname: "iva_k" });
  // @ts-expect-error a window operation names the main window only
  void invoke("plugin:window|close", { label: "other" });
  // @ts-expect-error a friend action the host does not know
  void invoke("friend_action", { action: "block", userId: "u-1" });
}

// The results are typed too: a roster poll reads its lists without a cast.
export async function resultsAreTyped(): Promise<string[]> {
  const roster = await invoke("get_friends");
  const profile = await invoke("update_profile", {
    input: { display_name: "Ива", nickname: "iva_k", avatar_id: 3, status: "online" },
  });
  return [...roster.friends.map((friend) => friend.id), profile.nickname];
}
