/*
 * Checks the values the application is known by, its identifier, version and single main window,
 * against literals. The version comes from the build and is compared both as text and as parsed
 * numbers, so a new version number has to be entered here as well.
 */
#include "app/config/identity.hpp"

#include <gtest/gtest.h>

#include "app/config/app_config.hpp"
#include "app/config/semantic_version.hpp"

namespace korvel::app {
namespace {

// Three dot-separated lowercase labels, 21 characters: the folder name on disk and the credential prefix.
TEST(Identity, IdentifierIsAReverseDomainOfThreeLowercaseLabels) {
  EXPECT_EQ(kIdentifier.size(), 21u);
  int labels = 0;
  std::string_view rest = kIdentifier;
  while (true) {
    std::size_t dot = rest.find('.');
    // At the last label dot is npos and substr takes the rest. A trailing dot would leave one
    // more, empty, label, which the assertion below refuses.
    std::string_view label = rest.substr(0, dot);
    ++labels;
    ASSERT_FALSE(label.empty()) << kIdentifier;
    for (char c : label)
      EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << label;
    EXPECT_TRUE(label.front() >= 'a' && label.front() <= 'z') << label;
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  EXPECT_EQ(labels, 3);
}

TEST(Identity, VersionIsTheBuildsOwnAndParses) {
  EXPECT_EQ(kVersionText, KORVEL_PROJECT_VERSION);
  EXPECT_EQ(kPackage.version, kVersionText);
  auto v = parse_semantic_version(kVersionText);
  ASSERT_TRUE(v) << v.error();
  EXPECT_EQ(*v, (SemanticVersion{0, 5, 3, "", ""}));
}

TEST(AppConfig, BuildsWithTheOneMainWindow) {
  auto config = build_app_config();
  ASSERT_TRUE(config) << config.error();
  EXPECT_EQ(config->version, (SemanticVersion{0, 5, 3, "", ""}));
  EXPECT_EQ(config->dev_server, (UrlOrigin{"http", "localhost", 1420}));
  // Asserted, not expected, because front() below needs a window to exist.
  ASSERT_EQ(config->windows.size(), 1u);
  const WindowConfig& main = config->windows.front();
  EXPECT_EQ(main.label, "main");
  // Switching the frame off is start-up's step; the configuration itself keeps it on.
  EXPECT_TRUE(main.decorations);
  EXPECT_EQ(main.inner_size, (Size{1152, 748}));
  EXPECT_EQ(main.min_inner_size, (Size{760, 620}));
  EXPECT_FALSE(main.max_inner_size.has_value());
  EXPECT_EQ(main.background, (Rgba{0x13, 0x2B, 0x46, 0xFF}));
}

}  // namespace
}  // namespace korvel::app
