#pragma once
// A server whose accounts and friends graph live in a state folder: loaded once at start, then saved whole
// after every change, so that the development server, stopped or killed and started again, still knows every
// user, friendship, invite and session it had.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "core/base/expected.hpp"
#include "fake_server/accounts.hpp"
#include "fake_server/social_state.hpp"

namespace korvel::fake {

class KeptState {
 public:
  // Loads the folder's state into both (a folder without a state file leaves them as they are) and saves
  // after each of their changes from then on, for as long as the result lives. The error is load_state's.
  static Expected<std::shared_ptr<KeptState>, std::string> open(const std::filesystem::path& dir,
                                                                std::shared_ptr<Accounts> accounts,
                                                                SocialState social);

  KeptState(std::filesystem::path dir, std::shared_ptr<Accounts> accounts, SocialState social);
  // The state as it is now. A failure is written to the error output (the change stays in memory and is
  // saved with the next one that succeeds) and kept for last_error.
  void save();
  std::string last_error() const;  // "" after a save that succeeded

 private:
  std::filesystem::path dir_;
  std::shared_ptr<Accounts> accounts_;
  SocialState social_;
  // One save at a time, each of a snapshot taken under it: the last file written is never older than the
  // last change.
  mutable std::mutex save_mutex_;
  std::string last_error_;
};

}  // namespace korvel::fake
