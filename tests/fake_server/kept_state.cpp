/*
 * Ties accounts and the friends graph to a folder: open restores what load_state finds, then gives
 * both a callback that runs save, which writes one snapshot of each together.
 */
#include "fake_server/kept_state.hpp"

#include <iostream>

#include "fake_server/state_file.hpp"

namespace korvel::fake {

Expected<std::shared_ptr<KeptState>, std::string> KeptState::open(const std::filesystem::path& dir,
                                                                  std::shared_ptr<Accounts> accounts,
                                                                  SocialState social) {
  auto loaded = load_state(dir);
  if (!loaded) return fail(std::move(loaded).error());
  // The result has two layers: the test above catches a failed load, this one a load that
  // succeeded but found no state.
  if (*loaded) {
    accounts->restore((*loaded)->accounts);
    social.restore((*loaded)->social);
  }
  auto kept = std::make_shared<KeptState>(dir, accounts, social);
  // Weak: the state's owners hold the observers, and a server may outlive this.
  std::weak_ptr<KeptState> weak = kept;
  auto save = [weak] {
    if (auto self = weak.lock()) self->save();
  };
  // Registered only after the restore, so that loading the state does not itself cause a save.
  accounts->on_change(save);
  social.on_change(save);
  return kept;
}

KeptState::KeptState(std::filesystem::path dir, std::shared_ptr<Accounts> accounts, SocialState social)
    : dir_(std::move(dir)), accounts_(std::move(accounts)), social_(std::move(social)) {}

void KeptState::save() {
  std::lock_guard lock(save_mutex_);
  auto saved = save_state(dir_, {accounts_->snapshot(), social_.snapshot()});
  last_error_ = saved ? std::string() : saved.error();
  if (!saved) std::cerr << "korvel-fake-server: the state is not saved: " << last_error_ << "\n";
}

std::string KeptState::last_error() const {
  // Shares the mutex with save, so a caller waits for a running save and reads its outcome.
  std::lock_guard lock(save_mutex_);
  return last_error_;
}

}  // namespace korvel::fake
