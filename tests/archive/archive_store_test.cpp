/*
 * Tests ArchiveStore end to end. Each test sets FileName and optionally Password, calls OpenStore,
 * then reads or writes entries and checks the bytes on disk, the verdict of external tools (unzip,
 * python3 zipfile) or the ArchiveError code thrown. writeArchive, readEntry and errorCodeOf wrap
 * the open, use and close sequence, and turn a thrown ArchiveError into its numeric code. The
 * cases cover header fields, interoperability, empty archives, entry replacement, password
 * prompting, the second-writer lock, the 4 GiB limit, atomic replacement, damaged input, archives
 * after other data, and wildcard name matching.
 */
#include "archive/archive_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "archive/archive_error.h"
#include "archive/zip_crypto.h"
#include "archive/zip_format.h"
#include "archive/zip_headers.h"
#include "support/test_support.h"

using namespace vantor::archive;
using namespace vantor::test;

namespace {

// The same password the fixture archives open with, which ReadsArchivesOfOtherTools and the unzip
// checks rely on.
const std::string kPassword = "fixture-pass";

// Writes entries into a new archive at `path` and closes it.
void writeArchive(const std::string& path,
                  const std::vector<std::pair<std::string, std::string>>& entries,
                  const std::string& password = kPassword) {
  // An existing file at path is opened and updated, not recreated: earlier entries stay, as
  // ReplacingAnEntryKeepsTheOthersByteForByte shows.
  ArchiveStore store;
  store.FileName = path;
  store.Password = password;
  store.OpenStore();
  for (const auto& [name, content] : entries) store.WriteEntryText(name, content);
  store.CloseStore();
}

std::string readEntry(const std::string& path, const std::string& name,
                      const std::string& password = kPassword) {
  ArchiveStore store;
  store.FileName = path;
  store.Password = password;
  store.OpenStore();
  // Throws ArchiveError when the entry is missing or unreadable; callers use errorCodeOf to
  // compare codes.
  return store.ReadEntryText(name);
}

// Returns 0 when the action completes, so 0 means success. Exceptions other than ArchiveError pass
// through to the test.
int errorCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ArchiveError& e) {
    return e.code();
  }
  return 0;
}

}  // namespace

TEST(ArchiveStore, WritesTheEntryFieldsToolsExpect) {
  // Run once with the password and once with an empty one, which writes the entry unencrypted;
  // flag bit 0 is the ZIP encryption bit.
  for (const std::string& password : {kPassword, std::string()}) {
    TempDir dir;
    const std::string path = dir.file("a.zip");
    writeArchive(path, {{"branding.txt", "BookID=demo\r\nMainTitle=Caf\xE9\r\n"}}, password);
    const FirstEntryHeaders h = firstEntryHeaders(readFile(path));
    const std::uint16_t flags = password.empty() ? 0 : 1;
    // 20 is ZIP version 2.0 in both the made-by and the needed fields; method 8 is deflate.
    EXPECT_EQ(h.central.versionMadeBy, 20);
    EXPECT_EQ(h.central.versionNeeded, 20);
    EXPECT_EQ(h.local.versionNeeded, 20);
    EXPECT_EQ(h.central.flags, flags);
    EXPECT_EQ(h.local.flags, flags);
    EXPECT_EQ(h.central.method, 8);
    // Zeroed times and dates make the output independent of the clock.
    EXPECT_EQ(h.central.time | h.central.date | h.local.time | h.local.date, 0);
    // 32 is the DOS archive attribute bit, with no other attributes set.
    EXPECT_EQ(h.central.externalAttributes, 32u);
    EXPECT_EQ(h.central.internalAttributes, 0);
    EXPECT_EQ(h.central.extraLength + h.central.commentLength + h.local.extraLength, 0);
    // The local header carries the CRC and sizes itself, matching the central record, rather than
    // leaving them to a data descriptor.
    EXPECT_EQ(h.local.crc32, h.central.crc32);
    EXPECT_EQ(h.local.compressedSize, h.central.compressedSize);
    // The first entry starts at byte 0, so nothing is written before it.
    EXPECT_EQ(h.central.localHeaderOffset, 0u);
  }
}

// What the store writes must open in the real tools with the password.
TEST(ArchiveStore, ArchivesOpenInInfoZipAndPython) {
  TempDir dir;
  const std::string path = dir.file("settings.zip");
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\r\n";
  // A large multi-line entry next to an empty one and a name with a non-ASCII byte, so size, empty
  // data and name encoding are each checked.
  writeArchive(path, {{"branding.txt", "BookID=demo\r\n"},
                      {"empty.txt", ""},
                      {"product.des", big},
                      {"caf\xE9.txt", "accent"}});

  CommandResult unzip = runCommand("unzip -t -P " + shellQuote(kPassword) + " " + shellQuote(path));
  EXPECT_EQ(unzip.exitCode, 0) << unzip.output;
  // unzip -t decrypts and verifies every entry's CRC.
  EXPECT_NE(unzip.output.find("No errors detected"), std::string::npos) << unzip.output;

  // zipfile decodes names that lack the UTF-8 flag as CP437; re-encoding them and decoding as
  // CP850 shows the name in the code page the store writes, printed as UTF-8.
  const std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "z.setpassword(sys.argv[2].encode())\n"
      "for i in z.infolist(): print(i.filename.encode('cp437').decode('cp850'), len(z.read(i)), "
      "z.read(i)[:6].decode('latin-1'))\n";
  writeFile(dir.file("check.py"), script);
  CommandResult py =
      runCommand("python3 " + dir.file("check.py") + " " + shellQuote(path) + " " + kPassword);
  ASSERT_EQ(py.exitCode, 0) << py.output;
  // Each line shows the name, the full decompressed length and the first six bytes of content.
  EXPECT_EQ(py.output, "branding.txt 13 BookID\nempty.txt 0 \nproduct.des " +
                           std::to_string(big.size()) + " line 0\ncaf\xC3\xA9.txt 6 accent\n");
}

// Archives from other writers: Info-ZIP (data descriptors, stored entries, a comment longer
// than the end record's usual neighbourhood) and 7-Zip.
TEST(ArchiveStore, ReadsArchivesOfOtherTools) {
  TempDir dir;
  const std::string longComment = dir.file("long-comment.zip");
  // zip -z reads the new comment from stdin: 10000 'c' bytes, placing the end record that far
  // before the file's end.
  ASSERT_EQ(runCommand("cp " + fixture("archive/infozip-deflated.zip") + " " + longComment +
                       " && head -c 10000 /dev/zero | tr '\\0' c | zip -q -z " + longComment)
                .exitCode,
            0);
  for (const std::string& file :
       {fixture("archive/infozip-deflated.zip"), fixture("archive/infozip-stored.zip"),
        fixture("archive/7z-zipcrypto.zip"), fixture("archive/sfx-rebased.bin"), longComment}) {
    SCOPED_TRACE(file);
    ArchiveStore store;
    store.FileName = file;
    store.Password = kPassword;
    store.OpenStore();
    EXPECT_TRUE(store.HasEntry("branding.txt"));
    EXPECT_TRUE(store.HasEntry("SITEINFO.TXT"));
    // Lookups ignore case and accept * and ? wildcards, so one pattern can stand for an entry.
    EXPECT_TRUE(store.HasEntry("site*.t?t"));
    EXPECT_FALSE(store.HasEntry("missing.txt"));
    // Reads resolve names the same case-insensitive way.
    EXPECT_EQ(store.ReadEntryText("Branding.Txt"), "BookID=demo\r\nMainTitle=Fixture Title\r\n");
    EXPECT_EQ(store.ReadEntryText("siteinfo.txt"),
              "Site1url=http://127.0.0.1/\r\nSite1text=Local\r\n");
  }
}

TEST(ArchiveStore, NewArchiveClosedAtOnceIsAnEmptyArchive) {
  TempDir dir;
  const std::string path = dir.file("new.zip");
  ArchiveStore store;
  store.FileName = path;
  store.OpenStore();
  // OpenStore creates the file at once, before anything is written.
  EXPECT_TRUE(fileExists(path));
  store.CloseStore();
  const std::string bytes = readFile(path);
  ASSERT_EQ(bytes.size(), 22u);
  // The bytes are the end record's four-byte signature followed by zero counts, sizes and offsets:
  // an empty archive is just that record.
  EXPECT_EQ(bytes, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  CommandResult py = runCommand(
      "python3 -c 'import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).namelist())' " + path);
  EXPECT_EQ(py.output, "[]\n");
}

TEST(ArchiveStore, FileWithoutEndRecordHasNoEntries) {
  TempDir dir;
  const std::string path = dir.file("plain.bin");
  writeFile(path, std::string(1000, 'x'));
  ArchiveStore store;
  store.FileName = path;
  store.OpenStore();
  // A file with no end record opens as an empty archive rather than failing; only a read then
  // reports the entry as not found.
  EXPECT_TRUE(store.entries().empty());
  try {
    store.ReadEntryText("branding.txt");
    FAIL();
  } catch (const ArchiveError& e) {
    EXPECT_STREQ(e.what(), "zip: File \"branding.txt\" not found - Native error: 00015");
  }
}

TEST(ArchiveStore, ReplacingAnEntryKeepsTheOthersByteForByte) {
  TempDir dir;
  const std::string path = dir.file("s.zip");
  writeArchive(path, {{"branding.txt", "a"}, {"siteinfo.txt", "old"}, {"product.des", "p"}});
  ArchiveStore before;
  before.FileName = path;
  before.OpenStore();
  // Copied before CloseStore so the old records can be compared after the update.
  auto oldEntries = before.entries();
  before.CloseStore();
  const std::string oldBytes = readFile(path);

  // The name differs only in case, so it replaces siteinfo.txt instead of adding a fourth entry.
  writeArchive(path, {{"SITEINFO.TXT", "new content"}});

  ArchiveStore after;
  after.FileName = path;
  after.Password = kPassword;
  after.OpenStore();
  ASSERT_EQ(after.entries().size(), 3u);
  EXPECT_EQ(after.ReadEntryText("siteinfo.txt"), "new content");
  // The other entries' stored bytes, random encryption header included, did not change.
  const std::string newBytes = readFile(path);
  auto storedBytes = [](const std::string& bytes, const ArchiveEntry& e) {
    // A local header is 30 fixed bytes plus the name plus the compressed data; the first test
    // checks that the store writes no local extra field.
    return bytes.substr(e.localOffset, 30 + e.header.nameLength + e.header.compressedSize);
  };
  // Entries 0 and 2 are the untouched ones, so the update also keeps the entries' order.
  for (std::size_t i : {0u, 2u}) {
    // substr(46) skips the fixed part of the central record, which holds the local header offset
    // that moves when the replaced entry changes size. The name and everything after it must be
    // identical.
    EXPECT_EQ(after.entries()[i].centralRecord.substr(46), oldEntries[i].centralRecord.substr(46));
    EXPECT_EQ(storedBytes(newBytes, after.entries()[i]), storedBytes(oldBytes, oldEntries[i]));
  }
  EXPECT_EQ(after.ReadEntryText("branding.txt"), "a");
  EXPECT_EQ(after.ReadEntryText("product.des"), "p");
}

TEST(ArchiveStore, PasswordRules) {
  TempDir dir;
  const std::string path = dir.file("p.zip");
  // Two updates of one archive leave one unencrypted entry and one encrypted entry.
  writeArchive(path, {{"plain.txt", "open"}}, "");
  writeArchive(path, {{"secret.txt", "hidden"}}, kPassword);

  // An unencrypted entry reads whatever the password.
  EXPECT_EQ(readEntry(path, "plain.txt", "anything"), "open");

  // A wrong password asks; Cancel skips the entry without an error.
  ArchiveStore store;
  store.FileName = path;
  store.Password = "wrong";
  std::vector<std::string> asked;
  // Returning nullopt stands for Cancel.
  store.passwordPrompt = [&](const std::string& entry) -> std::optional<std::string> {
    asked.push_back(entry);
    return std::nullopt;
  };
  store.OpenStore();
  std::string out = "keep";
  // ReadEntry reports the skip by returning false and leaves out untouched.
  EXPECT_FALSE(store.ReadEntry("secret.txt", out));
  EXPECT_EQ(out, "keep");
  EXPECT_EQ(asked, std::vector<std::string>{"secret.txt"});

  // The prompt repeats until the typed password opens the entry, which then sticks.
  std::vector<std::string> answers = {"still wrong", kPassword};
  store.passwordPrompt = [&](const std::string&) -> std::optional<std::string> {
    std::string a = answers.front();
    answers.erase(answers.begin());
    return a;
  };
  EXPECT_EQ(store.ReadEntryText("secret.txt"), "hidden");
  // The answer that worked replaces Password, so later reads need no prompt.
  EXPECT_EQ(store.Password, kPassword);
}

// One wrong password in 256 passes the one-byte header check; the content check then
// fails. Such a password must be asked again like any wrong one, not read as damage.
TEST(ArchiveStore, WrongPasswordThatPassesTheHeaderCheckIsAskedAgain) {
  TempDir dir;
  const std::string path = dir.file("p.zip");
  writeArchive(path, {{"secret.txt", std::string(200, 's')}});
  ArchiveStore store;
  store.FileName = path;
  store.OpenStore();
  const ArchiveEntry& entry = store.entries().at(0);
  const std::string bytes = readFile(path);
  // The encryption header follows the 30-byte local header and the name.
  const std::string header =
      bytes.substr(entry.localOffset + 30 + entry.header.nameLength, kEncryptionHeaderSize);
  // The last decrypted header byte must equal the CRC's high byte; that single byte is the header
  // check.
  const auto check = static_cast<unsigned char>(entry.header.crc32 >> 24);
  std::string lucky;
  // Tries wrong0, wrong1 and so on until one passes the header check, which takes a few hundred
  // tries on average.
  for (int i = 0; lucky.empty(); ++i) {
    const std::string candidate = "wrong" + std::to_string(i);
    std::string h = header;
    ZipCipher(candidate).decrypt(reinterpret_cast<unsigned char*>(h.data()), h.size());
    if (static_cast<unsigned char>(h.back()) == check) lucky = candidate;
  }

  struct Case {
    std::vector<std::string> answers;  // what the prompt gives, in turn; nothing = Cancel
    bool reads;
    bool damage;
  };
  for (const Case& c :
       {Case{{kPassword}, true, false}, Case{{}, false, true}, Case{{lucky}, false, true}}) {
    SCOPED_TRACE(testing::PrintToString(c.answers));
    // Every case starts from lucky, so each read first passes the header check and then fails on
    // the content.
    store.Password = lucky;
    std::vector<std::string> answers = c.answers;
    store.passwordPrompt = [&](const std::string&) -> std::optional<std::string> {
      if (answers.empty()) return std::nullopt;
      std::string a = answers.front();
      answers.erase(answers.begin());
      return a;
    };
    std::string out = "keep";
    if (c.damage) {
      // Cancel, or the same password again, leaves the documented damage error.
      EXPECT_EQ(errorCodeOf([&] { store.ReadEntry("secret.txt", out); }), 8);
      EXPECT_EQ(out, "keep");
    } else {
      EXPECT_TRUE(store.ReadEntry("secret.txt", out));
      // ReadEntry appends to out rather than replacing it.
      EXPECT_EQ(out, "keep" + std::string(200, 's'));
    }
  }
}

TEST(ArchiveStore, SecondWriterGetsReadOnlyAndCannotWrite) {
  TempDir dir;
  const std::string path = dir.file("s.zip");
  writeArchive(path, {{"a.txt", "1"}});
  ArchiveStore first, second;
  first.FileName = second.FileName = path;
  first.OpenStore();
  // The two stores share one process, yet the second still finds the lock taken and opens read
  // only.
  second.OpenStore();
  EXPECT_FALSE(first.isReadOnly());
  EXPECT_TRUE(second.isReadOnly());
  try {
    second.WriteEntryText("b.txt", "2");
    FAIL();
  } catch (const ArchiveError& e) {
    EXPECT_STREQ(e.what(), "zip: File is open in read-only mode - Native error: 00032");
  }
  // The first still writes, and the lock follows the archive to its new file.
  first.WriteEntryText("b.txt", "2");
  ArchiveStore third;
  third.FileName = path;
  third.OpenStore();
  EXPECT_TRUE(third.isReadOnly());
  EXPECT_EQ(third.entries().size(), 2u);
}

TEST(ArchiveStore, WriteIsVisibleBeforeCloseAndKeepsPermissions) {
  TempDir dir;
  const std::string path = dir.file("s.zip");
  writeArchive(path, {{"a.txt", "1"}});
  ::chmod(path.c_str(), 0640);
  ArchiveStore store;
  store.FileName = path;
  store.Password = kPassword;
  store.OpenStore();
  store.WriteEntryText("b.txt", "2");
  EXPECT_EQ(runCommand("unzip -p -P " + kPassword + " " + path + " b.txt").output, "2");
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ArchiveStore, EntryOfFourGibibytesIsRefused) {
  const std::size_t size = 0x100000000ull;
  // MAP_NORESERVE maps 2^32 zero bytes without committing memory, one byte past what a 32-bit size
  // field can hold.
  void* huge = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(huge, MAP_FAILED);
  TempDir dir;
  ArchiveStore store;
  store.FileName = dir.file("big.zip");
  store.OpenStore();
  try {
    store.WriteEntry("huge.bin", std::string_view(static_cast<const char*>(huge), size));
    FAIL();
  } catch (const ArchiveError& e) {
    EXPECT_STREQ(
        e.what(),
        "zip: Cannot compress file 'huge.bin'. Zip64 mode is not enabled - Native error: 00041");
  }
  ::munmap(huge, size);
}

// A failure or a crash between writing the new archive and putting it in place leaves the
// old archive as it was.
TEST(ArchiveStore, InterruptedWriteLeavesTheOldArchive) {
  TempDir dir;
  const std::string path = dir.file("s.zip");
  writeArchive(path, {{"a.txt", "1"}});
  const std::string before = readFile(path);
  // The hook runs just before the finished temporary file is renamed over the path, and it stays
  // set for every later write until reset.
  auto& hook = vantor::platform::AtomicFile::beforeRenameHook();

  hook = [](const std::string&) { throw std::runtime_error("injected failure"); };
  // A failure in the hook is reported as kErrorCannotWrite.
  EXPECT_EQ(errorCodeOf([&] { writeArchive(path, {{"b.txt", "2"}}); }), kErrorCannotWrite);
  EXPECT_EQ(readFile(path), before);

  pid_t child = ::fork();
  // The child exits at the hook with status 7, as a crash would at that point, so the parent can
  // check that the old file survived.
  if (child == 0) {
    hook = [](const std::string&) { ::_exit(7); };
    writeArchive(path, {{"b.txt", "2"}});
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Reset so later tests rename normally.
  hook = nullptr;
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(readFile(path), before);
  EXPECT_EQ(readEntry(path, "a.txt"), "1");
}

// Damaged and hostile archives give the store's errors, never a crash or a huge allocation.
TEST(ArchiveStore, DamagedArchivesGiveTheDocumentedErrors) {
  TempDir dir;
  const std::string good = dir.file("good.zip");
  writeArchive(good, {{"a.txt", std::string(300, 'a')}, {"b.txt", "bbbb"}});
  const std::string bytes = readFile(good);
  const auto entries = [&] {
    ArchiveStore s;
    s.FileName = good;
    s.OpenStore();
    return s.entries();
  }();
  // Start of the first central record: before the 22-byte end record sit both central records,
  // assuming no archive comment.
  const std::size_t firstCentral =
      bytes.size() - 22 - entries[0].centralRecord.size() - entries[1].centralRecord.size();

  // Offsets follow the ZIP central header: +16 CRC, +20 compressed size, +24 uncompressed size,
  // +28 name length, +42 local header offset. bytes.size()-10 and -6 are the end record's
  // directory size and offset.
  auto patched = [&](std::size_t at, std::uint32_t value) {
    std::string b = bytes;
    vantor::archive::zip::set32(reinterpret_cast<unsigned char*>(b.data()) + at, value);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
    int expected;  // error code reading a.txt; 15 when the directory became unreadable
  } cases[] = {
      {"local header offset past the end", patched(firstCentral + 42, 0x7fffffff), kErrorDataCheck},
      {"declared size of 4 GiB", patched(firstCentral + 24, 0xffffffff), kErrorDataCheck},
      {"declared size too large", patched(firstCentral + 24, 0x7fffffff), kErrorDataCheck},
      {"compressed size past the end", patched(firstCentral + 20, 0x7ffffff0), kErrorDataCheck},
      {"wrong CRC", patched(firstCentral + 16, 0x12345678), kErrorNotFound /* see below */},
      // As other readers do, a directory offset that misses is compensated by the directory's
      // place right before the end record.
      {"central directory offset wrong", patched(bytes.size() - 6, 0x7fffff00), 0},
      {"central entry runs past the end record", patched(bytes.size() - 10, 0x7fffff00),
       kErrorNotFound},
      {"name length runs past the directory", patched(firstCentral + 28, 0xfff0), kErrorNotFound},
  };
  // A wrong CRC also breaks the password check byte, so the store asks (and the default
  // prompt cancels); with no password the CRC check itself fails.
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("bad.zip");
    writeFile(path, c.bytes);
    ArchiveStore store;
    store.FileName = path;
    store.Password = kPassword;
    store.OpenStore();
    // This case is judged by ReadEntry returning false after the default prompt cancels, not by an
    // error code.
    if (std::string(c.what) == "wrong CRC") {
      std::string out;
      EXPECT_FALSE(store.ReadEntry("a.txt", out));
      continue;
    }
    EXPECT_EQ(errorCodeOf([&] { store.ReadEntryText("a.txt"); }), c.expected);
  }

  // Without encryption a bad CRC is the data error.
  writeArchive(dir.file("plain.zip"), {{"a.txt", "abc"}}, "");
  std::string plain = readFile(dir.file("plain.zip"));
  // Flips one CRC bit in the only central record. Counting back from the end: 22 for the end
  // record, 46 for the fixed header and 5 for the name "a.txt"; then +16 reaches the CRC.
  plain[plain.size() - 22 - 46 - 5 + 16] ^= 1;
  writeFile(dir.file("plain.zip"), plain);
  EXPECT_EQ(errorCodeOf([&] { readEntry(dir.file("plain.zip"), "a.txt", ""); }), kErrorDataCheck);

  // Truncated anywhere: either the entry is still found whole, or one of the two errors.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    const std::string path = dir.file("cut.zip");
    writeFile(path, bytes.substr(0, length));
    int code = errorCodeOf([&] { readEntry(path, "b.txt"); });
    EXPECT_TRUE(code == kErrorNotFound || code == kErrorDataCheck || code == 0)
        << length << " " << code;
  }
}

TEST(ArchiveStore, ArchiveAfterOtherDataReadsWithEitherOffsets) {
  TempDir dir;
  const std::string zipPath = dir.file("s.zip");
  writeArchive(zipPath, {{"branding.txt", "BookID=x\r\n"}, {"empty.txt", ""}});
  // Offsets counted from the archive's start: the archive just appended.
  const std::string exe = dir.file("program");
  // 12345 filler bytes before an unchanged archive, whose offsets still count from its own start.
  writeFile(exe, std::string(12345, '\x7f') + readFile(zipPath));
  EXPECT_EQ(readEntry(exe, "branding.txt"), "BookID=x\r\n");
  // Offsets counted from the file's start: rebased by Info-ZIP.
  ASSERT_EQ(runCommand("zip -q -A " + exe).exitCode, 0);
  EXPECT_EQ(readEntry(exe, "BRANDING.TXT"), "BookID=x\r\n");
  ArchiveStore store;
  store.FileName = exe;
  store.OpenStore();
  ASSERT_EQ(store.entries().size(), 2u);
  // Writing to such a file keeps what precedes the archive.
  store.Password = kPassword;
  store.WriteEntryText("new.txt", "n");
  // The 12345 bytes before the archive survive the rewrite unchanged.
  EXPECT_EQ(readFile(exe).substr(0, 12345), std::string(12345, '\x7f'));
  EXPECT_EQ(runCommand("unzip -t -P " + kPassword + " " + exe).exitCode, 0);
}

TEST(EntryNameMatches, WildcardsAndCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"branding.txt", "BRANDING.TXT", true},
      {"*.dbf", "notes.DBF", true},
      {"*.dbf", "notes.dbt", false},
      {"site?.txt", "site1.txt", true},
      {"site?.txt", "site10.txt", false},
      {"*", "", true},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"\xC9", "\xE9", false},
  };
  // Case folding covers ASCII only, so the two non-ASCII bytes in the last case do not match each
  // other.
  for (const auto& c : cases)
    EXPECT_EQ(entryNameMatches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}
