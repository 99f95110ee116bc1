import type { SyntheticEvent } from "react";

export interface MediaSize {
  width: number;
  height: number;
}

export interface MediaElementProps {
  url: string;
  type: string;
  name: string;
  // Starts a video by itself: the user asked to watch it.
  play?: boolean;
  // The natural size of a picture or video, once the engine knows it.
  onSize?: (size: MediaSize) => void;
}

// The bare player of one attachment's bytes, chosen by the media type's family.
export function MediaElement({ url, type, name, play = false, onSize }: MediaElementProps) {
  if (type.startsWith("image/")) {
    const onLoad = (event: SyntheticEvent<HTMLImageElement>) => {
      const image = event.currentTarget;
      if (image.naturalWidth > 0 && image.naturalHeight > 0)
        onSize?.({ width: image.naturalWidth, height: image.naturalHeight });
    };
    return <img className="chat-image" src={url} alt={name} draggable={false} onLoad={onLoad} />;
  }
  if (type.startsWith("video/")) {
    const onMetadata = (event: SyntheticEvent<HTMLVideoElement>) => {
      const video = event.currentTarget;
      if (video.videoWidth > 0 && video.videoHeight > 0)
        onSize?.({ width: video.videoWidth, height: video.videoHeight });
    };
    return (
      <video
        src={url}
        aria-label={name}
        controls
        playsInline
        preload="metadata"
        autoPlay={play}
        onLoadedMetadata={onMetadata}
      />
    );
  }
  return <audio src={url} aria-label={name} controls preload="metadata" />;
}
