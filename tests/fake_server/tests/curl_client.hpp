#pragma once
// A libcurl handle kept across requests, so that its connection is reused the way a real client's would be.

#include <curl/curl.h>

#include <chrono>
#include <string>
#include <vector>

namespace korvel::fake::testing {

struct Reply {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string head;  // status line and headers as received
  std::string body;
};

class CurlClient {
 public:
  explicit CurlClient(const std::string& ca_file);  // "" trusts only the system's store
  ~CurlClient();
  CurlClient(const CurlClient&) = delete;
  CurlClient& operator=(const CurlClient&) = delete;

  void set_timeout(std::chrono::milliseconds timeout);
  void resolve(const std::string& host_port_address);  // "localhost:1234:127.0.0.1"

  Reply send(const std::string& method, const std::string& url, const std::string& body = {},
             const std::vector<std::string>& headers = {});

 private:
  CURL* curl_;
  curl_slist* resolve_ = nullptr;
};

}  // namespace korvel::fake::testing
