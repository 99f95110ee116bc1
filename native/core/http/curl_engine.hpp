#pragma once
// The one multi handle of a client, driven from Asio: the transport tells us which sockets to watch and when
// to wake it. Its sockets and timers are served on the engine's own thread; a new request is put on the wire
// by the sending task's thread itself when the engine is idle, so that it waits for no hand-off. One turn at
// a time either way. Connections stay in its cache between requests.

#include <curl/curl.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/base/expected.hpp"
#include "core/http/body_chunk.hpp"
#include "core/http/completion.hpp"
#include "core/http/engine_thread.hpp"

namespace korvel::http_detail {

class Transfer;
class TrustStore;

class CurlEngine : public std::enable_shared_from_this<CurlEngine> {
 public:
  // `trust` gets the system's certificates on the engine's thread, before the first transfer starts there.
  // `callers` resumes a waiting task that names no executor of its own.
  static Expected<std::shared_ptr<CurlEngine>, std::string> create(const asio::any_io_executor& callers,
                                                                   std::shared_ptr<TrustStore> trust);
  ~CurlEngine();
  CurlEngine(const CurlEngine&) = delete;
  CurlEngine& operator=(const CurlEngine&) = delete;

  const asio::any_io_executor& callers() const { return callers_; }

  // Callable from any thread. Each runs on the calling thread when the engine is idle, else on the engine's
  // thread; a waiting task is resumed on its own executor either way.
  void start(std::shared_ptr<Transfer> transfer);
  void abort(std::shared_ptr<Transfer> transfer);
  void next_chunk(std::shared_ptr<Transfer> transfer, Completion<BodyChunk> consumer);
  // Gives up every transfer and closes every connection; later requests fail with "closed". Returns once
  // done, so that no waiting task is resumed later on an executor its owner may be about to destroy.
  void shutdown();

 private:
  struct Watch;
  CurlEngine(EngineThread thread, asio::any_io_executor callers, CURLM* multi,
             std::shared_ptr<TrustStore> trust);

  static int on_socket(CURL* easy, curl_socket_t socket, int what, void* self, void* watch);
  static int on_timer(CURLM* multi, long timeout_ms, void* self);

  // Runs `work` with the turn: here when the engine is idle and ready, else queued on the loop.
  template <class Work>
  void in_turn(Work work);
  void begin(const std::shared_ptr<Transfer>& transfer);
  void act_if_due();
  void act_soon(unsigned timer_generation);
  void stop(const std::shared_ptr<Transfer>& transfer);
  void close_everything();
  void close_all();
  void silence();  // no more calls from the transport into this engine

  int watch(curl_socket_t socket, int what, Watch* known);
  void forget(curl_socket_t socket);
  void rewatch(const std::shared_ptr<Watch>& w);
  void arm(const std::shared_ptr<Watch>& w, bool read);
  void on_ready(const std::shared_ptr<Watch>& w, bool read, unsigned generation,
                boost::system::error_code ec);
  void set_timer(long timeout_ms);

  // Lets the transport work on `socket` (or its timers), then settles the transfers it finished and hands
  // on the heads that came in, each with the body bytes that came along.
  void act(curl_socket_t socket, int events);
  void collect_finished();

  // First, so that it goes last: the loop's timer and descriptors below belong to it.
  EngineThread thread_;
  asio::any_io_executor loop_;
  asio::any_io_executor callers_;
  CURLM* multi_;
  std::shared_ptr<TrustStore> trust_;
  // Held for every call into the transport and every use of what follows; loop handlers wait for it, a
  // sending task only tries it.
  std::mutex turn_;
  bool trusted_ = false;  // the trust store is loaded: until then only the loop starts transfers
  bool due_now_ = false;  // the transport asked to be called at once while a sending task had the turn
  bool closed_ = false;
  asio::steady_timer timer_;
  unsigned timer_generation_ = 0;
  std::unordered_map<curl_socket_t, std::shared_ptr<Watch>> watches_;
  std::unordered_map<CURL*, std::shared_ptr<Transfer>> active_;
};

}  // namespace korvel::http_detail
