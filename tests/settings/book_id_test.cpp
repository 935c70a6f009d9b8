/*
 * Tests the book id rules. bookIdProblem and checkBookId must agree on every case: only ids with
 * no separator, no NUL and no bare "." or ".." pass. readBookId takes the id from branding.txt
 * inside an archive, matching the key in either letter case, and rejects an unsafe id with a
 * BookIdError that quotes it. After any failure the store is left closed.
 */
#include "settings/book_id.h"

#include <gtest/gtest.h>

#include "archive/archive_error.h"
#include "archive/archive_store.h"
#include "settings_fixtures.h"
#include "support/test_support.h"

using namespace vantor::settings;

TEST(BookId, OnlyNamesThatStayInTheProgramFolderPass) {
  struct Case {
    std::string id;
    bool allowed;
  };
  const Case cases[] = {
      {"demo", true},
      {"", true},
      {"My Copy 2", true},
      {"...", true},
      {"..demo", true},
      {"a/b", false},
      {"/etc/x", false},
      {"../up", false},
      {"a\\b", false},
      {"..\\up", false},
      {".", false},
      {"..", false},
      {std::string("de\0mo", 5), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A case passes exactly when bookIdProblem reports nothing, and checkBookId throws exactly
    // when it does not pass.
    EXPECT_EQ(!bookIdProblem(c.id).has_value(), c.allowed);
    if (c.allowed)
      EXPECT_NO_THROW(checkBookId(c.id));
    else
      EXPECT_THROW(checkBookId(c.id), BookIdError);
  }
}

TEST(BookId, ReadFromTheArchiveAndChecked) {
  vantor::test::TempDir dir;
  const std::string path = dir.file("siteinfo.zip");
  vantor::archive::ArchiveStore store;

  vantor::test::writeSettingsArchive(path, {{"branding.txt", "MainTitle=x\r\nbookid=demo\r\n"}});
  EXPECT_EQ(readBookId(store, path), "demo");
  EXPECT_EQ(bookArchivePath("/opt/vantor", "demo"), "/opt/vantor/demo.zip");
  EXPECT_EQ(bookArchivePath("/opt/vantor", ""), "/opt/vantor/.zip");

  vantor::test::writeSettingsArchive(path, {{"branding.txt", "BookID=../../home/x/.bashrc\r\n"}});
  try {
    readBookId(store, path);
    FAIL() << "accepted";
  } catch (const BookIdError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("\"../../home/x/.bashrc\""), std::string::npos) << text;
    EXPECT_NE(text.find("BookID"), std::string::npos) << text;
  }
  EXPECT_FALSE(store.isOpen());

  vantor::test::writeSettingsArchive(path, {{"siteinfo.txt", ""}});
  // An archive without branding.txt fails with the archive's own error rather than a BookIdError.
  EXPECT_THROW(readBookId(store, path), vantor::archive::ArchiveError);
  EXPECT_FALSE(store.isOpen());
}
