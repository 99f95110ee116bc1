#include "core/credentials/secret_service_backend.hpp"

#include <libsecret/secret.h>

#include <memory>

#include "core/base/text.hpp"

namespace korvel {

namespace {

constexpr std::string_view kSchemaSuffix = ".Credential";
constexpr const char* kTargetAttribute = "target";
// What the user sees for the item in a keyring manager.
constexpr const char* kItemLabel = "Korvel Zari";
constexpr const char* kContentType = "text/plain";

struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
struct HashTableUnref {
  void operator()(GHashTable* t) const { g_hash_table_unref(t); }
};
struct SecretValueUnref {
  void operator()(SecretValue* v) const { secret_value_unref(v); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
using AttributesPtr = std::unique_ptr<GHashTable, HashTableUnref>;
using ValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;

// Attribute values travel as D-Bus strings: UTF-8 without NUL. Anything else would be refused by GLib with a
// critical warning rather than an error, so it is refused here first.
bool is_usable_attribute(std::string_view text) {
  return !text.empty() && text.find('\0') == std::string_view::npos && is_valid_utf8(text);
}

// The schema and the attribute table that select our item for one target. The table points into the object
// itself, so it stays where it was built; the schema borrows the backend's name.
class ItemQuery {
 public:
  ItemQuery(const std::string& schema_name, std::string_view target)
      : target_(target), attributes_(g_hash_table_new(g_str_hash, g_str_equal)) {
    schema_.name = schema_name.c_str();
    schema_.flags = SECRET_SCHEMA_NONE;
    schema_.attributes[0] = {kTargetAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
    g_hash_table_insert(attributes_.get(), const_cast<char*>(kTargetAttribute), target_.data());
  }
  ItemQuery(const ItemQuery&) = delete;
  ItemQuery& operator=(const ItemQuery&) = delete;

  const SecretSchema* schema() const { return &schema_; }
  GHashTable* attributes() const { return attributes_.get(); }

 private:
  std::string target_;
  SecretSchema schema_{};
  AttributesPtr attributes_;
};

}  // namespace

std::shared_ptr<SecretBackend> make_secret_backend(std::string_view application_identifier) {
  return std::make_shared<SecretServiceBackend>(application_identifier);
}

SecretServiceBackend::SecretServiceBackend(std::string_view application_identifier)
    : schema_name_(std::string(application_identifier).append(kSchemaSuffix)) {}

CredentialResult<std::optional<std::string>> SecretServiceBackend::read(std::string_view target) {
  if (!is_usable_attribute(target)) return credential_failure();
  const ItemQuery query(schema_name_, target);

  GError* raw_error = nullptr;
  ValuePtr value(
      secret_password_lookupv_binary_sync(query.schema(), query.attributes(), nullptr, &raw_error));
  ErrorPtr error(raw_error);
  if (error) return credential_failure();
  if (!value) return std::optional<std::string>{};

  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  if (bytes == nullptr && length != 0) return credential_failure();
  return std::optional<std::string>(std::string(bytes == nullptr ? "" : bytes, length));
}

CredentialResult<void> SecretServiceBackend::write(std::string_view target, std::string_view secret) {
  if (!is_usable_attribute(target)) return credential_failure();
  const ItemQuery query(schema_name_, target);
  // libsecret copies the bytes into its own non-swappable memory.
  ValuePtr value(secret_value_new(secret.empty() ? "" : secret.data(), static_cast<gssize>(secret.size()),
                                  kContentType));
  if (!value) return credential_failure();

  GError* raw_error = nullptr;
  const gboolean stored =
      secret_password_storev_binary_sync(query.schema(), query.attributes(), SECRET_COLLECTION_DEFAULT,
                                         kItemLabel, value.get(), nullptr, &raw_error);
  ErrorPtr error(raw_error);
  if (error || !stored) return credential_failure();
  return {};
}

CredentialResult<void> SecretServiceBackend::remove(std::string_view target) {
  if (!is_usable_attribute(target)) return credential_failure();
  const ItemQuery query(schema_name_, target);

  GError* raw_error = nullptr;
  // FALSE without an error means nothing matched, which is what a delete wants.
  (void)secret_password_clearv_sync(query.schema(), query.attributes(), nullptr, &raw_error);
  ErrorPtr error(raw_error);
  if (error) return credential_failure();
  return {};
}

}  // namespace korvel
