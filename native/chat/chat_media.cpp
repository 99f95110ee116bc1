#include "chat/media_commands.hpp"
#include "chat/media_fetch.hpp"
#include "chat/photo_cache_jobs.hpp"
#include "chat/photo_key.hpp"

namespace korvel {
namespace {

// Large videos: no index and no cache, only the limit of two large transfers at once.
boost::asio::awaitable<Result<std::string>> large_video(ChatState& state, Session& session, const Uuid& peer,
                                                        std::int64_t id) {
  std::optional<Permit> permit = state.transfer_permits.try_acquire();
  if (!permit) co_return fail_code(errc::rate_limited);
  co_return co_await download_media(state, session, peer, id);
}

// Every wait below lets a purge, a friends refresh or a sign-out run, so the index and the identity are asked
// again after each one: a photo is served from disk or written to it only while its message is listed to
// this very sign-in.
boost::asio::awaitable<Result<std::string>> photo(ChatState& state, Session& session, const Uuid& peer,
                                                  std::int64_t id) {
  IdentityRef captured = co_await current_identity(session);
  if (!captured) co_return fail_code(errc::unauthorized);
  Runtime& runtime = session.runtime();
  const std::shared_ptr<PhotoCache> cache = state.photo_cache;
  const std::string key = photo_key(photo_key_prefix(session.base_url(), captured->account_id, peer), id);
  const auto listed = [captured, peer, id] { return media_index_contains(*captured, peer, id); };

  if (cache && listed()) {
    std::optional<std::string> cached = co_await load_photo(runtime, cache, key);
    if (cached) {
      if (auto same = co_await ensure_same_identity(session, captured); !same)
        co_return fail(std::move(same).error());
      if (listed()) co_return std::move(*cached);
    }
  }

  auto fetched = co_await fetch_media(state, session, captured, peer, id, media_limits::photo);
  if (!fetched) co_return fetched;
  if (!listed()) co_return fetched;  // never listed, or purged during the fetch: not kept

  auto bytes = std::make_shared<std::string>(std::move(*fetched));
  if (cache) co_await store_photo(runtime, cache, key, bytes, listed);
  if (auto same = co_await ensure_same_identity(session, captured); !same)
    co_return fail(std::move(same).error());
  if (listed()) co_return std::move(*bytes);
  // Purged while the photo was being stored. A store still on the way was refused at its commit, but one
  // committed just before the entry left stays on disk until that purge reaches the cache: the page hears of
  // the purge only once this photo is gone.
  if (cache) co_await purge_photos(runtime, cache, key);
  co_return fail_code(errc::chat_unavailable);
}

}  // namespace

boost::asio::awaitable<Answer> ChatMediaCommand::run(CommandContext& ctx, ChatState& state, Args args) {
  Session& session = *ctx.session;
  Result<std::string> bytes = fail_code(errc::internal);
  if (args.video.value_or(false)) {
    bytes = co_await large_video(state, session, args.peer, args.id);
  } else {
    bytes = co_await photo(state, session, args.peer, args.id);
  }
  if (!bytes) co_return Answer::failure(bytes.error());
  co_return Answer::bytes(std::move(*bytes));
}

}  // namespace korvel
