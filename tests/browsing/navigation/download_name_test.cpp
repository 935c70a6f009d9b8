#include "browsing/navigation/download_name.h"

#include <gtest/gtest.h>

#include <string>

using vantor::browsing::kMaxDownloadNameLength;
using vantor::browsing::safeDownloadName;

TEST(SafeDownloadName, OnlyAPlainNameInTheDownloadFolder) {
  struct Case {
    const char* what;
    std::string suggested;
    std::string expected;
  };
  const Case cases[] = {
      {"plain name", "march.pdf", "march.pdf"},
      {"name with blanks and letters beyond ASCII", "Kontoauszug M\xC3\xA4rz 2026.pdf",
       "Kontoauszug M\xC3\xA4rz 2026.pdf"},
      {"relative path up", "../.config/autostart/update.desktop", "update.desktop"},
      {"dot-dot into a dot file", "../../.bashrc", "bashrc"},
      {"absolute path", "/etc/cron.d/job", "job"},
      {"backslashes separate too", "..\\..\\evil.sh", "evil.sh"},
      {"mixed separators", "a/b\\c/d.txt", "d.txt"},
      {"path ending in a separator", "folder/", "download"},
      {"leading dots", "...hidden", "hidden"},
      {"only dots", "..", "download"},
      {"empty", "", "download"},
      {"escape sequence in the name", "report\x1B[31m.pdf", "report[31m.pdf"},
      {"newline, tab, NUL and DEL", std::string("a\nb\tc\0d\x7F.txt", 12), "abcd.txt"},
      {"C1 control",
       "a\xC2\x85"
       "b.txt",
       "ab.txt"},
      {"right-to-left override",
       "invoice\xE2\x80\xAE"
       "fdp.sh",
       "invoicefdp.sh"},
      {"bidirectional isolate",
       "a\xE2\x81\xA6"
       "b.txt",
       "ab.txt"},
      {"controls before a leading dot", "\x01.profile", "profile"},
      {"blanks around", "  . name.txt  ", "name.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(safeDownloadName(c.suggested), c.expected) << c.what;
}

TEST(SafeDownloadName, LongNamesKeepTheirExtension) {
  const std::string longStem(430, 'a');
  EXPECT_EQ(safeDownloadName(longStem + ".pdf"),
            std::string(kMaxDownloadNameLength - 4, 'a') + ".pdf");
  EXPECT_EQ(safeDownloadName(longStem), std::string(kMaxDownloadNameLength, 'a'));
  // An "extension" as long as a name is no extension: cut like the rest.
  EXPECT_EQ(safeDownloadName("a." + longStem), "a." + std::string(kMaxDownloadNameLength - 2, 'a'));
  // Two-byte letters are never cut in half.
  std::string umlauts;
  for (int i = 0; i < 150; ++i) umlauts += "\xC3\xBC";
  const std::string cut = safeDownloadName(umlauts + ".html");
  EXPECT_EQ(cut.size(), kMaxDownloadNameLength - 1);
  EXPECT_EQ(cut.substr(cut.size() - 7), "\xC3\xBC.html");
}
