// Shared with the conversation, which sets its day separators and message times in the same forms.
export const dayMonthFormat = new Intl.DateTimeFormat("ru", { day: "numeric", month: "short" });
export const hourMinuteFormat = new Intl.DateTimeFormat("ru", { hour: "2-digit", minute: "2-digit" });
export const fullDateTimeFormat = new Intl.DateTimeFormat("ru", { dateStyle: "full", timeStyle: "short" });

// Whole local calendar dates: a day across a clock change is still one day, and yesterday of the 1st is the
// last day of the month before.
function sameLocalDate(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

export function localYesterday(today: Date): Date {
  return new Date(today.getFullYear(), today.getMonth(), today.getDate() - 1);
}

export type DayRelation = "today" | "yesterday" | "earlier";

export function dayRelation(at: Date, now: Date): DayRelation {
  if (sameLocalDate(at, now)) return "today";
  if (sameLocalDate(at, localYesterday(now))) return "yesterday";
  return "earlier";
}
