/*
 * Finds the download folder by reading the user's folder settings line by line, with a fixed
 * folder under the home directory as the fallback. Environment values come in only through the
 * lookup passed by the caller. A settings file that can't be opened yields no lines, so it ends in
 * the same fallback as one without a usable entry.
 */
#include "chat/download_folder.hpp"

#include <fstream>

namespace korvel {
namespace {

constexpr std::string_view kDownloadKey = "XDG_DOWNLOAD_DIR";
constexpr std::string_view kHomeVariable = "$HOME";
constexpr std::string_view kUserDirsFile = "user-dirs.dirs";
constexpr std::string_view kDefaultFolder = "Downloads";

// Set, not empty and absolute: a relative value would name a different folder depending on where the
// program was started, so the XDG rules ignore it.
std::optional<std::filesystem::path> absolute_variable(const EnvironmentLookup& env, std::string_view name) {
  auto value = env(name);
  if (!value || value->empty() || value->front() != '/') return std::nullopt;
  return std::filesystem::path(*value);
}

void skip_blanks(std::string_view& s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
}

}  // namespace

std::optional<std::filesystem::path> user_dirs_value(std::string_view line, std::string_view key,
                                                     const std::optional<std::filesystem::path>& home) {
  skip_blanks(line);
  if (!line.starts_with(key)) return std::nullopt;
  line.remove_prefix(key.size());
  skip_blanks(line);
  // Also turns away longer keys that merely begin with `key`: for "XDG_DOWNLOAD_DIRS=" the rest
  // starts with "S", not "=".
  if (!line.starts_with('=')) return std::nullopt;
  line.remove_prefix(1);
  skip_blanks(line);
  if (!line.starts_with('"')) return std::nullopt;
  line.remove_prefix(1);
  bool from_home = false;
  if (line.starts_with(kHomeVariable)) {
    line.remove_prefix(kHomeVariable.size());
    // "$HOME" must end at a slash or the closing quote, so "$HOMEWORK/x" is not taken for a path
    // below home.
    if (!line.starts_with('/') && !line.starts_with('"')) return std::nullopt;
    from_home = true;
  } else if (!line.starts_with('/')) {
    return std::nullopt;
  }
  // The file is written for the shell: a backslash keeps the character after it.
  std::string value;
  bool closed = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      closed = true;
      break;
    }
    // Skips the backslash and takes the next character as it is, so an escaped quote does not end
    // the value.
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value += line[i];
  }
  // A value without its closing quote is refused; whatever follows that quote is ignored.
  if (!closed) return std::nullopt;
  if (!from_home) return std::filesystem::path(value);
  if (!home) return std::nullopt;
  // The leading slash has to go, since joining an absolute path would replace home altogether.
  // With home "/home/u", "$HOME/Files" leaves "/Files", then "Files", and gives "/home/u/Files";
  // "$HOME/" leaves nothing and gives home itself.
  const std::filesystem::path below = std::filesystem::path(value).relative_path();
  return below.empty() ? *home : (*home / below).lexically_normal();
}

std::optional<std::filesystem::path> user_download_folder(const EnvironmentLookup& env) {
  const auto home = absolute_variable(env, "HOME");
  std::optional<std::filesystem::path> config = absolute_variable(env, "XDG_CONFIG_HOME");
  if (!config && home) config = *home / ".config";
  std::optional<std::filesystem::path> found;
  if (config) {
    std::ifstream file(*config / kUserDirsFile);
    for (std::string line; std::getline(file, line);) {
      // A later line that parses replaces an earlier one; a line that doesn't parse leaves the
      // earlier value standing.
      if (auto value = user_dirs_value(line, kDownloadKey, home)) found = std::move(value);
    }
  }
  if (found) return found;
  if (home) return *home / kDefaultFolder;
  return std::nullopt;
}

}  // namespace korvel
