/*
 * Works out the data and cache folders from the environment, trying the folder's own XDG variable
 * first and HOME second. One resolver serves both, told apart by a constant row. Paths are only
 * computed here; nothing is created on disk.
 */
#include "app/app_dirs.hpp"

#include <optional>

namespace korvel::app {
namespace {

struct BaseFolder {
  std::string_view variable;    // XDG_DATA_HOME
  std::string_view below_home;  // .local/share
  std::string_view what;        // "data", for the failure text
};

constexpr BaseFolder kData{"XDG_DATA_HOME", ".local/share", "data"};
constexpr BaseFolder kCache{"XDG_CACHE_HOME", ".cache", "cache"};

// A missing value and a relative one both give nullopt, which sends resolve on to its next choice.
std::optional<std::filesystem::path> absolute_from(const Environment& env, std::string_view name) {
  auto value = non_empty(env, name);
  if (!value) return std::nullopt;
  std::filesystem::path path(*value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

PathResult resolve(const Environment& env, const BaseFolder& base, std::string_view identifier) {
  if (auto folder = absolute_from(env, base.variable)) return *folder / identifier;
  // HOME=/home/u with the identifier "app" gives /home/u/.local/share/app for data. The identifier
  // must be relative, since operator/ drops its left side when the right one is absolute.
  if (auto home = absolute_from(env, "HOME")) return *home / base.below_home / identifier;
  return fail("no " + std::string(base.what) + " folder: neither " + std::string(base.variable) +
              " nor HOME names an absolute path");
}

}  // namespace

PathResult resolve_data_dir(const Environment& env, std::string_view identifier) {
  return resolve(env, kData, identifier);
}

PathResult resolve_cache_dir(const Environment& env, std::string_view identifier) {
  return resolve(env, kCache, identifier);
}

AppDirs resolve_app_dirs(const Environment& env, std::string_view identifier) {
  return {resolve_data_dir(env, identifier), resolve_cache_dir(env, identifier)};
}

}  // namespace korvel::app
