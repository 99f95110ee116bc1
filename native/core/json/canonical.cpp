/*
 * Drives the canonical writer from a single scan of the text.
 */
#include "core/json/canonical.hpp"

#include "core/json/canonical_writer.hpp"
#include "core/json/refusal.hpp"
#include "core/json/scan.hpp"

namespace korvel::json {

Expected<std::string, std::string> canonical_text(std::string_view text) {
  detail::Scanner scanner(text);
  detail::CanonicalWriter writer(text);
  // A refused text returns here, so the writer's partial output is never taken.
  if (!scanner.run(writer)) return fail(detail::refusal_text(text, scanner.error()));
  return writer.take();
}

}  // namespace korvel::json
