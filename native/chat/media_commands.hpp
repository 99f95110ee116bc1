#pragma once
// The host commands that move attachments: the bytes of one attachment for the page, a file sent as a framed
// body, and a file saved into the download folder.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chat/chat_state.hpp"
#include "core/dispatch/command.hpp"
#include "core/json/uuid.hpp"

namespace korvel {

// The attachment's raw bytes. Photos and everything up to 8 MiB come through the media index and the photo
// cache; `video` true (the page's large videos) takes a transfer permit and the large limits instead.
struct ChatMediaCommand {
  static constexpr std::string_view name = "chat_media";
  static constexpr ResultKind result = ResultKind::bytes;
  using State = ChatState;
  struct Args {
    Uuid peer;
    std::int64_t id = 0;
    std::optional<bool> video;  // absent, null and false are the same
  };
  static constexpr std::array args{json::field<&Args::peer>("peer"), json::field<&Args::id>("id"),
                                   json::field<&Args::video>("video")};
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, ChatState& state, Args args);
};

// The whole call: the framed body goes to the server unchanged, to the peer that "x-chat-peer" names.
struct ChatSendFileCommand {
  static constexpr std::string_view name = "chat_send_file";
  static constexpr ResultKind result = ResultKind::json;
  using State = ChatState;
  using Args = RawRequest;
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, ChatState& state, Args args);
};

// The name the file was saved under, without its folder.
struct ChatDownloadFileCommand {
  static constexpr std::string_view name = "chat_download_file";
  static constexpr ResultKind result = ResultKind::json;
  using State = ChatState;
  struct Args {
    Uuid peer;
    std::int64_t id = 0;
    std::string name;  // as the chat shows it: another user chose it
  };
  static constexpr std::array args{json::field<&Args::peer>("peer"), json::field<&Args::id>("id"),
                                   json::field<&Args::name>("name")};
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, ChatState& state, Args args);
};

}  // namespace korvel
