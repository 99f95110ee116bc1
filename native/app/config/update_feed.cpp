/*
 * Turns the feed settings into JSON text, with the install mode in a nested object.
 */
#include "app/config/update_feed.hpp"

#include "core/json/write.hpp"

namespace korvel::app {

std::string update_feed_json(const UpdateFeed& feed) {
  std::string out;
  {
    // The inner block ends the array writer before the next key is written; the outer one ends the
    // object writers before the text is returned.
    json::ObjectWriter object(out);
    {
      json::ArrayWriter endpoints(object.key("endpoints"));
      for (std::string_view url : feed.endpoints)
        json::write_string(endpoints.next(), url);
    }
    json::write_string(object.key("pubkey"), feed.pubkey);
    json::write_bool(object.key("requireSignedVersion"), feed.require_signed_version);
    json::ObjectWriter windows(object.key("windows"));
    json::write_string(windows.key("installMode"), feed.windows_install_mode);
  }
  return out;
}

}  // namespace korvel::app
