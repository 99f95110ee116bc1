import { dayMonthFormat, dayRelation, fullDateTimeFormat, hourMinuteFormat } from "./time-formats";

export const YESTERDAY_TEXT = "Вчера";

// `at` is milliseconds since the epoch; absent, 0 or not a usable instant shows nothing rather than failing.
export function RelativeTime({ at }: { at?: number }) {
  if (at === undefined || at === 0 || !Number.isFinite(at)) return null;
  const instant = new Date(at);
  if (Number.isNaN(instant.getTime())) return null;
  // The text is relative to the moment of rendering by design: a row re-rendered after midnight must say
  // "Вчера" for what it showed as a time before.
  // eslint-disable-next-line react-hooks/purity
  const relation = dayRelation(instant, new Date(Date.now()));
  const text =
    relation === "today"
      ? hourMinuteFormat.format(instant)
      : relation === "yesterday"
        ? YESTERDAY_TEXT
        : dayMonthFormat.format(instant);
  return (
    <time dateTime={instant.toISOString()} title={fullDateTimeFormat.format(instant)}>
      {text}
    </time>
  );
}
