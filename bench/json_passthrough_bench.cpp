// Pass-through JSON against nlohmann's DOM parse plus dump of the same bytes, measured in the same run: our
// text path (source straight to canonical text, for answers the host passes on unread) and our value path
// (a `Value` in canonical order, then written, for answers the host also reads). Prints MB/s and the ratios.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "chat/record_chat_media.hpp"
#include "core/json/canonical.hpp"
#include "core/json/parse.hpp"
#include "core/json/write.hpp"

namespace {

// Builds a chat answer of at least `target` bytes. The size is tested only before each message, so
// the text can run past the target by up to one message and the closing tail. The fixed seed gives
// the same bytes on every run, which keeps figures comparable.
std::string make_history(std::size_t target) {
  std::mt19937 rng(7);
  std::string out = "{\"messages\":[";
  for (int id = 1; out.size() < target; ++id) {
    if (id > 1) out += ',';
    // `10 + id % 90` stays within 10 to 99, so the last group of the sender keeps its 12
    // characters: message 89 ends in 99, message 90 in 10. The body mixes Cyrillic with escaped
    // quotes and an escaped newline, so string handling is measured on more than plain ASCII.
    out += "{\"sender\":\"6f1c2a9e-1d3b-4c55-9a8e-0c2f4d1e7b" + std::to_string(10 + id % 90) +
           "\",\"id\":" + std::to_string(id) +
           ",\"created_at\":" + std::to_string(1766700000000LL + id * 1371) +
           ",\"body\":\"Привет! Как дела? \\\"цитата\\\" line\\nnext " + std::to_string(rng()) +
           "\",\"edited\":" + (id % 7 ? "false" : "true") +
           ",\"reply_to\":" + (id % 5 ? "null" : std::to_string(id - 3)) +
           ",\"client_id\":\"d3b07384-d9a0-4c9b-8f2e-" + std::to_string(100000000000LL + id) + "\"";
    // Every ninth message carries an image object; its `ratio` is the one fractional number in
    // this input.
    if (id % 9 == 0) {
      out += ",\"media\":{\"kind\":\"image\",\"name\":\"photo_" + std::to_string(id) +
             ".jpg\",\"mime\":\"image/jpeg\",\"size\":" + std::to_string(rng() % 8000000) +
             ",\"width\":1280,\"height\":960,\"ratio\":1.3333}";
    }
    out += '}';
  }
  out += "],\"has_more\":true,\"peer\":{\"id\":\"0a8f\",\"nickname\":\"nightowl\",\"avatar_id\":2}}";
  return out;
}

std::string make_rooms(std::size_t target) {
  std::string out = "{\"rooms\":[";
  for (int r = 1; out.size() < target; ++r) {
    if (r > 1) out += ',';
    out += "{\"name\":\"Комната " + std::to_string(r) + "\",\"id\":\"room-" + std::to_string(r) +
           "\",\"owner\":\"u" + std::to_string(r) + "\",\"members\":[";
    // Ids start at `r * 100`, so the twelve members of one room never share an id with another
    // room's: room 2 has u200 to u211. `joined_at` is written with an exponent, a number form the
    // history lacks.
    for (int m = 0; m < 12; ++m) {
      if (m) out += ',';
      out += "{\"user\":{\"id\":\"u" + std::to_string(r * 100 + m) +
             "\",\"nickname\":\"member\",\"display_name\":\"Участник\",\"avatar_id\":" +
             std::to_string(1 + m % 6) +
             ",\"status\":\"online\"},\"role\":\"member\",\"joined_at\":1.7667e12}";
    }
    out += "],\"channels\":[";
    for (int c = 0; c < 6; ++c) {
      if (c) out += ',';
      out += "{\"kind\":\"" + std::string(c % 2 ? "voice" : "text") +
             "\",\"id\":" + std::to_string(r * 10 + c) +
             ",\"title\":\"канал\",\"slow_mode\":0,\"read_only\":false,\"unread\":" + std::to_string(c * 3) +
             "}";
    }
    out += "]}";
  }
  out += "]}";
  return out;
}

// Times `f` together with the destruction of its locals and returns the middle sample: 31 runs
// give index 15, and an even count gives the upper of the two middle ones. `runs` must be at least
// 1, since an empty vector has no element to return.
template <class F>
double median_seconds(F&& f, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    f();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void run(const char* label, const std::string& input) {
  constexpr int kRuns = 31;
  // Summing the output sizes keeps each result in use, so the optimiser cannot drop the measured
  // work.
  std::size_t sink = 0;
  const double text = median_seconds(
      [&] {
        auto out = korvel::json::canonical_text(input);
        if (!out) std::abort();
        sink += out->size();
      },
      kRuns);
  const double value = median_seconds(
      [&] {
        auto v = korvel::json::parse_canonical(input);
        if (!v) std::abort();
        sink += korvel::json::to_text(*v).size();
      },
      kRuns);
  // A chat answer is made canonical with its photo messages picked out in the same pass.
  const double watched = median_seconds(
      [&] {
        // A new watch for each run, so its construction is timed too and no ids carry over.
        korvel::ChatMediaWatch photos;
        auto out = korvel::json::canonical_text(input, photos);
        if (!out) std::abort();
        sink += out->size() + photos.photo_ids().size();
      },
      kRuns);
  const double dom = median_seconds([&] { sink += nlohmann::json::parse(input).dump().size(); }, kRuns);
  // Ratios divide the DOM time by ours, so above 1 means ours is faster: 20 ms against 5 ms prints
  // 4.00.
  const double mb = static_cast<double>(input.size()) / (1024.0 * 1024.0);
  std::printf(
      "%-14s %6.2f MiB  nlohmann DOM %7.1f MB/s  text %7.1f MB/s ratio %5.2f  text with the photo watch "
      "%7.1f MB/s ratio %5.2f  value %7.1f MB/s ratio %5.2f%s\n",
      label, mb, mb / dom, mb / text, dom / text, mb / watched, dom / watched, mb / value, dom / value,
      sink == 0 ? "?" : "");
}

}  // namespace

int main() {
  run("chat history", make_history(2 * 1024 * 1024));
  run("rooms", make_rooms(4 * 1024 * 1024));
  return 0;
}
