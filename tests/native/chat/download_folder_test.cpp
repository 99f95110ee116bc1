// Where downloads go: the desktop's download folder as user-dirs.dirs names it, else Downloads in the home.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "chat/download_folder.hpp"
#include "support/temp_dir.hpp"

namespace korvel::testing {
namespace {

namespace fs = std::filesystem;

// The environment is passed in as a function, so each case has its own variables and the real ones
// of the process are neither read nor changed.
TEST(DownloadFolder, TheUserDirsFileElseDownloadsInTheHome) {
  TempDir root;
  const std::string home = (root.path() / "home").string();
  const std::string config = (root.path() / "config").string();
  // A line that cannot be used counts as no line, and the result falls back to Downloads in the
  // home. "$HOMEDIR/dl" is such a line: it begins with $HOME, but the name goes on. Without a home
  // only an absolute value gives a folder, since both "$HOME/dl" and the fallback need one.
  const struct {
    const char* name;
    std::map<std::string, std::string> env;
    std::string file;  // user-dirs.dirs in the folder the environment names
    // Empty when no folder can be named at all, which is a different result from the fallback.
    std::optional<fs::path> folder;
  } cases[] = {
      {"no file", {{"HOME", home}}, "", fs::path(home) / "Downloads"},
      {"below the home",
       {{"HOME", home}},
       "XDG_DOWNLOAD_DIR=\"$HOME/Загрузки\"\n",
       fs::path(home) / "Загрузки"},
      {"an absolute path", {{"HOME", home}}, "XDG_DOWNLOAD_DIR=\"/srv/dl\"\n", fs::path("/srv/dl")},
      {"the home itself", {{"HOME", home}}, "XDG_DOWNLOAD_DIR=\"$HOME/\"\n", fs::path(home)},
      {"among other folders, with comments and blanks",
       {{"HOME", home}},
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOWNLOAD_DIR = "
       "\"$HOME/dl\"\n"
       "XDG_MUSIC_DIR=\"$HOME/Music\"\n",
       fs::path(home) / "dl"},
      {"the last line wins",
       {{"HOME", home}},
       "XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"\n",
       fs::path(home) / "b"},
      {"escaped characters",
       {{"HOME", home}},
       "XDG_DOWNLOAD_DIR=\"$HOME/say \\\"hi\\\" \\$x\"\n",
       fs::path(home) / "say \"hi\" $x"},
      {"a relative value is no folder",
       {{"HOME", home}},
       "XDG_DOWNLOAD_DIR=\"dl\"\n",
       fs::path(home) / "Downloads"},
      {"a variable other than HOME",
       {{"HOME", home}},
       "XDG_DOWNLOAD_DIR=\"$HOMEDIR/dl\"\n",
       fs::path(home) / "Downloads"},
      {"a value without its closing quote",
       {{"HOME", home}},
       "XDG_DOWNLOAD_DIR=\"$HOME/dl\n",
       fs::path(home) / "Downloads"},
      {"a commented-out line",
       {{"HOME", home}},
       "#XDG_DOWNLOAD_DIR=\"$HOME/dl\"\n",
       fs::path(home) / "Downloads"},
      {"another key that starts alike",
       {{"HOME", home}},
       "XDG_DOWNLOAD_DIRS=\"$HOME/dl\"\n",
       fs::path(home) / "Downloads"},
      {"the file in XDG_CONFIG_HOME",
       {{"HOME", home}, {"XDG_CONFIG_HOME", config}},
       "XDG_DOWNLOAD_DIR=\"$HOME/from-config\"\n",
       fs::path(home) / "from-config"},
      {"a relative XDG_CONFIG_HOME is ignored",
       {{"HOME", home}, {"XDG_CONFIG_HOME", "config"}},
       "XDG_DOWNLOAD_DIR=\"$HOME/from-home-config\"\n",
       fs::path(home) / "from-home-config"},
      {"no home, an absolute folder",
       {{"XDG_CONFIG_HOME", config}},
       "XDG_DOWNLOAD_DIR=\"/srv/dl\"\n",
       fs::path("/srv/dl")},
      {"no home, a folder below it",
       {{"XDG_CONFIG_HOME", config}},
       "XDG_DOWNLOAD_DIR=\"$HOME/dl\"\n",
       std::nullopt},
      {"no home at all", {}, "", std::nullopt},
      {"an empty home", {{"HOME", ""}}, "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the file of the round before; otherwise a case such as "no file" would read the
    // previous case's lines.
    fs::remove_all(root.path());
    const auto named = c.env.find("XDG_CONFIG_HOME");
    // Puts the file where the lookup is expected to search: an absolute XDG_CONFIG_HOME is
    // followed, while a missing or relative one means .config in the home. The path comes from
    // `config` and not from the case, so a case naming another absolute folder would need its own
    // path here.
    const fs::path dir = named != c.env.end() && named->second.starts_with('/') ? fs::path(config)
                                                                                : fs::path(home) / ".config";
    // Creates the missing parents too, among them the root that was just removed.
    fs::create_directories(dir);
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the lookup runs. An empty text means that no file is written, not that an empty one
    // is.
    if (!c.file.empty()) std::ofstream(dir / "user-dirs.dirs") << c.file;
    const EnvironmentLookup env = [&c](std::string_view name) -> std::optional<std::string> {
      // The map has no lookup by string_view, so the name is copied into a string first.
      auto it = c.env.find(std::string(name));
      // An unset variable gives nothing, while HOME set to "" gives an empty string. The last two
      // cases tell these apart, and both must end without a folder.
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(user_download_folder(env), c.folder);
  }
}

}  // namespace
}  // namespace korvel::testing
