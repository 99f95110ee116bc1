#pragma once
// An in-memory keyring with a switch per operation to make it fail, a log of what was asked of it, a hook
// that runs right after a successful write (to break the file system between two steps of a store), and one
// that runs before each operation (to hold it, as a keyring waiting for the user to unlock it would). It is
// used from one thread at a time.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/credentials/secret_backend.hpp"

namespace korvel::credtest {

class FakeSecretBackend final : public SecretBackend {
 public:
  std::map<std::string, std::string, std::less<>> secrets;
  bool fail_read = false;
  bool fail_write = false;
  bool fail_remove = false;
  std::function<void()> after_write;
  // Called with "read", "write" or "remove" before each operation; by default it appends to `calls`.
  std::function<std::string(std::string_view)> describe_call = [](std::string_view op) {
    return std::string(op);
  };
  std::vector<std::string> calls;
  std::function<void(std::string_view)> before_call;  // with "read", "write" or "remove"

  CredentialResult<std::optional<std::string>> read(std::string_view target) override {
    calls.push_back(describe_call("read"));
    if (before_call) before_call("read");
    if (fail_read) return credential_failure();
    auto it = secrets.find(target);
    if (it == secrets.end()) return std::optional<std::string>{};
    return std::optional<std::string>(it->second);
  }

  CredentialResult<void> write(std::string_view target, std::string_view secret) override {
    calls.push_back(describe_call("write"));
    if (before_call) before_call("write");
    if (fail_write) return credential_failure();
    secrets.insert_or_assign(std::string(target), std::string(secret));
    if (after_write) after_write();
    return {};
  }

  CredentialResult<void> remove(std::string_view target) override {
    calls.push_back(describe_call("remove"));
    if (before_call) before_call("remove");
    if (fail_remove) return credential_failure();
    if (auto it = secrets.find(target); it != secrets.end()) secrets.erase(it);
    return {};
  }
};

}  // namespace korvel::credtest
