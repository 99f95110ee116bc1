#pragma once
// Held answers: a closed gate keeps requests to one method and path waiting until a test releases it, so that
// a test can act while a request is known to be in flight.

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace korvel::fake {

class Gates {
 public:
  using Wake = std::function<void()>;

  void hold(std::string method, std::string path);
  // Opens the gate and wakes every request held at it, outside the lock.
  void release(const std::string& method, const std::string& path);

  // When the gate is closed, keeps `wake` to be called once on release and answers true; otherwise false and
  // `wake` is dropped. A held request whose client has gone meanwhile still counts until the release.
  bool enter(const std::string& method, const std::string& path, Wake wake);
  std::size_t waiting(const std::string& method, const std::string& path) const;

 private:
  using Key = std::pair<std::string, std::string>;
  mutable std::mutex mutex_;
  std::map<Key, std::vector<Wake>> closed_;  // a present key is a closed gate
};

}  // namespace korvel::fake
