import { useEffect, useRef, useState } from "react";

import { errorMessage } from "../../widgets/error-messages";
import { chatDownloadFile } from "../chat-api";
import { formatFileSize } from "../media/file-size";
import { AttachmentIcon } from "./attachment-icons";
import { attachmentTexts as texts, extensionLabel, savedText } from "./attachment-texts";
import "./FileAttachment.css";

// The card's state when it stands under a video: `watch` is there while the user may ask to watch it.
export interface VideoForm {
  watch?: () => void;
  loading: boolean;
}

export interface FileAttachmentProps {
  peer: string;
  id: number;
  name: string;
  size?: number;
  onExpired: () => void;
  video?: VideoForm;
}

type Download = { state: "idle" } | { state: "running" } | { state: "done"; text: string; failed: boolean };

// A received file: its picture, name and size, and the download into the user's downloads folder.
export function FileAttachment({ peer, id, name, size, onExpired, video }: FileAttachmentProps) {
  const [download, setDownload] = useState<Download>({ state: "idle" });
  const placed = useRef(true);
  useEffect(() => {
    placed.current = true;
    return () => {
      placed.current = false;
    };
  }, []);

  const start = () => {
    setDownload({ state: "running" });
    chatDownloadFile({ peer, id, name }).then(
      (saved) => {
        if (placed.current) setDownload({ state: "done", text: savedText(saved), failed: false });
      },
      (code: unknown) => {
        if (code === "unauthorized") {
          onExpired();
          if (placed.current) setDownload({ state: "idle" });
          return;
        }
        if (placed.current) setDownload({ state: "done", text: errorMessage(code), failed: true });
      },
    );
  };

  const kind = video?.loading ? texts.loading : video?.watch ? texts.watch : extensionLabel(name);
  const detail = [kind, formatFileSize(size)].filter((part) => part !== "").join(texts.detailSeparator);

  return (
    <div className="chat-document">
      {video?.watch ? (
        <button
          type="button"
          className="watch-video"
          aria-label={texts.watchLabel + name}
          title={texts.watchTooltip}
          onClick={video.watch}
        >
          <AttachmentIcon name="play" />
        </button>
      ) : (
        <span className="document-icon">
          <AttachmentIcon name={video ? "film" : "document"} />
        </span>
      )}
      <span className="document-text">
        <span className="document-name" title={name}>
          {name}
        </span>
        <span className="document-detail">{detail}</span>
        {download.state === "running" && (
          <span className="document-status" role="status">
            {texts.downloading}
          </span>
        )}
        {download.state === "done" && (
          <span className={download.failed ? "document-status failed" : "document-status"} role="status">
            {download.text}
          </span>
        )}
      </span>
      <button
        type="button"
        className="document-download"
        aria-label={texts.downloadLabel + name}
        title={texts.download}
        disabled={download.state === "running" || video?.loading === true}
        onClick={start}
      >
        <AttachmentIcon name="download" />
      </button>
    </div>
  );
}
