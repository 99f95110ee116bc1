// Roof colour and roof highlight of a room's house, chosen by its id so that a room looks the same everywhere.
export const roomHouseColors = [
  ["#1785bc", "#69e1fc"],
  ["#f1745c", "#ffc268"],
  ["#6859dd", "#b3a5ff"],
  ["#219276", "#74eab5"],
  ["#c2508d", "#ffacce"],
] as const;

const TWO_TO_32 = 4_294_967_296;

export function roomHousePair(id: string): (typeof roomHouseColors)[number] {
  let hash = 0;
  for (let index = 0; index < id.length; index += 1) hash = (hash * 31 + id.charCodeAt(index)) % TWO_TO_32;
  return roomHouseColors[hash % roomHouseColors.length] ?? roomHouseColors[0];
}
