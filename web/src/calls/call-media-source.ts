// Where the call store's hook and the call bar get the media side from.
export { useCallMedia } from "./call-media/useCallMedia";
export { CallMicrophone } from "./call-media/CallMicrophone";
