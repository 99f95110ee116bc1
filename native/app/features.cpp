#include "app/features.hpp"

#include "app/config/identity.hpp"
#include "app/environment.hpp"
#include "chat/download_folder.hpp"
#include "chat/purge_peer_media.hpp"

namespace korvel::app {

Features::Features() {
  // A removed friend's media goes as a chat that the server no longer shows does.
  account.peer_forgotten = [this](Session& session, Identity& identity, const Uuid& peer) {
    return purge_peer_media(chat, session, identity, peer);
  };
  // A folder of the product's own inside the user's download folder, found anew at each download so that a
  // folder the user renamed meanwhile is followed.
  chat.download_folder = []() -> std::optional<std::filesystem::path> {
    auto folder = user_download_folder(process_environment());
    if (!folder) return std::nullopt;
    return *folder / kProductName;
  };
}

}  // namespace korvel::app
