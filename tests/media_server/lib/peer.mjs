// The server side of a participant's peer connection: loopback only, the codecs the page's client sends, and
// the header extensions the server reads (audio level) or the client needs (stream ids for a simulcast camera).

import * as werift from "werift";

const { RTCRtpCodecParameters, RTP_EXTENSION_URI } = werift;

const VIDEO_FEEDBACK = [
  { type: "nack" },
  { type: "nack", parameter: "pli" },
  { type: "ccm", parameter: "fir" },
  { type: "goog-remb" },
];

// Payload types as the browser numbers them, so forwarded packets need no rewriting.
const CODECS = {
  audio: [
    new RTCRtpCodecParameters({
      mimeType: "audio/opus",
      clockRate: 48000,
      channels: 2,
      payloadType: 111,
      parameters: "minptime=10;useinbandfec=1",
    }),
  ],
  video: [
    new RTCRtpCodecParameters({
      mimeType: "video/VP8",
      clockRate: 90000,
      payloadType: 96,
      rtcpFeedback: VIDEO_FEEDBACK,
    }),
  ],
};

const HEADER_EXTENSIONS = {
  audio: [werift.useSdesMid(), werift.useAudioLevelIndication(), werift.useAbsSendTime()],
  video: [
    werift.useSdesMid(),
    werift.useAbsSendTime(),
    werift.useSdesRTPStreamId(),
    werift.useRepairedRtpStreamId(),
  ],
};

export const AUDIO_LEVEL_URI = RTP_EXTENSION_URI.audioLevelIndication;

export function createPeerConnection() {
  return new werift.RTCPeerConnection({
    codecs: CODECS,
    headerExtensions: HEADER_EXTENSIONS,
    iceServers: [],
    iceUseDefaultStunServer: false,
    iceUseIpv6: false,
    iceUseTcp: false,
    // werift leaves loopback interfaces out unless bound to one.
    iceInterfaceAddresses: { udp4: "127.0.0.1" },
  });
}
