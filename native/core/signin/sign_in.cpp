// login and register: one procedure, told apart by the action word and the body.

#include "core/dispatch/host_events.hpp"
#include "core/session/api_client.hpp"
#include "core/session/record_answer.hpp"
#include "core/signin/signin_commands.hpp"

namespace korvel {
namespace {

boost::asio::awaitable<Result<SignedIn>> read_signed_in(HttpResponse& response) {
  return read_record_answer<SignedIn>(response, caps::account, parse_signed_in);
}

boost::asio::awaitable<Result<User>> sign_in(Session& session, std::string_view action, std::string body,
                                             bool remember, bool& saved) {
  auto state = co_await session.lock_state();
  // Arguments are built before the co_await: GCC 12 may destroy temporaries of a co_await expression twice.
  const std::string path = "/auth/" + std::string(action);
  HttpRequest request = api_request(session, "POST", path, std::move(body));
  auto response = co_await session.http().send(std::move(request));
  if (!response) co_return fail(to_error_code(response.error()));
  auto signed_in = co_await read_signed_in(*response);
  if (!signed_in) co_return fail(std::move(signed_in).error());
  // Empty, or holding a control character that would break the Authorization header line.
  if (!is_usable_token(signed_in->token)) co_return fail_code(errc::internal);

  std::optional<std::string> to_store;
  if (remember) to_store = signed_in->token;
  auto stored = co_await persist_token(session, std::move(to_store));
  saved = static_cast<bool>(stored);
  *state = SessionState{signed_in->token, session.now(), make_identity(signed_in->user.id)};
  co_return std::move(signed_in->user);
}

void serialize(std::string& out, const Login& login) {
  serialize_login(out, login);
}
void serialize(std::string& out, const Registration& registration) {
  serialize_registration(out, registration);
}

template <class Record>
boost::asio::awaitable<Answer> run_sign_in(CommandContext& ctx, std::string_view action,
                                           SignInArgs<Record> args) {
  std::string body;
  serialize(body, args.input);
  bool saved = true;
  auto user = co_await sign_in(*ctx.session, action, std::move(body), args.remember, saved);
  if (!user) co_return Answer::failure(user.error());
  // After the lock is released: the page may react with commands of its own.
  if (!saved && ctx.events) ctx.events->emit(kSessionNotSavedEvent, "null");
  std::string out;
  serialize_user(out, *user);
  co_return Answer::json(std::move(out));
}

}  // namespace

boost::asio::awaitable<Answer> LoginCommand::run(CommandContext& ctx, Args args) {
  return run_sign_in(ctx, "login", std::move(args));
}

boost::asio::awaitable<Answer> RegisterCommand::run(CommandContext& ctx, Args args) {
  return run_sign_in(ctx, "register", std::move(args));
}

}  // namespace korvel
