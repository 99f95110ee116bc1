// Sizes as the page shows them beside an attachment: binary units, Russian digits.
const units = [
  { limit: 1024, divisor: 1, unit: "Б" },
  { limit: 1024 * 1024, divisor: 1024, unit: "КБ" },
  { limit: Infinity, divisor: 1024 * 1024, unit: "МБ" },
] as const;

// No digit grouping: "1023 Б" and "1024 КБ" read the same way, and engines disagree on grouping four digits.
const oneFractionDigit = new Intl.NumberFormat("ru-RU", { maximumFractionDigits: 1, useGrouping: false });

// An unknown or empty size shows nothing rather than a misleading "0 Б".
export function formatFileSize(bytes?: number): string {
  if (bytes === undefined || !Number.isFinite(bytes) || bytes <= 0) return "";
  const scale = units.find((entry) => bytes < entry.limit) ?? units[2];
  const value = scale.divisor === 1 ? String(bytes) : oneFractionDigit.format(bytes / scale.divisor);
  return `${value} ${scale.unit}`;
}
