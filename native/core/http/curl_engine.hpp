#pragma once
// The one multi handle of a client, driven from Asio: the transport tells us which sockets to watch and when
// to wake it, and every call into it happens on one strand. Connections stay in its cache between requests.

#include <curl/curl.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/base/expected.hpp"
#include "core/http/body_chunk.hpp"
#include "core/http/completion.hpp"

namespace korvel::http_detail {

class Transfer;
class TrustStore;

class CurlEngine : public std::enable_shared_from_this<CurlEngine> {
 public:
  // `trust` gets the system's certificates on the strand, before the first transfer starts there.
  static Expected<std::shared_ptr<CurlEngine>, std::string> create(const asio::any_io_executor& executor,
                                                                   std::shared_ptr<TrustStore> trust);
  ~CurlEngine();
  CurlEngine(const CurlEngine&) = delete;
  CurlEngine& operator=(const CurlEngine&) = delete;

  const asio::any_io_executor& strand() const { return strand_; }

  // Callable from any thread; each hops onto the strand.
  void start(std::shared_ptr<Transfer> transfer);
  void abort(std::shared_ptr<Transfer> transfer);
  void next_chunk(std::shared_ptr<Transfer> transfer, Completion<BodyChunk> consumer);
  // Gives up every transfer and closes every connection; later requests fail with "closed".
  void shutdown();

 private:
  struct Watch;
  CurlEngine(asio::any_io_executor strand, CURLM* multi, std::shared_ptr<TrustStore> trust);

  static int on_socket(CURL* easy, curl_socket_t socket, int what, void* self, void* watch);
  static int on_timer(CURLM* multi, long timeout_ms, void* self);

  void begin(const std::shared_ptr<Transfer>& transfer);
  void stop(const std::shared_ptr<Transfer>& transfer);
  void close_all();
  void silence();  // no more calls from the transport into this engine

  int watch(curl_socket_t socket, int what, Watch* known);
  void forget(curl_socket_t socket);
  void rewatch(const std::shared_ptr<Watch>& w);
  void arm(const std::shared_ptr<Watch>& w, bool read);
  void on_ready(const std::shared_ptr<Watch>& w, bool read, unsigned generation,
                boost::system::error_code ec);
  void set_timer(long timeout_ms);

  // Lets the transport work on `socket` (or its timers), then settles the transfers it finished.
  void act(curl_socket_t socket, int events);
  void collect_finished();

  asio::any_io_executor strand_;
  CURLM* multi_;
  std::shared_ptr<TrustStore> trust_;
  bool closed_ = false;
  asio::steady_timer timer_;
  unsigned timer_generation_ = 0;
  std::unordered_map<curl_socket_t, std::shared_ptr<Watch>> watches_;
  std::unordered_map<CURL*, std::shared_ptr<Transfer>> active_;
};

}  // namespace korvel::http_detail
