import { describe, expect, it } from "vitest";

import { channel } from "../test/rooms";
import { channelSettings, startForm, type ChannelForm } from "./channel-form";

const voiceForm = (change: Partial<ChannelForm> = {}): ChannelForm => ({
  ...startForm(undefined, "Игры"),
  kind: "voice",
  name: " Отряд ",
  ...change,
});

describe("channel form", () => {
  it("starts from the channel, or from the group and the defaults for a new one", () => {
    const stored = channel("channel-2", {
      kind: "voice",
      name: "Отряд",
      category: "",
      topic: "вечер",
      user_limit: 5,
      bitrate: 32,
      slowmode: 10,
      read_only: true,
    });
    expect(startForm(stored, "Игры")).toEqual({
      kind: "voice",
      name: "Отряд",
      category: "",
      topic: "вечер",
      userLimit: "5",
      bitrate: 32,
      slowmode: "10",
      readOnly: true,
    });
    expect(startForm(undefined, "Игры")).toEqual({
      kind: "text",
      name: "",
      category: "Игры",
      topic: "",
      userLimit: "0",
      bitrate: 64,
      slowmode: "0",
      readOnly: false,
    });
  });

  it("sends trimmed texts and whole numbers; a text channel sends no seats and the standard bitrate", () => {
    expect(
      channelSettings(voiceForm({ userLimit: "99", bitrate: 8, slowmode: "21600", topic: " о нас " })),
    ).toEqual({
      kind: "voice",
      name: "Отряд",
      category: "Игры",
      topic: "о нас",
      user_limit: 99,
      bitrate: 8,
      slowmode: 21600,
      read_only: false,
    });
    expect(channelSettings(voiceForm({ kind: "text", userLimit: "7", bitrate: 20 }))).toMatchObject({
      kind: "text",
      user_limit: 0,
      bitrate: 64,
    });
  });

  it.each([
    ["an empty name", { name: "   " }],
    ["a name over 64", { name: "я".repeat(65) }],
    ["a category over 64", { category: "к".repeat(65) }],
    ["a topic over 512", { topic: "т".repeat(513) }],
    ["100 seats", { userLimit: "100" }],
    ["a fraction of a seat", { userLimit: "1.5" }],
    ["no seat count", { userLimit: "" }],
    ["negative seats", { userLimit: "-1" }],
    ["a bitrate under 8", { bitrate: 7 }],
    ["a bitrate over 96", { bitrate: 97 }],
    ["a pause over 21600", { slowmode: "21601" }],
    ["a pause in exponent form", { slowmode: "1e3" }],
  ])("refuses %s", (_case, change: Partial<ChannelForm>) => {
    expect(channelSettings(voiceForm(change))).toBeUndefined();
  });

  it("does not hold a text channel to the voice fields it does not show", () => {
    expect(channelSettings(voiceForm({ kind: "text", userLimit: "", bitrate: 0 }))).toBeDefined();
  });
});
