/*
 * Tests the site list: reading siteinfo.txt text into SiteLinks, writing it back as twenty lines
 * in fixed order, refusing line breaks, and saving and loading through an ArchiveStore. Saving
 * must replace only the site list entry, so rawRecords cuts each entry's local ZIP record straight
 * out of the file and compares the records before and after. The archive tests also check that the
 * shared store is left closed after each call, and that a refused check or a read-only archive
 * leaves the file bytes unchanged.
 */
#include "settings/site_links.h"

#include <gtest/gtest.h>
#include <map>

#include "archive/archive_error.h"
#include "archive/archive_store.h"
#include "build_config.h"
#include "settings_fixtures.h"
#include "support/test_support.h"

using namespace vantor::settings;
using vantor::archive::ArchiveError;
using vantor::archive::ArchiveStore;
using namespace vantor::test;

namespace {

// The twenty lines for addresses "u1".."u10" and names "t1".."t10".
SiteLinks numberedLinks() {
  SiteLinks links;
  // Sites are numbered from 1, and the arrays are indexed from 0.
  for (int n = 1; n <= kSiteCount; ++n) {
    links.url[static_cast<std::size_t>(n - 1)] = "u" + std::to_string(n);
    links.text[static_cast<std::size_t>(n - 1)] = "t" + std::to_string(n);
  }
  return links;
}

// Each entry's local record (header and data) exactly as it lies in the archive file.
std::map<std::string, std::string> rawRecords(const std::string& path) {
  // The file bytes are read first; the store is opened only to list entries and their offsets.
  const std::string file = readFile(path);
  ArchiveStore store;
  store.FileName = path;
  store.OpenStore();
  std::map<std::string, std::string> records;
  for (const auto& entry : store.entries()) {
    // ZIP header fields are little-endian, so the low byte comes first.
    auto u16 = [&](std::size_t at) {
      return static_cast<std::size_t>(static_cast<unsigned char>(file.at(at)) |
                                      static_cast<unsigned char>(file.at(at + 1)) << 8);
    };
    const std::size_t local = entry.localOffset;
    // A local record is a 30-byte fixed header, the name (length at offset 26), the extra field
    // (length at 28) and then the compressed data; a 12-byte name with no extra field and 40 data
    // bytes gives 30 + 12 + 0 + 40 = 82.
    const std::size_t length = 30 + u16(local + 26) + u16(local + 28) + entry.header.compressedSize;
    records[entry.name] = file.substr(local, length);
  }
  store.CloseStore();
  return records;
}

class SiteLinksArchive : public ::testing::Test {
 protected:
  std::string path() const { return dir.file("settings.zip"); }
  TempDir dir;
  // One store is shared by the save and load calls, so each test can check it is left closed.
  ArchiveStore store;
};

}  // namespace

TEST(SiteLinks, ReadsKeysInAnyCaseAndOrder) {
  // LF, CRLF and CR all end lines, and a second '=' stays part of the text value.
  const SiteLinks links = parseSiteLinks(
      "site2TEXT=Second\nSITE1URL= http://one.example/ \r\n"
      "Site10url=http://ten.example/\rsite1url=http://ignored.example/\r\n"
      "Site1text=First=1\r\nnot a line\r\n");
  EXPECT_EQ(links.url[0], " http://one.example/ ");  // blanks kept; the first line wins
  EXPECT_EQ(links.text[0], "First=1");
  EXPECT_EQ(links.text[1], "Second");
  // Site 2 has a name but no address; a missing key reads as empty.
  EXPECT_EQ(links.url[1], "");
  EXPECT_EQ(links.url[9], "http://ten.example/");
}

TEST(SiteLinks, WritesTwentyLinesInFixedOrder) {
  SiteLinks links = numberedLinks();
  links.url[2] = "  http://three.example/  ";
  links.text[9] = "";
  std::string expected;
  for (int n = 1; n <= kSiteCount; ++n) {
    const std::string url = n == 3 ? "  http://three.example/  " : "u" + std::to_string(n);
    const std::string text = n == 10 ? "" : "t" + std::to_string(n);
    expected += "Site" + std::to_string(n) + "url=" + url + "\r\n";
    expected += "Site" + std::to_string(n) + "text=" + text + "\r\n";
  }
  EXPECT_EQ(siteLinksText(links), expected);
  // Read back, the same values come out.
  const SiteLinks again = parseSiteLinks(expected);
  EXPECT_EQ(again.url, links.url);
  EXPECT_EQ(again.text, links.text);
}

TEST(SiteLinks, LineBreaksAreRefusedNamingTheField) {
  struct Case {
    bool address;
    int site;
    const char* value;
    const char* label;
  } cases[] = {
      {true, 1, "http://a\r\nSite2url=http://b", "Link Address 1"},
      {false, 4, "name\nBookID=x", "ToolTip Text 4"},
      {false, 10, "\r", "ToolTip Text 10"},
  };
  for (const auto& c : cases) {
    SiteLinks links = numberedLinks();
    (c.address ? links.url : links.text)[static_cast<std::size_t>(c.site - 1)] = c.value;
    try {
      checkSiteLinks(links);
      ADD_FAILURE() << c.label << " was accepted";
    } catch (const SiteLinksError& e) {
      // The error carries the 1-based site number and the field kind, besides a message that
      // starts with the field's label.
      EXPECT_EQ(e.field().site, c.site);
      EXPECT_EQ(e.field().kind,
                c.address ? SiteLinkField::Kind::Address : SiteLinkField::Kind::Name);
      EXPECT_EQ(std::string(e.what()).rfind(std::string(c.label) + " holds a line break", 0), 0u)
          << e.what();
    }
  }
  // Twenty values without line breaks pass.
  EXPECT_NO_THROW(checkSiteLinks(numberedLinks()));
}

// Saving replaces siteinfo.txt and leaves every other entry's record as it was, byte for
// byte; the result opens in Info-ZIP's unzip with the settings password.
TEST_F(SiteLinksArchive, SaveReplacesOnlyTheSiteList) {
  // Entries lie before and after siteinfo.txt, so records on both sides of the replaced one are
  // checked.
  writeSettingsArchive(path(), {{"branding.txt", "BookID=demo\r\n"},
                                {"siteinfo.txt", "site1URL=old\r\n"},
                                {"product.des", std::string(3000, 'd')}});
  const auto before = rawRecords(path());
  saveSiteLinks(store, path(), numberedLinks());
  const auto after = rawRecords(path());
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after.at("branding.txt"), before.at("branding.txt"));
  EXPECT_EQ(after.at("product.des"), before.at("product.des"));

  // The external unzip prints the entry using the password, so an independent tool must read the
  // rewritten entry.
  const CommandResult unzip =
      runCommand("unzip -p -P " + shellQuote(vantor::build::kSettingsPassword) + " " +
                 shellQuote(path()) + " siteinfo.txt");
  EXPECT_EQ(unzip.exitCode, 0) << unzip.output;
  EXPECT_EQ(unzip.output, siteLinksText(numberedLinks()));

  const auto loaded = loadSiteLinks(store, path());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->url, numberedLinks().url);
  // The store is closed again after loading.
  EXPECT_FALSE(store.isOpen());
}

TEST_F(SiteLinksArchive, NothingIsWrittenWhenTheCheckOrTheArchiveRefuses) {
  writeSettingsArchive(path(), {{"siteinfo.txt", "Site1url=old\r\n"}});
  const std::string original = readFile(path());

  SiteLinks broken = numberedLinks();
  // A line break in site 7's name makes the check fail before anything is written.
  broken.text[6] = "two\nlines";
  EXPECT_THROW(saveSiteLinks(store, path(), broken), SiteLinksError);
  EXPECT_EQ(readFile(path()), original);

  // Another store has the archive open for writing: this one can only read it.
  ArchiveStore holder;
  holder.FileName = path();
  holder.OpenStore();
  try {
    saveSiteLinks(store, path(), numberedLinks());
    ADD_FAILURE() << "a read-only archive was written";
  } catch (const ArchiveError& e) {
    // The save passes on the store's read-only error rather than a SiteLinksError.
    EXPECT_EQ(e.code(), vantor::archive::kErrorReadOnly);
  }
  holder.CloseStore();
  // Even after the failure the shared store is left closed.
  EXPECT_FALSE(store.isOpen());
  EXPECT_EQ(readFile(path()), original);
}

TEST_F(SiteLinksArchive, MissingSiteListGivesTheStoresError) {
  writeSettingsArchive(path(), {{"branding.txt", "BookID=demo\r\n"}});
  try {
    // A missing siteinfo.txt surfaces as the store's not-found error rather than an empty result.
    loadSiteLinks(store, path());
    ADD_FAILURE() << "no error";
  } catch (const ArchiveError& e) {
    EXPECT_EQ(e.code(), vantor::archive::kErrorNotFound);
  }
  EXPECT_FALSE(store.isOpen());
}
