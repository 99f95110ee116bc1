#pragma once
// Who is signed in, as one object per sign-in: two sign-ins of the same account give two identities, so an
// exchange that captured one notices a sign-out or a new sign-in that happened while it waited.

#include <memory>
#include <optional>
#include <string_view>

#include "core/json/uuid.hpp"

namespace korvel {

struct Identity {
  explicit Identity(Uuid id) : account_id(id) {}
  Uuid account_id;
};

using IdentityRef = std::shared_ptr<Identity>;

// A new identity for the user's id, or none when the id is no UUID.
inline IdentityRef make_identity(std::string_view user_id) {
  auto id = Uuid::parse(user_id);
  if (!id) return nullptr;
  return std::make_shared<Identity>(*id);
}

}  // namespace korvel
