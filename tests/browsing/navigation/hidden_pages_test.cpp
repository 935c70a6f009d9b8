#include "browsing/navigation/hidden_pages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include "settings/book_id.h"
#include "support/test_support.h"

using vantor::browsing::DoHiddenUrl;
using vantor::browsing::HiddenPagesError;
using vantor::browsing::hiddenRecordPath;
using vantor::test::fileExists;
using vantor::test::readFile;
using vantor::test::TempDir;
using vantor::test::writeFile;

namespace {

const std::string kBook = "demo-book";
const std::string kHidden = "http://promo.test/welcome";

std::set<std::string> folderListing(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// File modes bind root only through another user: as root, the scope runs as "nobody".
class UnprivilegedScope {
 public:
  UnprivilegedScope() {
    if (::geteuid() != 0) return;
    if (::setegid(65534) != 0) throw std::runtime_error("setegid failed");
    if (::seteuid(65534) != 0) {
      (void)::setegid(0);
      throw std::runtime_error("seteuid failed");
    }
    dropped_ = true;
  }
  ~UnprivilegedScope() {
    if (!dropped_) return;
    (void)::seteuid(0);
    (void)::setegid(0);
  }
  UnprivilegedScope(const UnprivilegedScope&) = delete;
  UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;

 private:
  bool dropped_ = false;
};

}  // namespace

TEST(HiddenPages, EachSiteShowsItsPageOnceInClickOrder) {
  TempDir dir;
  const std::string path = hiddenRecordPath(dir.path(), kBook);
  EXPECT_EQ(path, dir.path() + "/demo-book.hid");

  // A site without a hidden page never creates the file.
  EXPECT_FALSE(DoHiddenUrl(dir.path(), kBook, 4, ""));
  EXPECT_FALSE(fileExists(path));

  EXPECT_TRUE(DoHiddenUrl(dir.path(), kBook, 2, kHidden));
  EXPECT_EQ(readFile(path), "Hidden3=TRUE\r\n");
  EXPECT_FALSE(DoHiddenUrl(dir.path(), kBook, 2, kHidden));

  EXPECT_TRUE(DoHiddenUrl(dir.path(), kBook, 9, kHidden));
  EXPECT_TRUE(DoHiddenUrl(dir.path(), kBook, 0, kHidden));
  EXPECT_FALSE(DoHiddenUrl(dir.path(), kBook, 9, kHidden));
  EXPECT_EQ(readFile(path), "Hidden3=TRUE\r\nHidden10=TRUE\r\nHidden1=TRUE\r\n");
  EXPECT_EQ(folderListing(dir.path()), std::set<std::string>{"demo-book.hid"});

  // Another copy of the program keeps its own record; an empty BookID gives ".hid".
  EXPECT_TRUE(DoHiddenUrl(dir.path(), "other", 2, kHidden));
  EXPECT_TRUE(DoHiddenUrl(dir.path(), "", 2, kHidden));
  EXPECT_EQ(readFile(dir.file(".hid")), "Hidden3=TRUE\r\n");
}

TEST(HiddenPages, RecordFilesEditedByHand) {
  struct Case {
    const char* what;
    std::string before;
    bool shows;         // for site 3
    std::string after;  // the file after the click
  };
  const Case cases[] = {
      {"name in lower case counts", "hidden3=TRUE\n", false, "hidden3=TRUE\n"},
      {"value in lower case does not", "Hidden3=true\r\n", true,
       "Hidden3=true\r\nHidden3=TRUE\r\n"},
      {"the first matching line decides", "HIDDEN3=no\r\nHidden3=TRUE\r\n", true,
       "HIDDEN3=no\r\nHidden3=TRUE\r\nHidden3=TRUE\r\n"},
      {"blank after the value", "Hidden3=TRUE \r\n", true, "Hidden3=TRUE \r\nHidden3=TRUE\r\n"},
      {"blank in the name", "Hidden3 =TRUE\r\n", true, "Hidden3 =TRUE\r\nHidden3=TRUE\r\n"},
      {"another site's line", "Hidden30=TRUE\r\nHidden13=TRUE\r\n", true,
       "Hidden30=TRUE\r\nHidden13=TRUE\r\nHidden3=TRUE\r\n"},
      {"empty file", "", true, "Hidden3=TRUE\r\n"},
      // Other lines keep their bytes; every line written ends in CR LF.
      {"other lines kept", "; made by hand\r\nfoo\rHidden1=TRUE\nkey=a=b\r\n\r\n \t\xA9 \r\nlast",
       true,
       "; made by hand\r\nfoo\r\nHidden1=TRUE\r\nkey=a=b\r\n\r\n \t\xA9 "
       "\r\nlast\r\nHidden3=TRUE\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = hiddenRecordPath(dir.path(), kBook);
    writeFile(path, c.before);
    EXPECT_EQ(DoHiddenUrl(dir.path(), kBook, 2, kHidden), c.shows);
    EXPECT_EQ(readFile(path), c.after);
  }

  // While the first line for site 3 says "true", every click shows the page again.
  TempDir dir;
  const std::string path = hiddenRecordPath(dir.path(), kBook);
  writeFile(path, "Hidden3=true\r\n");
  for (int click = 0; click < 3; ++click) EXPECT_TRUE(DoHiddenUrl(dir.path(), kBook, 2, kHidden));
  EXPECT_EQ(readFile(path), "Hidden3=true\r\nHidden3=TRUE\r\nHidden3=TRUE\r\nHidden3=TRUE\r\n");
}

TEST(HiddenPages, FileThatCantBeWrittenOrReadIsReportedAndKept) {
  TempDir dir;
  const std::string folder = dir.file("program");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string path = hiddenRecordPath(folder, kBook);
  const std::string before = "Other=1\r\nHidden1=TRUE\r\n";
  writeFile(path, before);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

  auto expectError = [&](int siteIndex, const std::string& start) {
    try {
      UnprivilegedScope unprivileged;
      DoHiddenUrl(folder, kBook, siteIndex, kHidden);
      ADD_FAILURE() << "no error for site " << siteIndex + 1;
    } catch (const HiddenPagesError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(start + " file \"" + path + "\". ", 0), 0u) << e.what();
    }
  };
  // A read-only program folder: a page already shown still reads, a new one can't be noted.
  {
    UnprivilegedScope unprivileged;
    EXPECT_FALSE(DoHiddenUrl(folder, kBook, 0, kHidden));
  }
  expectError(2, "Cannot create");
  EXPECT_EQ(readFile(path), before);
  EXPECT_EQ(folderListing(folder), std::set<std::string>{"demo-book.hid"});

  // A record file nobody may read.
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  expectError(0, "Cannot open");
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  EXPECT_EQ(readFile(path), before);
  EXPECT_EQ(folderListing(folder), std::set<std::string>{"demo-book.hid"});
}

TEST(HiddenPages, BookIdThatLeavesTheFolderIsRefused) {
  TempDir dir;
  const std::string folder = dir.file("program");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  EXPECT_THROW(DoHiddenUrl(folder, "../escape", 0, kHidden), vantor::settings::BookIdError);
  EXPECT_THROW(DoHiddenUrl(folder, kBook, 10, kHidden), std::invalid_argument);
  EXPECT_EQ(folderListing(dir.path()), std::set<std::string>{"program"});
  EXPECT_TRUE(folderListing(folder).empty());
}
