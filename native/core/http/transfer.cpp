#include "core/http/transfer.hpp"

#include <openssl/ssl.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/http/curl_error.hpp"
#include "core/http/http_settings.hpp"
#include "core/http/trust_store.hpp"

namespace korvel::http_detail {
namespace {

using Kind = TransportError::Kind;

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool has_header(const HttpRequest& request, std::string_view name) {
  for (const auto& [n, v] : request.headers) {
    if (n.size() == name.size() &&
        std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) { return lower(a) == lower(b); })) {
      return true;
    }
  }
  return false;
}

// Collects the first failing option, so that one check covers the whole set-up.
class Options {
 public:
  explicit Options(CURL* easy) : easy_(easy) {}
  template <class V>
  void set(CURLoption option, V value) {
    if (result_ == CURLE_OK) result_ = curl_easy_setopt(easy_, option, value);
  }
  CURLcode result() const { return result_; }

 private:
  CURL* easy_;
  CURLcode result_ = CURLE_OK;
};

// Called for every new connection's TLS context: the client's store replaces whatever the transport put
// there.
CURLcode install_trust(CURL*, void* ssl_ctx, void* trust) {
  SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ssl_ctx), static_cast<X509_STORE*>(trust));
  return CURLE_OK;
}

}  // namespace

Transfer::Transfer(HttpRequest request, Completion<HeadResult> on_head)
    : request_(std::move(request)), on_head_(std::move(on_head)) {}

Transfer::~Transfer() {
  close_easy();
}

Expected<void, TransportError> Transfer::open(const TrustStore& trust) {
  easy_ = curl_easy_init();
  if (easy_ == nullptr) return fail(TransportError{Kind::broken, "cannot create a transfer"});

  // An empty header value would make the transport drop the header ("Name:"); "Name;" sends it empty.
  for (const auto& [name, value] : request_.headers) {
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    header_list_ = curl_slist_append(header_list_, line.c_str());
  }
  // No "Expect: 100-continue" round trip before large bodies, and no form type we did not ask for.
  header_list_ = curl_slist_append(header_list_, "Expect:");
  if (!has_header(request_, "content-type")) header_list_ = curl_slist_append(header_list_, "Content-Type:");

  Options o(easy_);
  o.set(CURLOPT_PRIVATE, this);
  o.set(CURLOPT_ERRORBUFFER, error_text_);
  o.set(CURLOPT_URL, request_.url.c_str());
  o.set(CURLOPT_PROTOCOLS_STR, "https");
  o.set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
  o.set(CURLOPT_FOLLOWLOCATION, 0L);
  // An empty proxy and "*" for the exceptions: neither a configured nor an environment proxy is ever used.
  o.set(CURLOPT_PROXY, "");
  o.set(CURLOPT_NOPROXY, "*");
  o.set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  o.set(CURLOPT_NOSIGNAL, 1L);
  o.set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(http_settings::kConnectTimeout.count()));
  o.set(CURLOPT_TIMEOUT_MS, static_cast<long>(request_.timeout.count()));
  o.set(CURLOPT_SSL_VERIFYPEER, 1L);
  o.set(CURLOPT_SSL_VERIFYHOST, 2L);
  // The transport reads no certificate file of its own: that is the work a shared store saves.
  o.set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
  o.set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  o.set(CURLOPT_SSL_CTX_FUNCTION, &install_trust);
  o.set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(trust.store()));
  o.set(CURLOPT_HTTPHEADER, header_list_);
  o.set(CURLOPT_HEADERFUNCTION, &Transfer::on_header);
  o.set(CURLOPT_HEADERDATA, this);
  o.set(CURLOPT_WRITEFUNCTION, &Transfer::on_body);
  o.set(CURLOPT_WRITEDATA, this);

  if (request_.method == "HEAD") {
    o.set(CURLOPT_NOBODY, 1L);
  } else if (request_.method == "GET" && request_.body.empty()) {
    o.set(CURLOPT_HTTPGET, 1L);
  } else {
    // The size goes first, or the transport would measure the body as a C string.
    o.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
    o.set(CURLOPT_POSTFIELDS, request_.body.data());
    if (request_.method != "POST") o.set(CURLOPT_CUSTOMREQUEST, request_.method.c_str());
  }

  if (o.result() != CURLE_OK) return fail(transport_error_of(o.result(), nullptr));
  return {};
}

void Transfer::close_easy() {
  if (easy_ != nullptr) curl_easy_cleanup(std::exchange(easy_, nullptr));
  if (header_list_ != nullptr) curl_slist_free_all(std::exchange(header_list_, nullptr));
}

void Transfer::finish(CURLcode code) {
  std::optional<TransportError> failure;
  if (code != CURLE_OK) failure = transport_error_of(code, error_text_);
  if (!failure && !head_parser_.complete()) failure = TransportError{Kind::broken, "no answer"};
  // The waiting task first: freeing the handle overlaps with its wake-up. A finished transfer is never
  // paused, so nothing in end() touches the handle.
  end(std::move(failure));
  close_easy();
}

void Transfer::give_up(TransportError why) {
  close_easy();
  if (ended_) return;  // a body already complete stays readable
  pending_.clear();
  end(std::move(why));
}

void Transfer::abandon() {
  close_easy();
  head_due_ = false;
  on_head_.reset();
  consumer_.reset();
}

void Transfer::end(std::optional<TransportError> failure) {
  ended_ = true;
  failure_ = std::move(failure);
  if (head_due_) {
    // The head is an answer even when the body then broke off: that shows when the body is read.
    deliver_head();
    return;
  }
  if (on_head_) {
    on_head_.complete(failure_.value_or(TransportError{Kind::broken, "the answer ended before its head"}));
    return;
  }
  serve_consumer();
}

void Transfer::deliver_head() {
  if (!head_due_) return;
  head_due_ = false;
  // Held-back bytes stay here: handing them out must also let the transport go on, which serve_consumer does.
  if (!paused_) early_bytes_ = std::exchange(pending_, {});
  early_whole_ = ended_ && !failure_ && pending_.empty();
  on_head_.complete(std::nullopt);
}

std::optional<std::string> Transfer::take_early_bytes() {
  if (early_bytes_.empty()) return std::nullopt;
  return std::exchange(early_bytes_, {});
}

void Transfer::next_chunk(Completion<BodyChunk> consumer) {
  if (consumer_) {
    consumer.complete(fail(TransportError{Kind::invalid_request, "the body has one reader at a time"}));
    return;
  }
  consumer_ = std::move(consumer);
  serve_consumer();
}

void Transfer::serve_consumer() {
  if (!consumer_) return;
  if (!pending_.empty()) {
    std::string piece = std::move(pending_);
    pending_.clear();
    consumer_.complete(std::optional<std::string>(std::move(piece)));
    if (paused_ && easy_ != nullptr) {
      // May deliver the held-back bytes through on_body right here; the consumer has been served already.
      paused_ = false;
      curl_easy_pause(easy_, CURLPAUSE_CONT);
    }
    return;
  }
  if (!ended_) return;
  if (failure_) {
    consumer_.complete(fail(*failure_));
  } else {
    consumer_.complete(std::optional<std::string>());
  }
}

size_t Transfer::on_header(char* data, size_t size, size_t count, void* self_ptr) {
  auto* self = static_cast<Transfer*>(self_ptr);
  size_t n = size * count;
  if (self->head_parser_.feed(std::string_view(data, n)) && self->on_head_ && !self->head_due_) {
    self->head_ = self->head_parser_.take();
    self->head_due_ = true;
  }
  return n;
}

size_t Transfer::on_body(char* data, size_t size, size_t count, void* self_ptr) {
  auto* self = static_cast<Transfer*>(self_ptr);
  size_t n = size * count;
  if (self->pending_.size() >= http_settings::kBodyHighWater) {
    // The transport keeps these bytes and stops reading the socket until the consumer catches up.
    self->paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  self->pending_.append(data, n);
  self->serve_consumer();
  return n;
}

}  // namespace korvel::http_detail
