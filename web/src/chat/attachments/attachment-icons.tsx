// The card's pixel-art pictures, drawn on their own grids.
const attachmentIcons = {
  play: { width: 20, path: "M4 2h3v2h3v2h3v2h3v4h-3v2h-3v2H7v2H4z" },
  film: { width: 20, path: "M0 4h13v12H0zM14 8h2V6h2V4h2v12h-2v-2h-2v-2h-2z" },
  document: { width: 16, path: "M1 0h9v2H3v16h10V7h-3V2h2v2h2v2h1v14H1V0zm4 9h6v2H5zm0 4h5v2H5z" },
  download: {
    width: 20,
    path: "M9 1h2v9h2V8h2V6h2v4h-2v2h-2v2h-2v2H9v-2H7v-2H5v-2H3V6h2v2h2v2h2zM2 17h16v2H2z",
  },
} as const;

export type AttachmentIconName = keyof typeof attachmentIcons;

const HEIGHT = 20;

export function AttachmentIcon({ name }: { name: AttachmentIconName }) {
  const { width, path } = attachmentIcons[name];
  return (
    <svg
      className="attachment-icon"
      viewBox={`0 0 ${width} ${HEIGHT}`}
      width={width}
      height={HEIGHT}
      fill="currentColor"
      shapeRendering="crispEdges"
      aria-hidden="true"
      focusable="false"
    >
      <path d={path} />
    </svg>
  );
}
