#pragma once
// The control route that hands a test a media grant without going through a call or a voice channel:
//
//   GET /test/media-grant?room=R&identity=I[&name=N][&bitrate=KBITS]
//
// answers 200 with the JoinResult for that room and identity (media_grants.hpp), as the join of a call
// would. A missing room or identity, or a bit rate that is not 1 to 512, is 400 {"error":"bad_request"}; a
// server started without --media-url is 503 {"error":"no_media_server"}.

#include <memory>

#include "fake_server/fake_server.hpp"
#include "fake_server/media_grants.hpp"

namespace korvel::fake {

// `grants` may be null: the server was started without a media server.
void install_media_grant_route(FakeServer& server, std::shared_ptr<const MediaGrants> grants);

}  // namespace korvel::fake
