#pragma once
// Routes for the test that drives the fake server from outside its process, beside the API under /v1 and
// never inside it: the host only calls /v1 paths, so nothing the page does can reach these.
//
//   POST /test/revoke-tokens?nickname=NAME  every live token of that user is refused with 401 from now on,
//                                           as when a session expires on a real server; 404 for no such user
//   POST /test/hold?method=M&path=/v1/...   requests to that method and path wait without an answer...
//   POST /test/release?method=M&path=/v1/...  ...until released; then their handler answers them
//   GET  /test/waiting?method=M&path=/v1/...  {"waiting":N}: how many are held right now
//   GET  /test/requests                     [{"method":M,"path":P},...]: every request outside /test/ in
//                                           arrival order, held ones included, paths without their query
//   POST /test/cut-next?method=M&path=/v1/...  the next answer there is cut halfway, after its handler ran
//   POST /test/media-fault?path=/v1/...&fault=F  a misbehaving media answer; installed with the chat routes
//                                           (media_faults.hpp)
//   GET  /test/media-grant?room=R&identity=I  a JoinResult for the test media server; installed beside
//                                           these (media_grant_route.hpp)
//
// Done is 204; a missing or empty parameter, or a path outside /v1/, is 400 {"error":"bad_request"}.

#include <memory>

#include "fake_server/accounts.hpp"
#include "fake_server/fake_server.hpp"

namespace korvel::fake {

// The routes keep `server` by reference: they live in it and never outlast it.
void install_control_routes(FakeServer& server, std::shared_ptr<Accounts> accounts);

}  // namespace korvel::fake
