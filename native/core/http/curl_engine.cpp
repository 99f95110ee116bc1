#include "core/http/curl_engine.hpp"

#include <poll.h>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <future>
#include <mutex>

#include "core/http/transfer.hpp"
#include "core/http/trust_store.hpp"

namespace korvel::http_detail {
namespace {

using Kind = TransportError::Kind;

Expected<void, std::string> init_transport_once() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (result != CURLE_OK)
    return fail(std::string("cannot start the transport: ") + curl_easy_strerror(result));
  return {};
}

// The reactor reports readiness edge-triggered, while the transport expects to hear of a socket for as long
// as it is ready, and it may stop reading before the socket is drained (it reads a bounded amount per call).
// Asking the socket itself before each wait keeps bytes already there from going unnoticed.
bool ready_now(curl_socket_t socket, bool read) {
  pollfd probe{socket, static_cast<short>(read ? POLLIN : POLLOUT), 0};
  return ::poll(&probe, 1, 0) > 0 && probe.revents != 0;
}

}  // namespace

// One socket the transport asked us to watch. The descriptor never owns it: the transport closes it itself,
// after telling us to stop watching.
struct CurlEngine::Watch {
  Watch(const asio::any_io_executor& ex, curl_socket_t s) : descriptor(ex), socket(s) {}
  ~Watch() { let_go(); }
  void let_go() {
    gone = true;
    if (!descriptor.is_open()) return;
    boost::system::error_code ignored;
    descriptor.cancel(ignored);
    (void)descriptor.release();
  }

  asio::posix::stream_descriptor descriptor;
  curl_socket_t socket;
  int wanted = CURL_POLL_NONE;
  bool reading = false;
  bool writing = false;
  bool gone = false;
  unsigned generation = 0;  // bumped on every cancel, so that a late completion knows it is stale
};

Expected<std::shared_ptr<CurlEngine>, std::string> CurlEngine::create(const asio::any_io_executor& callers,
                                                                      std::shared_ptr<TrustStore> trust) {
  if (auto started = init_transport_once(); !started) return fail(std::move(started).error());
  auto thread = EngineThread::start();
  if (!thread) return fail(std::move(thread).error());
  CURLM* multi = curl_multi_init();
  if (multi == nullptr) return fail(std::string("cannot create the transport's connection pool"));
  std::shared_ptr<CurlEngine> engine(new CurlEngine(std::move(*thread), callers, multi, std::move(trust)));
  CURLMcode set = CURLM_OK;
  auto option = [&](CURLMoption o, auto value) {
    if (set == CURLM_OK) set = curl_multi_setopt(multi, o, value);
  };
  option(CURLMOPT_SOCKETFUNCTION, &CurlEngine::on_socket);
  option(CURLMOPT_SOCKETDATA, engine.get());
  option(CURLMOPT_TIMERFUNCTION, &CurlEngine::on_timer);
  option(CURLMOPT_TIMERDATA, engine.get());
  // HTTP/1.1 only: no waiting for a connection in progress to turn out multiplexed.
  option(CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_NOTHING));
  if (set != CURLM_OK) return fail(std::string("cannot set up the transport: ") + curl_multi_strerror(set));
  // Off the caller's thread, and first in the loop's queue: no connection starts without it.
  asio::post(engine->loop_, [self = engine] {
    self->trust_->load_system();
    std::lock_guard turn(self->turn_);
    self->trusted_ = true;
  });
  return engine;
}

CurlEngine::CurlEngine(EngineThread thread, asio::any_io_executor callers, CURLM* multi,
                       std::shared_ptr<TrustStore> trust)
    : thread_(std::move(thread)),
      loop_(thread_.executor()),
      callers_(std::move(callers)),
      multi_(multi),
      trust_(std::move(trust)),
      timer_(loop_) {}

CurlEngine::~CurlEngine() {
  // Only reached with no handler of ours pending, so nothing else of ours runs on the loop. Tasks still
  // waiting here were never handed back by a shutdown: they are dropped, not resumed.
  silence();
  for (auto& [easy, transfer] : active_) {
    if (multi_ != nullptr) curl_multi_remove_handle(multi_, easy);
    transfer->abandon();
  }
  active_.clear();
  close_all();
}

template <class Work>
void CurlEngine::in_turn(Work work) {
  if (!thread_.running_here()) {
    std::unique_lock turn(turn_, std::try_to_lock);
    if (turn && trusted_) {
      work();
      act_if_due();
      return;
    }
  }
  asio::post(loop_, [self = shared_from_this(), work = std::move(work)]() mutable {
    std::lock_guard turn(self->turn_);
    work();
  });
}

void CurlEngine::start(std::shared_ptr<Transfer> transfer) {
  in_turn([this, t = std::move(transfer)] { begin(t); });
}

void CurlEngine::act_if_due() {
  if (!std::exchange(due_now_, false)) return;
  act(CURL_SOCKET_TIMEOUT, 0);
  // Asked again: the loop answers it, not the sending task.
  if (std::exchange(due_now_, false)) act_soon(timer_generation_);
}

void CurlEngine::act_soon(unsigned generation) {
  asio::post(loop_, [self = shared_from_this(), generation] {
    std::lock_guard turn(self->turn_);
    if (generation == self->timer_generation_) self->act(CURL_SOCKET_TIMEOUT, 0);
  });
}

void CurlEngine::abort(std::shared_ptr<Transfer> transfer) {
  in_turn([this, t = std::move(transfer)] { stop(t); });
}

void CurlEngine::next_chunk(std::shared_ptr<Transfer> transfer, Completion<BodyChunk> consumer) {
  in_turn([t = std::move(transfer), c = std::move(consumer)]() mutable { t->next_chunk(std::move(c)); });
}

void CurlEngine::shutdown() {
  if (thread_.running_here()) {
    close_everything();
    return;
  }
  std::promise<void> done;
  auto closed = done.get_future();
  asio::post(loop_, [self = shared_from_this(), &done] {
    {
      std::lock_guard turn(self->turn_);
      self->close_everything();
    }
    done.set_value();
  });
  closed.wait();
}

void CurlEngine::close_everything() {
  closed_ = true;
  auto active = std::move(active_);
  active_.clear();
  for (auto& [easy, transfer] : active) {
    curl_multi_remove_handle(multi_, easy);
    transfer->give_up(TransportError{Kind::closed, "the client was shut down"});
  }
  close_all();
}

void CurlEngine::begin(const std::shared_ptr<Transfer>& transfer) {
  if (closed_) {
    transfer->give_up(TransportError{Kind::closed, "the client was shut down"});
    return;
  }
  if (auto opened = transfer->open(*trust_); !opened) {
    transfer->give_up(std::move(opened).error());
    return;
  }
  if (CURLMcode added = curl_multi_add_handle(multi_, transfer->easy()); added != CURLM_OK) {
    transfer->give_up(TransportError{Kind::broken, curl_multi_strerror(added)});
    return;
  }
  active_.emplace(transfer->easy(), transfer);
}

void CurlEngine::stop(const std::shared_ptr<Transfer>& transfer) {
  CURL* easy = transfer->easy();
  if (easy != nullptr && active_.erase(easy) > 0) {
    // A transfer removed half-way leaves its connection unusable; the transport closes it.
    curl_multi_remove_handle(multi_, easy);
  }
  transfer->give_up(TransportError{Kind::closed, "the response was given up"});
}

void CurlEngine::close_all() {
  for (auto& [socket, w] : watches_)
    w->let_go();
  watches_.clear();
  ++timer_generation_;
  timer_.cancel();
  if (multi_ == nullptr) return;
  // The pool closes its cached connections now; it must not call back into a half-torn-down engine.
  silence();
  curl_multi_cleanup(std::exchange(multi_, nullptr));
}

void CurlEngine::silence() {
  if (multi_ == nullptr) return;
  curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, static_cast<curl_socket_callback>(nullptr));
  curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, static_cast<curl_multi_timer_callback>(nullptr));
}

int CurlEngine::on_socket(CURL*, curl_socket_t socket, int what, void* self, void* watch) {
  auto* engine = static_cast<CurlEngine*>(self);
  if (what == CURL_POLL_REMOVE) {
    engine->forget(socket);
    return 0;
  }
  return engine->watch(socket, what, static_cast<Watch*>(watch));
}

int CurlEngine::on_timer(CURLM*, long timeout_ms, void* self) {
  static_cast<CurlEngine*>(self)->set_timer(timeout_ms);
  return 0;
}

int CurlEngine::watch(curl_socket_t socket, int what, Watch* known) {
  std::shared_ptr<Watch> w;
  if (auto it = watches_.find(socket); it != watches_.end() && it->second.get() == known) {
    w = it->second;
  } else {
    forget(socket);  // a stale entry would deregister the new socket that reuses its number
    w = std::make_shared<Watch>(loop_, socket);
    boost::system::error_code ec;
    w->descriptor.assign(socket, ec);
    if (ec) return -1;
    watches_.emplace(socket, w);
    curl_multi_assign(multi_, socket, w.get());
  }
  w->wanted = what;
  rewatch(w);
  return 0;
}

void CurlEngine::forget(curl_socket_t socket) {
  auto it = watches_.find(socket);
  if (it == watches_.end()) return;
  it->second->let_go();
  watches_.erase(it);
}

void CurlEngine::rewatch(const std::shared_ptr<Watch>& w) {
  bool want_read = (w->wanted & CURL_POLL_IN) != 0;
  bool want_write = (w->wanted & CURL_POLL_OUT) != 0;
  if ((w->reading && !want_read) || (w->writing && !want_write)) {
    // A wait the transport no longer wants would fire on a socket it will not drain (a paused body).
    ++w->generation;
    w->reading = w->writing = false;
    boost::system::error_code ignored;
    w->descriptor.cancel(ignored);
  }
  if (want_read && !w->reading) arm(w, true);
  if (want_write && !w->writing) arm(w, false);
}

void CurlEngine::arm(const std::shared_ptr<Watch>& w, bool read) {
  (read ? w->reading : w->writing) = true;
  auto ready = [self = shared_from_this(), w, read, generation = w->generation](
                   boost::system::error_code ec) { self->on_ready(w, read, generation, ec); };
  if (ready_now(w->socket, read)) {
    asio::post(loop_, [ready = std::move(ready)]() mutable { ready(boost::system::error_code()); });
    return;
  }
  using Wait = asio::posix::descriptor_base::wait_type;
  w->descriptor.async_wait(read ? Wait::wait_read : Wait::wait_write, std::move(ready));
}

void CurlEngine::on_ready(const std::shared_ptr<Watch>& w, bool read, unsigned generation,
                          boost::system::error_code ec) {
  std::lock_guard turn(turn_);
  if (w->gone || generation != w->generation) return;
  (read ? w->reading : w->writing) = false;
  if (ec == asio::error::operation_aborted) return;
  act(w->socket, ec ? CURL_CSELECT_ERR : (read ? CURL_CSELECT_IN : CURL_CSELECT_OUT));
  if (!w->gone) rewatch(w);
}

void CurlEngine::set_timer(long timeout_ms) {
  ++timer_generation_;
  timer_.cancel();
  if (timeout_ms < 0 || closed_) return;
  if (timeout_ms == 0 && !thread_.running_here()) {
    // A sending task has the turn: it calls the transport again itself before giving the turn up.
    due_now_ = true;
    return;
  }
  if (timeout_ms == 0) {
    // "At once", as the transport asks after every new transfer: the loop's queue, not a round through the
    // reactor's timers.
    act_soon(timer_generation_);
    return;
  }
  timer_.expires_after(std::chrono::milliseconds(timeout_ms));
  timer_.async_wait(
      [self = shared_from_this(), generation = timer_generation_](boost::system::error_code ec) {
        if (ec) return;
        std::lock_guard turn(self->turn_);
        if (generation == self->timer_generation_) self->act(CURL_SOCKET_TIMEOUT, 0);
      });
}

void CurlEngine::act(curl_socket_t socket, int events) {
  if (multi_ == nullptr) return;
  int running = 0;
  curl_multi_socket_action(multi_, socket, events, &running);
  collect_finished();
  for (auto& [easy, transfer] : active_)
    transfer->deliver_head();
}

void CurlEngine::collect_finished() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    // The message dies with the handle's removal: copy it first.
    CURL* easy = message->easy_handle;
    CURLcode result = message->data.result;
    auto it = active_.find(easy);
    if (it == active_.end()) continue;
    auto transfer = std::move(it->second);
    active_.erase(it);
    curl_multi_remove_handle(multi_, easy);
    transfer->finish(result);
  }
}

}  // namespace korvel::http_detail
