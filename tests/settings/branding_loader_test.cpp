/*
 * Tests the branding loader against small archives written into a temporary folder. Each test
 * starts from applyDefaults and drives one of GetBranding, GetSiteInfo or GetMemoText with the
 * same ArchiveStore. GetBranding reads branding.txt into the settings and an outcome holding
 * fonts, pictures and whether the notes table was seeded. GetSiteInfo fills the numbered site
 * slots and returns tooltips, and GetMemoText decides whether product.des is shown. A failure
 * partway keeps what came before, and the store is closed again afterwards.
 */
#include "settings/branding_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "archive/archive_error.h"
#include "archive/archive_store.h"
#include "settings/branding_settings.h"
#include "settings_fixtures.h"
#include "support/test_support.h"

using namespace vantor::settings;
using vantor::archive::ArchiveError;
using vantor::archive::ArchiveStore;
using vantor::test::Entries;
using vantor::test::makeJpeg;
using vantor::test::TempDir;
using vantor::test::writeSettingsArchive;

namespace {

// Fonts the loader falls back to when the keys are missing: 22 points for the subtitle and 28 for
// the title, with the colour value as given.
const FontDescription kBuiltInStyleSubtitle{"Arial", 22, 8388608, false, false, false};
const FontDescription kBuiltInStyleTitle{"Arial", 28, 8388608, false, false, false};

class Loader : public ::testing::Test {
 protected:
  std::string archivePath() const { return dir.file("demo.zip"); }
  std::string notesPath() const { return dir.file("appdata/vantor.dbf"); }

  // Writes the entries as the archive, then runs GetBranding into a fresh outcome. The fixture's
  // settings persist across calls within one test.
  BrandingOutcome branding(const Entries& entries) {
    writeSettingsArchive(archivePath(), entries);
    BrandingOutcome outcome;
    GetBranding(store, archivePath(), settings, notesPath(), outcome);
    return outcome;
  }

  TempDir dir;
  ArchiveStore store;
  BrandingSettings settings;

  // Each test starts from the default settings, so it can check which values a load replaces.
  void SetUp() override { applyDefaults(settings); }
};

}  // namespace

TEST_F(Loader, BrandingKeysFillTheSettingsAndFonts) {
  // Key names match in any letter case, as "subtitle" shows. Flags count only as the exact "YES":
  // the lower-case "yes" values stay false.
  const BrandingOutcome outcome = branding({{"branding.txt",
                                             "MainTitle=Acme Finder\r\n"
                                             "maintitle=Second Title\r\n"  // first line counts
                                             "subtitle=Find it fast\r\n"
                                             "Version=Release 7\r\n"
                                             "Copyright=(c) Acme\r\n"
                                             "FreeUrl=http://free.acme.example/\r\n"
                                             "CameraUrl=http://acme.example/video\r\n"
                                             "ExitupURL=http://acme.example/news.htm\r\n"
                                             "StartButton=http://acme.example/start\r\n"
                                             "EnableStartButton=NO\r\n"
                                             "BannerURL=http://shop.acme.example/\r\n"
                                             "EnableURLChange=YES\r\n"
                                             "StartUpPassword= s3cret \r\n"
                                             "FontName=Verdana\r\n"
                                             "FontColor=$FF\r\n"
                                             "FontSize= 12\r\n"
                                             "FontBold=YES\r\n"
                                             "FontItalic=yes\r\n"
                                             "FontUnderline=YES\r\n"
                                             "TFontName=Georgia\r\n"
                                             "TFontColor=$FF00\r\n"
                                             "TFontSize=30pt\r\n"
                                             "TFontItalic=YES\r\n"
                                             "Inside2=YES\r\n"
                                             "Inside3=yes\r\n"
                                             "PWNote3=Use your card number|PIN is 4 digits|\r\n"
                                             "Hidden4=http://acme.example/welcome\r\n"
                                             "CleanCache=YES\r\n"
                                             "CleanCacheAuto=yes\r\n"
                                             "BookID=acme\r\n"}});
  EXPECT_TRUE(outcome.brandingFound);
  EXPECT_EQ(settings.MainTitle, "Acme Finder");
  EXPECT_EQ(settings.SubTitle, "Find it fast");
  EXPECT_EQ(settings.Version, "Release 7");
  EXPECT_EQ(settings.Copyright, "(c) Acme");
  EXPECT_EQ(settings.FreeUrl, "http://free.acme.example/");
  EXPECT_EQ(settings.CameraUrl, "http://acme.example/video");
  EXPECT_EQ(settings.ExitupURL, "http://acme.example/news.htm");
  EXPECT_EQ(settings.StartButton, "http://acme.example/start");
  EXPECT_FALSE(settings.EnableStartButton);
  EXPECT_EQ(settings.BannerURL, "http://shop.acme.example/");
  EXPECT_EQ(outcome.urlButtonVisible, true);
  // The password keeps its surrounding spaces, while FontSize's leading space is accepted as a
  // number.
  EXPECT_EQ(settings.StartUpPassword, " s3cret ");
  // $FF is hexadecimal 255, and red() returns it, so red is the lowest byte. TFontSize "30pt" is
  // not a number, so the title falls back to its built-in 28.
  EXPECT_EQ(outcome.subtitleFont, (FontDescription{"Verdana", 12, 0xFF, true, false, true}));
  EXPECT_EQ(outcome.titleFont, (FontDescription{"Georgia", 28, 0xFF00, false, true, false}));
  EXPECT_EQ(outcome.subtitleFont->red(), 255);
  EXPECT_EQ(outcome.titleFont->green(), 255);
  for (int n = 1; n <= kSiteCount; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(settings.site(n).Inside, n == 2);
    // Sites are numbered from 1. Each '|' in a PWNote becomes CRLF.
    EXPECT_EQ(settings.site(n).PWNote, n == 3 ? "Use your card number\r\nPIN is 4 digits\r\n" : "");
    EXPECT_EQ(settings.site(n).Hidden, n == 4 ? "http://acme.example/welcome" : "");
  }
  EXPECT_TRUE(settings.CleanCache);
  EXPECT_FALSE(settings.CleanCacheAuto);
  // The archive holds no picture entries and no NotesDatabase key, so nothing of that kind is
  // produced.
  EXPECT_FALSE(outcome.banner || outcome.background || outcome.notesTableSeeded);
}

TEST_F(Loader, EmptyValuesKeepDefaultsAndFontsFallBack) {
  settings.StartUpPassword = "old";
  settings.site(5).PWNote = "from an earlier load";
  settings.site(5).Hidden = "http://old.example/";
  // The byte-order mark makes the first name "\xEF\xBB\xBFMainTitle", which matches nothing.
  const BrandingOutcome outcome = branding({{"branding.txt",
                                             "\xEF\xBB\xBFMainTitle=Not Read\r\n"
                                             "SubTitle=\r\nVersion=\r\nCopyright=\r\n"
                                             "FreeUrl=\r\nExitupURL=\r\nBannerURL=\r\n"
                                             "StartUpPassword=\r\nEnableURLChange=yes\r\n"}});
  const BrandingSettings expected = [] {
    BrandingSettings s;
    applyDefaults(s);
    return s;
  }();
  EXPECT_EQ(settings.MainTitle, expected.MainTitle);
  EXPECT_EQ(settings.SubTitle, "Search Engine");
  EXPECT_EQ(settings.Version, defaultVersion());
  EXPECT_EQ(settings.Copyright, expected.Copyright);
  EXPECT_EQ(settings.FreeUrl, expected.FreeUrl);
  EXPECT_EQ(settings.ExitupURL, expected.ExitupURL);
  EXPECT_EQ(settings.BannerURL, expected.BannerURL);
  // An empty StartUpPassword replaces the old one instead of keeping it.
  EXPECT_EQ(settings.StartUpPassword, "");
  // The defaults leave the start button off (see the test without branding.txt), yet loading a
  // branding.txt that has no EnableStartButton key turns it on.
  EXPECT_TRUE(settings.EnableStartButton);
  EXPECT_EQ(outcome.urlButtonVisible, false);
  EXPECT_EQ(outcome.subtitleFont, kBuiltInStyleSubtitle);
  EXPECT_EQ(outcome.titleFont, kBuiltInStyleTitle);
  // Site 5 had a note and a hidden page, and they are cleared because the file names none for it.
  EXPECT_EQ(settings.site(5).PWNote, "");
  EXPECT_EQ(settings.site(5).Hidden, "");
}

// Sizes outside 1 .. 200 points give the label its built-in size, 22 or 28.
TEST_F(Loader, FontSizeOutsideItsRangeGivesTheBuiltInSize) {
  const struct Case {
    const char* value;
    std::int32_t subtitle, title;
  } cases[] = {
      {"1", 1, 1},     {"200", 200, 200},     {"0", 22, 28},           {"-12", 22, 28},
      {"201", 22, 28}, {"$7FFFFFFF", 22, 28}, {"-2147483648", 22, 28},
  };
  for (const Case& c : cases) {
    const std::string size = c.value;
    const BrandingOutcome outcome =
        branding({{"branding.txt", "FontSize=" + size + "\r\nTFontSize=" + size + "\r\n"}});
    ASSERT_TRUE(outcome.subtitleFont && outcome.titleFont);
    EXPECT_EQ(outcome.subtitleFont->sizePoints, c.subtitle) << c.value;
    EXPECT_EQ(outcome.titleFont->sizePoints, c.title) << c.value;
  }
}

TEST_F(Loader, WithoutBrandingEntryOnlyNotesAndHiddenPagesAreCleared) {
  settings.site(1).PWNote = "note";
  settings.site(1).Hidden = "http://hidden.example/";
  // The pictures are present but are not read when branding.txt is missing.
  const BrandingOutcome outcome = branding({{"siteinfo.txt", "Site1url=http://a.example/\r\n"},
                                            {"mainbanner.jpg", makeJpeg(468, 60)},
                                            {"softart.jpg", makeJpeg(20, 20)}});
  EXPECT_FALSE(outcome.brandingFound);
  EXPECT_FALSE(outcome.subtitleFont || outcome.titleFont || outcome.urlButtonVisible);
  EXPECT_FALSE(outcome.banner || outcome.background);
  EXPECT_EQ(settings.MainTitle, "Vantor Connector Software");
  EXPECT_FALSE(settings.EnableStartButton || settings.CleanCache || settings.CleanCacheAuto);
  // Only the notes and hidden pages are cleared; the other settings keep their defaults.
  EXPECT_EQ(settings.site(1).PWNote, "");
  EXPECT_EQ(settings.site(1).Hidden, "");
  EXPECT_FALSE(store.isOpen());
}

TEST_F(Loader, NoArchivePathChangesNothing) {
  settings.site(1).PWNote = "kept";
  BrandingOutcome outcome;
  // An empty archive path skips every reader: settings stay, GetSiteInfo gives no tooltips and the
  // memo is kept as it is.
  GetBranding(store, "", settings, notesPath(), outcome);
  EXPECT_FALSE(outcome.brandingFound);
  EXPECT_EQ(settings.site(1).PWNote, "kept");
  EXPECT_FALSE(GetSiteInfo(store, "", settings).has_value());
  EXPECT_EQ(GetMemoText(store, "").action, MemoText::Action::Keep);
}

TEST_F(Loader, BannerIsTakenOnlyAt468By60AndBackgroundAtAnySize) {
  struct Size {
    int width, height;
    bool taken;
  };
  for (const Size size :
       {Size{468, 60, true}, Size{469, 60, false}, Size{468, 59, false}, Size{60, 468, false}}) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    const BrandingOutcome outcome =
        branding({{"branding.txt", "MainTitle=T\r\n"},
                  {"mainbanner.jpg", makeJpeg(size.width, size.height, 10, 200, 30)},
                  {"softart.jpg", makeJpeg(333, 77, 250, 250, 240)}});
    // Only exactly 468 by 60 is taken, so transposed or one-pixel-off sizes are refused.
    ASSERT_EQ(outcome.banner.has_value(), size.taken);
    if (size.taken) {
      // Three bytes per pixel, 468 × 60 × 3 = 84240. JPEG is lossy, so the green is checked within
      // 4.
      EXPECT_EQ(outcome.banner->pixels.size(), 468u * 60u * 3u);
      EXPECT_NEAR(outcome.banner->pixels[1], 200, 4);  // green of the first pixel
    }
    ASSERT_TRUE(outcome.background.has_value());
    EXPECT_EQ(outcome.background->width, 333);
    EXPECT_EQ(outcome.background->height, 77);
  }
}

TEST_F(Loader, BrokenPictureStopsLoadingAfterWhatCameBefore) {
  BrandingOutcome outcome;
  // The last line has no line end and is still read, as the URL button shows.
  writeSettingsArchive(archivePath(), {{"branding.txt", "CleanCache=YES\r\nEnableURLChange=YES"},
                                       {"mainbanner.jpg", makeJpeg(468, 60)},
                                       {"softart.jpg", "GIF89a not a jpeg at all"}});
  try {
    GetBranding(store, archivePath(), settings, notesPath(), outcome);
    FAIL() << "no error for a broken softart.jpg";
  } catch (const ImageError& e) {
    // The error names the failing entry in quotes.
    EXPECT_NE(std::string(e.what()).find("\"softart.jpg\""), std::string::npos) << e.what();
  }
  // CleanCache, the URL button and the banner were handled before the background picture, so they
  // remain.
  EXPECT_TRUE(settings.CleanCache);
  EXPECT_EQ(outcome.urlButtonVisible, true);
  EXPECT_TRUE(outcome.banner.has_value());
  EXPECT_FALSE(outcome.background.has_value());
  EXPECT_FALSE(store.isOpen());  // the archive is released for the next reader
}

TEST_F(Loader, NotesTableIsSeededOnlyWhenMissingAndBothEntriesExist) {
  struct Scenario {
    const char* what;
    std::string notesDatabase;
    Entries seedEntries;
    const char* existingTable;  // nullptr: no table yet
    bool seeded;
  };
  // A table is seeded only when NotesDatabase names a .dbf entry, a .dbt entry of the same stem
  // also exists (names compared in any letter case), and no local table is there yet.
  const Scenario scenarios[] = {
      {"both entries, no table",
       "jotlets.dbf",
       {{"jotlets.dbf", "TABLE"}, {"jotlets.dbt", "MEMO"}},
       nullptr,
       true},
      {"seed in a folder of the archive",
       "seed/notes.dbf",
       {{"seed/notes.dbf", "TABLE"}, {"seed/notes.dbt", "MEMO"}},
       nullptr,
       true},
      {"entry names match in any letter case",
       "JOTLETS.DBF",
       {{"jotlets.dbf", "TABLE"}, {"jotlets.dbt", "MEMO"}},
       nullptr,
       true},
      {"memo entry missing", "jotlets.dbf", {{"jotlets.dbf", "TABLE"}}, nullptr, false},
      {"table entry missing", "jotlets.dbf", {{"jotlets.dbt", "MEMO"}}, nullptr, false},
      {"table already there",
       "other.dbf",
       {{"other.dbf", "TABLE"}, {"other.dbt", "MEMO"}},
       "MY NOTES",
       false},
      {"no NotesDatabase key",
       "",
       {{"jotlets.dbf", "TABLE"}, {"jotlets.dbt", "MEMO"}},
       nullptr,
       false},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.what);
    TempDir appData;
    const std::string table = appData.file("config/vantor.dbf");  // folder not there yet
    const std::string memo = appData.file("config/vantor.dbt");
    if (s.existingTable) {
      ::mkdir(appData.file("config").c_str(), 0700);
      vantor::test::writeFile(table, s.existingTable);
    }
    Entries entries = s.seedEntries;
    entries.emplace_back("branding.txt", "NotesDatabase=" + s.notesDatabase + "\r\n");
    writeSettingsArchive(archivePath(), entries);
    BrandingOutcome outcome;
    // The local table path given decides where the seed is copied, whatever the entry in the
    // archive is called.
    GetBranding(store, archivePath(), settings, table, outcome);
    EXPECT_EQ(settings.NotesDatabase, s.notesDatabase);
    EXPECT_EQ(outcome.notesTableSeeded, s.seeded);
    if (s.seeded) {
      EXPECT_EQ(vantor::test::readFile(table), "TABLE");
      EXPECT_EQ(vantor::test::readFile(memo), "MEMO");
    } else {
      // Without seeding, no table appears and an existing table is left untouched.
      EXPECT_EQ(vantor::test::fileExists(table), s.existingTable != nullptr);
      if (s.existingTable) {
        EXPECT_EQ(vantor::test::readFile(table), s.existingTable);
      }
      EXPECT_FALSE(vantor::test::fileExists(memo));
    }
  }
}

TEST_F(Loader, SeedThatCantBeWrittenStopsLoadingAndLeavesNoTable) {
  // A plain file stands where the table's folder would have to be created, so writing the seed
  // fails.
  vantor::test::writeFile(dir.file("blocker"), "a file where the folder should be");
  writeSettingsArchive(archivePath(),
                       {{"branding.txt", "NotesDatabase=n.dbf\r\nCleanCache=YES\r\n"},
                        {"n.dbf", "TABLE"},
                        {"n.dbt", "MEMO"},
                        {"softart.jpg", makeJpeg(8, 8)}});
  BrandingOutcome outcome;
  EXPECT_THROW(GetBranding(store, archivePath(), settings, dir.file("blocker/vantor.dbf"), outcome),
               NotesSeedError);
  // Seeding runs before CleanCache and the pictures, so its failure leaves both unapplied.
  EXPECT_FALSE(settings.CleanCache);  // later steps did not run
  EXPECT_FALSE(outcome.background.has_value());
  EXPECT_FALSE(store.isOpen());
}

TEST_F(Loader, SiteInfoFillsSlotsAndTooltips) {
  // Site key names match in any letter case, and slots run up to 10.
  writeSettingsArchive(archivePath(), {{"siteinfo.txt",
                                        "Site1url=http://one.example/\r\n"
                                        "Site1text=One\r\n"
                                        "site2URL=http://two.example/\r\n"  // no name
                                        "SITE10TEXT=Ten\r\n"
                                        "Site3text=\r\n"}});
  const auto tooltips = GetSiteInfo(store, archivePath(), settings);
  ASSERT_TRUE(tooltips.has_value());
  EXPECT_EQ(settings.site(1).SiteUrl, "http://one.example/");
  EXPECT_EQ(settings.site(1).SiteText, "One");
  EXPECT_EQ(settings.site(2).SiteUrl, "http://two.example/");
  EXPECT_EQ(settings.site(10).SiteText, "Ten");
  EXPECT_EQ(settings.site(10).SiteUrl, "");
  // Tooltips are indexed from 0 while sites are numbered from 1, and a tooltip needs a non-empty
  // site name.
  EXPECT_EQ((*tooltips)[0], "Click to Connect to One site and browse/use the site");
  EXPECT_EQ((*tooltips)[1], "");  // an address without a name gives no tooltip
  EXPECT_EQ((*tooltips)[9], "Click to Connect to Ten site and browse/use the site");
  // Concatenating both checks that address and tooltip are empty with one comparison.
  for (int n = 3; n <= 9; ++n) EXPECT_EQ(settings.site(n).SiteUrl + (*tooltips)[n - 1], "");
}

TEST_F(Loader, SiteInfoClearsLoadedOnlyWhereTheAddressChanged) {
  // Every slot starts marked Loaded, so the test can see which ones are reset.
  settings.site(1).SiteUrl = "http://same.example/";
  settings.site(2).SiteUrl = "http://case.example/";
  settings.site(3).SiteUrl = "http://gone.example/";
  for (SiteSlot& slot : settings.sites) slot.Loaded = true;
  writeSettingsArchive(archivePath(), {{"siteinfo.txt",
                                        "Site1url=http://same.example/\r\n"
                                        "Site2url=http://CASE.example/\r\n"}});
  GetSiteInfo(store, archivePath(), settings);
  EXPECT_TRUE(settings.site(1).Loaded);
  // Addresses are compared with case sensitivity.
  EXPECT_FALSE(settings.site(2).Loaded);  // a change of letter case counts
  // A slot whose key is absent gets an empty address and counts as changed.
  EXPECT_FALSE(settings.site(3).Loaded);
  EXPECT_EQ(settings.site(3).SiteUrl, "");
  EXPECT_TRUE(settings.site(4).Loaded);  // empty before and after
}

TEST_F(Loader, MissingSiteInfoRaisesTheStoreErrorAndKeepsTheSlots) {
  settings.site(1).SiteUrl = "http://kept.example/";
  settings.site(1).SiteText = "Kept";
  settings.site(1).Loaded = true;
  const std::string notThere = dir.file("never-written.zip");
  // An archive without siteinfo.txt and an archive file that does not exist raise the same error
  // text.
  for (const std::string& path : {archivePath(), notThere}) {
    SCOPED_TRACE(path);
    if (path == archivePath()) writeSettingsArchive(path, {{"branding.txt", "BookID=x\r\n"}});
    try {
      GetSiteInfo(store, path, settings);
      FAIL() << "no error";
    } catch (const ArchiveError& e) {
      EXPECT_STREQ(e.what(), "zip: File \"siteinfo.txt\" not found - Native error: 00015");
    }
    // The slots stay as they were, so a failed read leaves them unchanged.
    EXPECT_EQ(settings.site(1).SiteUrl, "http://kept.example/");
    EXPECT_EQ(settings.site(1).SiteText, "Kept");
    EXPECT_TRUE(settings.site(1).Loaded);
    EXPECT_FALSE(store.isOpen());
  }
}

TEST_F(Loader, MemoTextIsShownWithItsLinesOrHidden) {
  // CRLF, a lone CR and a lone LF all become LF in the shown text.
  writeSettingsArchive(archivePath(), {{"product.des", "First line\r\nSecond\rThird\nLast\r\n"}});
  const MemoText shown = GetMemoText(store, archivePath());
  EXPECT_EQ(shown.action, MemoText::Action::Show);
  EXPECT_EQ(shown.text, "First line\nSecond\nThird\nLast\n");

  writeSettingsArchive(archivePath(), {{"branding.txt", "BookID=x\r\n"}});
  // Without product.des the memo is hidden, not kept.
  EXPECT_EQ(GetMemoText(store, archivePath()).action, MemoText::Action::Hide);
  EXPECT_FALSE(store.isOpen());
}
