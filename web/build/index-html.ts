// The host serves index.html under a policy that admits no inline script or style, and it embeds exactly the
// files the page names. So the built page must have one fixed shape: anything else (an injected preload
// polyfill, an inlined style, an extra tag) would either be refused at run time or break the asset list.

export interface IndexHtmlCheck {
  problems: string[];
  script?: string;
  style?: string;
}

type AttrRule = string | RegExp;

interface TagRule {
  // "<name" for an opening tag, "</name" for a closing one.
  tag: string;
  attrs?: Record<string, AttrRule>;
  text?: string;
}

const HASHED_SCRIPT = /^\/assets\/index-[A-Za-z0-9_-]+\.js$/;
const HASHED_STYLE = /^\/assets\/index-[A-Za-z0-9_-]+\.css$/;

const EXPECTED: readonly TagRule[] = [
  { tag: "<!doctype html" },
  { tag: "<html", attrs: { lang: "ru" } },
  { tag: "<head" },
  { tag: "<meta", attrs: { charset: "UTF-8" } },
  { tag: "<meta", attrs: { name: "viewport", content: "width=device-width, initial-scale=1" } },
  { tag: "<meta", attrs: { name: "theme-color", content: "#101f3a" } },
  { tag: "<title", text: "Korvel Zari" },
  { tag: "</title" },
  { tag: "<script", attrs: { type: "module", crossorigin: "", src: HASHED_SCRIPT }, text: "" },
  { tag: "</script" },
  { tag: "<link", attrs: { rel: "stylesheet", crossorigin: "", href: HASHED_STYLE } },
  { tag: "</head" },
  { tag: "<body" },
  { tag: "<div", attrs: { id: "root" }, text: "" },
  { tag: "</div" },
  { tag: "</body" },
  { tag: "</html" },
];

interface Tag {
  tag: string;
  attrs: Map<string, string>;
  // The text between this tag and the next one, trimmed.
  text: string;
  source: string;
}

const TOKEN = /<!--[\s\S]*?-->|<[^>]*>|[^<]+/g;
const ATTR = /([^\s=/>]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))?/g;

function parseTag(source: string): Tag {
  const inner = source.slice(1, -1).replace(/\/\s*$/, "");
  const nameMatch = /^(!?\/?[A-Za-z][A-Za-z0-9-]*)/.exec(inner);
  const name = (nameMatch?.[1] ?? "").toLowerCase();
  const attrs = new Map<string, string>();
  const rest = inner.slice(nameMatch?.[1]?.length ?? 0);
  for (const m of rest.matchAll(ATTR)) {
    attrs.set((m[1] ?? "").toLowerCase(), m[2] ?? m[3] ?? m[4] ?? "");
  }
  return { tag: `<${name}`, attrs, text: "", source };
}

function tokenize(html: string): { tags: Tag[]; problems: string[] } {
  const tags: Tag[] = [];
  const problems: string[] = [];
  for (const m of html.matchAll(TOKEN)) {
    const token = m[0];
    if (token.startsWith("<!--")) {
      problems.push(`unexpected comment ${JSON.stringify(token)}`);
    } else if (token.startsWith("<")) {
      const tag = parseTag(token);
      // The doctype's "html" is a keyword, not an attribute; keep it in the tag so that it is compared whole.
      if (tag.tag === "<!doctype") {
        tag.tag = `<!doctype ${[...tag.attrs.keys()].join(" ")}`;
        tag.attrs.clear();
      }
      tags.push(tag);
    } else if (token.trim() !== "") {
      const last = tags.at(-1);
      if (last) last.text += token.trim();
      else problems.push(`text before the doctype: ${JSON.stringify(token.trim())}`);
    }
  }
  return { tags, problems };
}

function describe(rule: TagRule): string {
  const attrs = Object.entries(rule.attrs ?? {}).map(([k, v]) =>
    v === "" ? k : `${k}="${v instanceof RegExp ? v.source : v}"`,
  );
  return `${[rule.tag, ...attrs].join(" ")}>`;
}

function matchRule(rule: TagRule, tag: Tag): string | undefined {
  if (tag.tag !== rule.tag) return `expected ${describe(rule)}, found ${tag.source}`;
  const wanted = rule.attrs ?? {};
  const names = new Set([...Object.keys(wanted), ...tag.attrs.keys()]);
  for (const name of names) {
    const want = wanted[name];
    const have = tag.attrs.get(name);
    if (want === undefined) return `unexpected attribute "${name}" in ${tag.source}`;
    if (have === undefined) return `missing attribute "${name}" in ${tag.source}`;
    if (want instanceof RegExp ? !want.test(have) : want !== have) {
      return `attribute "${name}" of ${tag.source} should be ${describe({ tag: rule.tag, attrs: { [name]: want } })}`;
    }
  }
  const text = rule.text ?? "";
  if (tag.text !== text) return `unexpected text ${JSON.stringify(tag.text)} after ${tag.source}`;
  return undefined;
}

export function checkIndexHtml(html: string): IndexHtmlCheck {
  const { tags, problems } = tokenize(html);
  const result: IndexHtmlCheck = { problems };
  for (const [i, rule] of EXPECTED.entries()) {
    const tag = tags[i];
    if (!tag) {
      problems.push(`missing ${describe(rule)}`);
      break;
    }
    const problem = matchRule(rule, tag);
    if (problem) problems.push(problem);
    // Once the elements are out of step, every later comparison would only repeat the first difference.
    if (tag.tag !== rule.tag) break;
  }
  if (problems.length === 0) {
    for (const extra of tags.slice(EXPECTED.length)) problems.push(`unexpected ${extra.source}`);
  }
  const script = tags[8]?.attrs.get("src");
  const style = tags[10]?.attrs.get("href");
  if (script !== undefined && HASHED_SCRIPT.test(script)) result.script = script;
  if (style !== undefined && HASHED_STYLE.test(style)) result.style = style;
  return result;
}
