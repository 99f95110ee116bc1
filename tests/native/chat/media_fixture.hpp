#pragma once
// The chat fixture with a photo cache in memory, a download folder of its own, raw calls, and the fake
// server's attachments and media faults.

#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "chat_fixture.hpp"
#include "memory_photo_store.hpp"
#include "support/read_file.hpp"
#include "support/temp_dir.hpp"

namespace korvel::testing {

class MediaTest : public ChatTest {
 protected:
  static constexpr std::size_t kPhotoCap = 8u << 20;
  static constexpr std::size_t kLargeCap = 50u << 20;

  MediaTest();
  ~MediaTest() override;

  // A call with a raw body and its request headers, as the shell hands it over.
  std::future<Answer> start_raw(std::string_view name, std::string body, std::vector<Header> headers);
  Answer raw(std::string_view name, std::string body, std::vector<Header> headers);

  // Sends `bytes` to the peer as an inline attachment from the fixture's session; the new message's id.
  std::int64_t send_inline(const std::string& peer, const std::string& bytes,
                           const std::string& mime = "image/png", const std::string& name = "photo.png");

  static std::string media_args(const std::string& peer, std::int64_t id, bool video = false);
  static std::string download_args(const std::string& peer, std::int64_t id, const std::string& name);
  static std::string media_path(const std::string& peer, std::int64_t id);
  static std::vector<Header> upload_headers(const std::string& peer);
  // The file name the cache keeps the photo under for the signed-in identity.
  std::string cache_key(const std::string& peer, std::int64_t id);
  std::filesystem::path saved_folder() const { return downloads.path() / "Korvel Zari"; }

  MemoryPhotoStore photos;
  TempDir downloads;
};

// The framed body of an upload: the header's JSON text as given, then the file.
std::string framed_body(const std::string& header_json, const std::string& file);
std::string base64(std::string_view bytes);

}  // namespace korvel::testing
