#pragma once
// Answers cut on demand: the handler runs and keeps whatever it stored, then its answer stops halfway and
// the connection drops, as when a network fails after the server did the work.

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace korvel::fake {

class AnswerCuts {
 public:
  // The next answer to that method and path is cut; several calls cut as many answers.
  void cut_next(std::string method, std::string path);
  // Whether this answer is to be cut; counts it off.
  bool take(const std::string& method, const std::string& path);

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, std::size_t> pending_;
};

}  // namespace korvel::fake
