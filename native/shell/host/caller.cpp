/*
 * Decides which caller a page call counts as, from its frame, document and origin.
 */
#include "shell/host/caller.hpp"

#include "shell/host/local_page.hpp"
#include "shell/host/main_label.hpp"
#include "shell/host/origins.hpp"

namespace korvel::shell {

Caller identify_caller(std::string_view main_frame_id, const RequestSender* sender, std::string_view origin) {
  // The emptiness test matters: an unknown main frame would otherwise match a sender whose frame
  // id is empty too.
  if (main_frame_id.empty() || !sender || sender->frame_id != main_frame_id) return {};
  return {kMainLabel, is_local_page(sender->document_url) && origin == kAppOrigin};
}

}  // namespace korvel::shell
