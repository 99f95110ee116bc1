// get_profile and update_profile: one exchange with "/profile", with or without a change.

#include <optional>

#include "account/profile_commands.hpp"
#include "core/session/api_client.hpp"
#include "core/session/record_answer.hpp"

namespace korvel {
namespace {

boost::asio::awaitable<Result<User>> profile_request(Session& session, const ProfileUpdate* update) {
  std::optional<std::string> body;
  std::string_view method = "GET";
  if (update) {
    body.emplace();
    serialize_profile_update(*body, *update);
    method = "PATCH";
  }
  // Built before the co_await: GCC 12 may destroy temporaries of a co_await expression twice.
  HttpRequest request = api_request(session, method, "/profile", std::move(body));
  auto response = co_await send_authorized(session, std::move(request));
  if (!response) co_return fail(std::move(response).error());
  auto profile = co_await read_profile(*response);
  if (!profile) co_return fail(std::move(profile).error());
  // The server's record, not what was sent: it may have normalised or refused parts of the change.
  co_return std::move(profile->user);
}

Answer user_answer(const Result<User>& user) {
  if (!user) return Answer::failure(user.error());
  std::string out;
  serialize_user(out, *user);
  return Answer::json(std::move(out));
}

}  // namespace

boost::asio::awaitable<Answer> GetProfileCommand::run(CommandContext& ctx, Args) {
  auto user = co_await profile_request(*ctx.session, nullptr);
  co_return user_answer(user);
}

boost::asio::awaitable<Answer> UpdateProfileCommand::run(CommandContext& ctx, Args args) {
  auto user = co_await profile_request(*ctx.session, &args.input);
  co_return user_answer(user);
}

}  // namespace korvel
