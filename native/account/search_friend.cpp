/*
 * Looks a user up by nickname with one authorized GET and answers with the parsed result as JSON,
 * or with the first error met on the way.
 */
#include "account/form_encode.hpp"
#include "account/friends_commands.hpp"
#include "core/session/api_client.hpp"
#include "core/session/record_answer.hpp"

namespace korvel {
namespace {

boost::asio::awaitable<Result<SearchResult>> search_friend(Session& session, std::string_view nickname) {
  // The nickname is free text: left unencoded, an "&" or "#" in it would end the parameter early
  // and change the query.
  const std::string path = "/friends/search?nickname=" + form_urlencode(nickname);
  HttpRequest request = api_request(session, "GET", path);
  auto response = co_await send_authorized(session, std::move(request));
  if (!response) co_return fail(std::move(response).error());
  co_return co_await read_record_answer<SearchResult>(*response, caps::account, parse_search_result);
}

}  // namespace

boost::asio::awaitable<Answer> SearchFriendCommand::run(CommandContext& ctx, Args args) {
  auto found = co_await search_friend(*ctx.session, args.nickname);
  if (!found) co_return Answer::failure(found.error());
  std::string out;
  serialize_search_result(out, *found);
  co_return Answer::json(std::move(out));
}

}  // namespace korvel
