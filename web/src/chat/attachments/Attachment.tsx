import type { PhotoUrlCache } from "../media/photo-url-cache";
import { attachmentKind } from "./attachment-kind";
import { FileAttachment } from "./FileAttachment";
import { MediaAttachment } from "./MediaAttachment";

export interface AttachmentProps {
  peer: string;
  // The conversation's photo cache.
  photos: PhotoUrlCache;
  id: number;
  type: string;
  name: string;
  size?: number;
  onExpired: () => void;
}

// A message's attachment: something the page can show, or a file card.
export function Attachment(props: AttachmentProps) {
  if (attachmentKind(props.type) === "file") {
    const { peer, id, name, size, onExpired } = props;
    return <FileAttachment peer={peer} id={id} name={name} size={size} onExpired={onExpired} />;
  }
  return <MediaAttachment {...props} />;
}
