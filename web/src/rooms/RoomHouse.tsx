import { roomHousePair } from "./room-house-colors";
import "./RoomHouse.css";

type Rect = readonly [x: number, y: number, width: number, height: number];

const OUTLINE = "#030f22";
const WALL = "#376090";
const BAND = "#1e3d68";
const FRAME = "#07142d";
const LIGHT = "#ffcc72";
const PALE = "#fff1ba";

// The house on its 32 by 30 grid, layer by layer; the roof and the attic take the room's colours.
const outline: Rect[] = [
  [21, 2, 6, 8],
  [12, 3, 8, 2],
  [9, 5, 14, 2],
  [6, 7, 20, 2],
  [3, 9, 26, 2],
  [1, 11, 30, 4],
  [3, 14, 26, 14],
];
const walls: Rect[] = [[4, 15, 24, 12]];
const bands: Rect[] = [
  [22, 3, 4, 5],
  [4, 19, 24, 1],
  [4, 24, 24, 1],
];
const roof: Rect[] = [
  [13, 4, 6, 2],
  [10, 6, 12, 2],
  [7, 8, 18, 2],
  [4, 10, 24, 2],
  [2, 12, 28, 2],
];
const highlight: Rect[] = [
  [13, 4, 6, 1],
  [2, 13, 28, 1],
];
const frames: Rect[] = [
  [6, 17, 6, 6],
  [20, 17, 6, 6],
  [13, 20, 6, 8],
  [15, 7, 2, 1],
  [14, 8, 4, 2],
  [15, 10, 2, 1],
];
const lights: Rect[] = [
  [7, 18, 4, 4],
  [21, 18, 4, 4],
  [14, 21, 4, 7],
];
const pales: Rect[] = [
  [7, 18, 4, 1],
  [21, 18, 4, 1],
  [14, 21, 4, 1],
];
const attic: Rect[] = [
  [15, 8, 2, 2],
  [1, 28, 30, 1],
];

function Layer({ fill, rects }: { fill: string; rects: readonly Rect[] }) {
  return (
    <g fill={fill}>
      {rects.map(([x, y, width, height]) => (
        <rect key={`${x}-${y}-${width}-${height}`} x={x} y={y} width={width} height={height} />
      ))}
    </g>
  );
}

export function RoomHouse({ id }: { id: string }) {
  const [roofColor, highlightColor] = roomHousePair(id);
  return (
    <svg className="room-house" viewBox="0 0 32 30" aria-hidden="true" focusable="false">
      <Layer fill={OUTLINE} rects={outline} />
      <Layer fill={WALL} rects={walls} />
      <Layer fill={BAND} rects={bands} />
      <Layer fill={roofColor} rects={roof} />
      <Layer fill={highlightColor} rects={highlight} />
      <Layer fill={FRAME} rects={frames} />
      <Layer fill={LIGHT} rects={lights} />
      <Layer fill={PALE} rects={pales} />
      <Layer fill={highlightColor} rects={attic} />
    </svg>
  );
}
