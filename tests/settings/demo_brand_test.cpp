// The demo copy's settings folder must make a complete, working brand: every key written and
// readable, ten named sites, a banner the start page takes and pictures that decode.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>

#include "archive/archive_store.h"
#include "platform/codepage.h"
#include "settings/book_id.h"
#include "settings/branding_keys.h"
#include "settings/branding_loader.h"
#include "settings/settings_text.h"
#include "settings_fixtures.h"
#include "support/test_support.h"

using namespace vantor::settings;

namespace {

// The demo brand's files, one per archive entry, under the assets folder.
const std::string kDemo = std::string(VANTOR_ASSETS_DIR) + "/demo-brand";

// Only these three entries are converted to ANSI; pictures and seed files are packed byte for
// byte.
bool isText(const std::string& name) {
  return name == "branding.txt" || name == "siteinfo.txt" || name == "product.des";
}

// The demo folder packed the way the brand tool packs it: text files turned to ANSI.
vantor::test::Entries demoEntries() {
  vantor::test::Entries entries;
  DIR* dir = ::opendir(kDemo.c_str());
  // A missing folder gives no entries, which the test's first assertion reports.
  if (!dir) return entries;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    // Skips ".", ".." and hidden files.
    if (name[0] == '.') continue;
    const std::string bytes = vantor::test::readFile(kDemo + "/" + name);
    entries.emplace_back(name, isText(name) ? vantor::platform::utf8ToAnsi(bytes) : bytes);
  }
  ::closedir(dir);
  return entries;
}

}  // namespace

TEST(DemoBrand, IsCompleteAndLoads) {
  const vantor::test::Entries entries = demoEntries();
  // The path is shown if the folder was missing or empty.
  ASSERT_FALSE(entries.empty()) << kDemo;
  vantor::test::TempDir dir;
  const std::string archivePath = dir.file("demo.zip");
  vantor::test::writeSettingsArchive(archivePath, entries);

  std::string brandingText;
  for (const auto& [name, bytes] : entries)
    if (name == "branding.txt") brandingText = bytes;
  const SettingsText text(brandingText);
  // Every known branding key must be written, even with an empty value.
  for (const std::string& key : allBrandingKeyNames()) EXPECT_TRUE(text.has(key)) << key;
  for (const char* key : {"FontColor", "FontSize", "TFontColor", "TFontSize"})
    EXPECT_TRUE(parseNumber(text.value(key)).has_value()) << key;

  vantor::archive::ArchiveStore store;
  EXPECT_EQ(readBookId(store, archivePath), "demo");

  BrandingSettings settings;
  applyDefaults(settings);
  const auto tooltips = GetSiteInfo(store, archivePath, settings);
  ASSERT_TRUE(tooltips.has_value());
  for (int n = 1; n <= kSiteCount; ++n) {
    SCOPED_TRACE(n);
    // Each of the ten sites must have an https address and a name, so every site gets a tooltip.
    EXPECT_EQ(settings.site(n).SiteUrl.rfind("https://", 0), 0u) << settings.site(n).SiteUrl;
    EXPECT_FALSE(settings.site(n).SiteText.empty());
  }

  BrandingOutcome outcome;
  GetBranding(store, archivePath, settings, dir.file("notes/vantor-demo.dbf"), outcome);
  EXPECT_TRUE(outcome.brandingFound);
  EXPECT_TRUE(outcome.banner.has_value()) << "mainbanner.jpg must be 468 x 60";
  EXPECT_TRUE(outcome.background.has_value());
  // The main title must be the demo's own, not the default.
  EXPECT_NE(settings.MainTitle, defaults::kMainTitle);

  const MemoText memo = GetMemoText(store, archivePath);
  ASSERT_EQ(memo.action, MemoText::Action::Show);
  // The product description must show between three and six lines.
  const auto lines = std::count(memo.text.begin(), memo.text.end(), '\n');
  EXPECT_GE(lines, 3);
  EXPECT_LE(lines, 6);
}
