#include "core/session/api_client.hpp"

#include "core/credentials/token_jobs.hpp"
#include "core/json/canonical.hpp"
#include "core/json/parse.hpp"
#include "core/records/account.hpp"

namespace korvel {

void set_bearer(HttpRequest& request, std::string_view token) {
  request.headers.emplace_back("Authorization", "Bearer " + std::string(token));
}

HttpRequest api_request(const Session& session, std::string_view method, std::string_view path,
                        std::optional<std::string> json_body) {
  HttpRequest request;
  request.method = std::string(method);
  request.url = session.url(path);
  if (json_body) {
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = std::move(*json_body);
  }
  return request;
}

boost::asio::awaitable<Result<HttpResponse>> send_authorized(Session& session, HttpRequest request,
                                                             IdentityRef captured) {
  std::string token;
  {
    auto state = co_await session.lock_state();
    if (!*state) co_return fail_code(errc::unauthorized);
    if (captured && (*state)->identity != captured) co_return fail_code(errc::unauthorized);
    token = (*state)->token;
  }
  set_bearer(request, token);
  auto response = co_await session.http().send(std::move(request));
  if (!response) co_return fail(to_error_code(response.error()));
  if (response->status() == http_status::unauthorized) {
    auto state = co_await session.lock_state();
    // A 401 for a token that a new sign-in has replaced meanwhile must not end the new session.
    if (*state && (*state)->token == token) {
      state->reset();
      (void)co_await persist_token(session, std::nullopt);
    }
    co_return fail_code(errc::unauthorized);
  }
  co_return std::move(*response);
}

boost::asio::awaitable<Result<std::string>> read_success_body(HttpResponse& response, std::size_t cap) {
  auto body = co_await read_body_limited(response, cap);
  if (!body) co_return fail(std::move(body).error());
  if (!http_status::is_success(response.status())) co_return fail(api_error_code(*body));
  co_return std::move(*body);
}

boost::asio::awaitable<Result<json::Value>> read_json(HttpResponse& response, std::size_t cap) {
  auto body = co_await read_success_body(response, cap);
  if (!body) co_return fail(std::move(body).error());
  auto value = json::parse_canonical(*body);
  if (!value) co_return fail_code(errc::internal);
  co_return std::move(*value);
}

boost::asio::awaitable<Result<std::string>> read_json_text(HttpResponse& response, std::size_t cap) {
  auto body = co_await read_success_body(response, cap);
  if (!body) co_return fail(std::move(body).error());
  auto text = json::canonical_text(*body);
  if (!text) co_return fail_code(errc::internal);
  co_return std::move(*text);
}

boost::asio::awaitable<ErrorCode> read_error_code(HttpResponse& response, std::size_t cap) {
  auto body = co_await read_body_limited(response, cap);
  if (!body) co_return std::move(body).error();
  co_return api_error_code(*body);
}

boost::asio::awaitable<Result<void>> expect_no_content(HttpResponse& response, std::size_t cap) {
  if (response.status() == http_status::no_content) co_return Result<void>{};
  co_return fail(co_await read_error_code(response, cap));
}

boost::asio::awaitable<IdentityRef> current_identity(Session& session) {
  auto state = co_await session.lock_state();
  if (!*state) co_return nullptr;
  co_return (*state)->identity;
}

boost::asio::awaitable<Result<void>> ensure_same_identity(Session& session, const IdentityRef& captured) {
  auto now = co_await current_identity(session);
  if (!now || now != captured) co_return fail_code(errc::unauthorized);
  co_return Result<void>{};
}

boost::asio::awaitable<Result<void>> persist_token(Session& session, std::optional<std::string> token) {
  co_return co_await session.credentials().persist(std::move(token));
}

}  // namespace korvel
