/*
 * Sends blocking HTTP requests over one libcurl easy handle and collects each answer's head and
 * body in a Reply. Options set by the constructor, set_timeout and resolve stay on the handle for
 * later requests, while send sets the method, headers and output targets anew each time. That
 * shared handle means a client can carry only one request at a time.
 */
#include "curl_client.hpp"

#include <mutex>

namespace korvel::fake::testing {
namespace {

std::size_t append(char* data, std::size_t size, std::size_t count, void* out) {
  // libcurl may deliver one body in several pieces, so each is added to the end; returning less
  // than the given size would abort the transfer.
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

}  // namespace

CurlClient::CurlClient(const std::string& ca_file) {
  static std::once_flag global;
  std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  curl_ = curl_easy_init();
  curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl_, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl_, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, 10000L);
  if (!ca_file.empty()) curl_easy_setopt(curl_, CURLOPT_CAINFO, ca_file.c_str());
}

CurlClient::~CurlClient() {
  // The handle goes first because it may still point at the resolve list.
  curl_easy_cleanup(curl_);
  curl_slist_free_all(resolve_);
}

void CurlClient::set_timeout(std::chrono::milliseconds timeout) {
  curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
}

void CurlClient::resolve(const std::string& host_port_address) {
  resolve_ = curl_slist_append(resolve_, host_port_address.c_str());
  curl_easy_setopt(curl_, CURLOPT_RESOLVE, resolve_);
}

Reply CurlClient::send(const std::string& method, const std::string& url, const std::string& body,
                       const std::vector<std::string>& headers) {
  Reply reply;
  curl_slist* list = nullptr;
  for (const auto& h : headers)
    list = curl_slist_append(list, h.c_str());
  curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);  // clears what the previous request set
  curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, nullptr);
  if (method == "HEAD") {
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
  } else if (method != "GET") {
    // The explicit size lets zero bytes through. POSTFIELDS switches the request to POST and keeps
    // the pointer without copying, so body must stay alive until the perform below returns.
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.c_str());
    if (method != "POST") curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, append);
  curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, append);
  curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &reply.head);
  reply.code = curl_easy_perform(curl_);
  curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply.status);
  // The handle outlives this list, so it has to let go of it before the list is freed.
  curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(list);
  return reply;
}

}  // namespace korvel::fake::testing
