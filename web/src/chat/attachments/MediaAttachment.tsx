import { useEffect, useRef, useState, type CSSProperties } from "react";

import { errorMessage } from "../../widgets/error-messages";
import { chatMedia } from "../chat-api";
import type { PhotoUrlCache } from "../media/photo-url-cache";
import { attachmentKind, isLargeVideo, showsInline } from "./attachment-kind";
import { attachmentTexts as texts } from "./attachment-texts";
import { FileAttachment } from "./FileAttachment";
import { MediaElement, type MediaSize } from "./MediaElement";
import { PhotoViewer } from "./PhotoViewer";
import { useNearZone } from "./useNearZone";
import "./MediaAttachment.css";

export interface MediaAttachmentProps {
  peer: string;
  photos: PhotoUrlCache;
  id: number;
  type: string;
  name: string;
  size?: number;
  onExpired: () => void;
}

// Pictures this far from square are shown whole in a box of their own shape, which the style sheet tames.
const EXTREME_RATIO = { below: 0.32, above: 7 } as const;

function photoBox(natural: MediaSize | null): CSSProperties | undefined {
  if (!natural) return undefined;
  const ratio = natural.width / natural.height;
  return {
    aspectRatio: `${natural.width} / ${natural.height}`,
    width: `min(460px, max(128px, ${natural.width}px), calc(62dvh * ${ratio}))`,
  };
}

function videoBox(natural: MediaSize | null): CSSProperties | undefined {
  if (!natural) return undefined;
  const ratio = natural.width / natural.height;
  return { aspectRatio: `${natural.width} / ${natural.height}`, width: `min(460px, calc(62dvh * ${ratio}))` };
}

const isExtreme = (natural: MediaSize | null) => {
  if (!natural) return false;
  const ratio = natural.width / natural.height;
  return ratio < EXTREME_RATIO.below || ratio > EXTREME_RATIO.above;
};

// A photo, video or audio of a message. Its bytes are fetched only while it is near the visible part of the
// stream (a large video only once the user asks to watch); a photo's URL goes back to the conversation's cache
// when it leaves, other media let go of theirs at once.
export function MediaAttachment({ peer, photos, id, type, name, size, onExpired }: MediaAttachmentProps) {
  const kind = attachmentKind(type);
  const large = isLargeVideo(type, size);
  const box = useRef<HTMLDivElement>(null);
  const near = useNearZone(box);
  const [watch, setWatch] = useState(false);
  const [viewing, setViewing] = useState(false);
  const [retry, setRetry] = useState(0);
  const [url, setUrl] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState("");
  const [natural, setNatural] = useState<MediaSize | null>(null);

  const active = viewing || (near && (!large || watch));
  const inline = showsInline(type);

  // The request to watch lasts only while the video stays near.
  const [wasNear, setWasNear] = useState(near);
  if (near !== wasNear) {
    setWasNear(near);
    if (!near) setWatch(false);
  }

  const expired = useRef(onExpired);
  useEffect(() => {
    expired.current = onExpired;
  }, [onExpired]);

  // Each activation and each retry is one load, named by this key; -1 while nothing is to be loaded. The state
  // of a new load is set up here, while rendering, so that the effect below only waits for answers.
  const load = active && inline ? retry : -1;
  const [shownLoad, setShownLoad] = useState(load);
  if (load !== shownLoad) {
    setShownLoad(load);
    setLoading(load !== -1);
    if (load !== -1) setError("");
    // A photo's picture stays while the cache keeps its URL; other media let go of theirs with the load.
    if (kind !== "photo") setUrl(null);
  }

  useEffect(() => {
    if (load === -1) return;
    let current = true;
    const fail = (code: unknown) => {
      if (!current) return;
      setLoading(false);
      if (code === "unauthorized") expired.current();
      else setError(errorMessage(code));
    };
    if (kind === "photo") {
      photos.acquire(id, type).then((photo) => {
        if (!current) return;
        setLoading(false);
        if (photo !== "") setUrl(photo);
      }, fail);
      return () => {
        current = false;
        // Scrolling back shows the picture at once for as long as the cache keeps its URL.
        photos.release(id, () => setUrl(null));
      };
    }
    let own: string | null = null;
    chatMedia(large ? { peer, id, video: true } : { peer, id }).then((bytes) => {
      if (!current) return;
      own = URL.createObjectURL(new Blob([bytes], { type }));
      setLoading(false);
      setUrl(own);
    }, fail);
    return () => {
      current = false;
      if (own) URL.revokeObjectURL(own);
    };
  }, [load, kind, photos, peer, id, type, large]);

  // A large video the user asked for comes into view once it arrives.
  useEffect(() => {
    if (large && url && near) box.current?.scrollIntoView({ block: "nearest" });
  }, [large, url, near]);

  const again = () => setRetry((count) => count + 1);

  const placeholder = (
    <div className="attachment-placeholder">
      <span className="placeholder-name">{name}</span>
      {error !== "" && (
        <button type="button" className="placeholder-retry" title={error} onClick={again}>
          {texts.loadAgain}
        </button>
      )}
    </div>
  );

  if (kind === "photo") {
    return (
      <div
        ref={box}
        className="attachment attachment-visual attachment-photo"
        style={photoBox(natural)}
        data-extreme={isExtreme(natural) ? "" : undefined}
      >
        {url ? (
          <button
            type="button"
            className="photo-open"
            aria-label={texts.openPhoto + name}
            onClick={() => setViewing(true)}
          >
            <MediaElement url={url} type={type} name={name} onSize={setNatural} />
          </button>
        ) : (
          placeholder
        )}
        {viewing && url && natural && (
          <PhotoViewer url={url} name={name} size={natural} close={() => setViewing(false)} />
        )}
      </div>
    );
  }

  if (kind === "video") {
    return (
      <div ref={box} className="chat-clip">
        {url && (
          <div className="attachment attachment-visual" style={videoBox(natural)}>
            <MediaElement url={url} type={type} name={name} play={large} onSize={setNatural} />
          </div>
        )}
        <FileAttachment
          peer={peer}
          id={id}
          name={name}
          size={size}
          onExpired={onExpired}
          video={{ watch: large && !watch ? () => setWatch(true) : undefined, loading }}
        />
        {error !== "" && (
          <button type="button" className="video-retry" onClick={again}>
            {error + texts.retry}
          </button>
        )}
      </div>
    );
  }

  return (
    <div ref={box} className="attachment attachment-audio">
      {url ? <MediaElement url={url} type={type} name={name} /> : placeholder}
    </div>
  );
}
