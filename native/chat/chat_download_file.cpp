/*
 * Downloads a message's file, writes it to the download folder and answers the page with the
 * string that the save returned. The name, the folder and a transfer permit are settled first, so
 * a call that fails on one of them transfers nothing. Finding the folder and writing the file are
 * blocking work, so both run as pool jobs while the coroutine waits.
 */
#include "chat/file_name.hpp"
#include "chat/media_commands.hpp"
#include "chat/media_fetch.hpp"
#include "chat/save_unique_file.hpp"
#include "core/json/write.hpp"

namespace korvel {
namespace {

// Three cases end as nullopt: no lookup function is set, the pool job fails, or the lookup finds
// nothing.
boost::asio::awaitable<std::optional<std::filesystem::path>> download_folder(Runtime& runtime,
                                                                             const ChatState& state) {
  if (!state.download_folder) co_return std::nullopt;
  // The job holds its own copy of the function, so the pool never reads `state`.
  auto job = [find = state.download_folder]() -> Result<std::optional<std::filesystem::path>> {
    return find();
  };
  auto folder = co_await run_blocking(runtime.blocking(), std::move(job));
  if (!folder) co_return std::nullopt;
  co_return std::move(*folder);
}

boost::asio::awaitable<Result<std::string>> save(Runtime& runtime, std::filesystem::path folder,
                                                 std::string name, std::string bytes) {
  auto job = [folder = std::move(folder), name = std::move(name),
              bytes = std::move(bytes)]() -> Result<std::string> {
    auto saved = save_unique_file(folder, name, bytes);
    if (!saved) return fail_code(errc::save_failed);
    return std::move(*saved);
  };
  auto saved = co_await run_blocking(runtime.blocking(), std::move(job));
  if (!saved) co_return fail_code(errc::save_failed);  // the pool task's own failure too
  co_return saved;
}

boost::asio::awaitable<Result<std::string>> download_file(ChatState& state, Session& session,
                                                          ChatDownloadFileCommand::Args args) {
  // Refused before any wait, because the name comes from the page and is used to create a file.
  if (!is_valid_file_name(args.name)) co_return fail_code(errc::invalid_media);
  auto folder = co_await download_folder(session.runtime(), state);
  if (!folder) co_return fail_code(errc::save_failed);
  // Held until the file is on disk: a download counts against the limit while it is written.
  std::optional<Permit> permit = state.transfer_permits.try_acquire();
  // With no permit free the call fails at once instead of queueing.
  if (!permit) co_return fail_code(errc::rate_limited);
  auto bytes = co_await download_media(state, session, args.peer, args.id);
  if (!bytes) co_return bytes;
  co_return co_await save(session.runtime(), std::move(*folder), std::move(args.name), std::move(*bytes));
}

}  // namespace

boost::asio::awaitable<Answer> ChatDownloadFileCommand::run(CommandContext& ctx, ChatState& state,
                                                            Args args) {
  auto saved = co_await download_file(state, *ctx.session, std::move(args));
  if (!saved) co_return Answer::failure(saved.error());
  // Written as a JSON string, so quotes and backslashes in it are escaped.
  std::string out;
  json::write_string(out, *saved);
  co_return Answer::json(std::move(out));
}

}  // namespace korvel
