#pragma once
// Which handler answers a request: exact routes, then the longest matching prefix, then the fallback.

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "fake_server/message.hpp"

namespace korvel::fake {

class Router {
 public:
  Router();
  void on(std::string method, std::string path, Handler h);
  void on_prefix(std::string method, std::string prefix, Handler h);
  void fallback(Handler h);

  // A copy, so that the handler runs without the router's lock and routes may change meanwhile.
  Handler find(const std::string& method, const std::string& path) const;

 private:
  using Key = std::pair<std::string, std::string>;  // method, path or prefix
  mutable std::mutex mutex_;
  std::map<Key, Handler> exact_;
  std::map<Key, Handler> prefixes_;
  Handler fallback_;
};

}  // namespace korvel::fake
