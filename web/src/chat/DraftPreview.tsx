import { useEffect, useState } from "react";

import { Icon } from "../widgets/Icon";
import { MediaElement } from "./attachments/MediaElement";
import { formatFileSize } from "./media/file-size";
import { mediaTypeOf, octetStream } from "./media/media-type";
import "./DraftPreview.css";

// An object URL of the file itself while the preview shows it; none for a plain file.
function useFileUrl(file: File, wanted: boolean): string {
  const [held, setHeld] = useState<{ file: File; url: string } | null>(null);
  useEffect(() => {
    if (!wanted) return;
    const url = URL.createObjectURL(file);
    // The URL is made and revoked with the effect, so that a remount under StrictMode gets a live one.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    setHeld({ file, url });
    return () => URL.revokeObjectURL(url);
  }, [file, wanted]);
  // A URL of the file before is revoked already; it must not be shown for the next one.
  return wanted && held?.file === file ? held.url : "";
}

// The attached file in the composer's context line: what the receiver will see, its name and size.
export function DraftPreview({ file }: { file: File }) {
  const type = mediaTypeOf(file);
  const plain = type === octetStream;
  const url = useFileUrl(file, !plain);
  return (
    <div className="draft-preview">
      {plain ? (
        <span className="draft-preview-icon">
          <Icon name="clip" />
        </span>
      ) : (
        url !== "" && <MediaElement url={url} type={type} name={file.name} />
      )}
      <span className="draft-preview-name" title={file.name}>
        {file.name}
      </span>
      <small>{formatFileSize(file.size)}</small>
    </div>
  );
}
