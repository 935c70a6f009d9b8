/*
 * Tests the helpers that find a ZIP archive placed after other data and copy it out.
 * HasAppendedArchive and ExtractAppendedArchive report 0 or a negative result code. CopyFileBytes
 * does the chunked copy, and FindEndRecord locates the end-of-central-directory record. The cases
 * cover a program rebased by zip -A, a plain archive, the result codes for bad inputs, records
 * patched to contradict the file, and a source that ends early. entryNames reads through
 * ArchiveStore, to show that the store opens the same program file in place.
 */
#include "archive/appended_archive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "archive/archive_store.h"
#include "platform/file_io.h"
#include "support/test_support.h"

using namespace vantor::archive;
using namespace vantor::test;

namespace {

// Lists names in the order entries() gives them; no password is set.
std::vector<std::string> entryNames(const std::string& path) {
  ArchiveStore store;
  store.FileName = path;
  store.OpenStore();
  std::vector<std::string> names;
  for (const auto& e : store.entries()) names.push_back(e.name);
  return names;
}

}  // namespace

// Copying out the archive that zip -A rebased onto a program gives back the original
// archive byte for byte, and the store reads the program in place too.
TEST(AppendedArchive, CopiesOutARebasedArchive) {
  TempDir dir;
  const std::string exe = fixture("archive/sfx-rebased.bin");
  EXPECT_EQ(HasAppendedArchive(exe), 0);
  const std::string target = dir.file("demo.zip");
  ASSERT_EQ(ExtractAppendedArchive(exe, target), 0);
  // The copy equals the archive as it was before zip -A, so extraction undoes the rebasing of its
  // offsets.
  EXPECT_EQ(readFile(target), readFile(fixture("archive/infozip-deflated.zip")));
  EXPECT_EQ(entryNames(exe),
            (std::vector<std::string>{"BRANDING.TXT", "siteinfo.txt", "product.des"}));
  EXPECT_EQ(runCommand("unzip -t -P fixture-pass " + target).exitCode, 0);
}

TEST(AppendedArchive, PlainArchiveIsCopiedUnchanged) {
  TempDir dir;
  const std::string target = dir.file("copy.zip");
  // Old content at the target shows that the copy replaces the file rather than appending to it.
  writeFile(target, "an older file that must be replaced");
  ASSERT_EQ(ExtractAppendedArchive(fixture("archive/7z-zipcrypto.zip"), target), 0);
  EXPECT_EQ(readFile(target), readFile(fixture("archive/7z-zipcrypto.zip")));
}

TEST(AppendedArchive, ResultCodes) {
  TempDir dir;
  writeFile(dir.file("program"), std::string(4000, 'p'));
  const std::string target = dir.file("out.zip");
  struct Case {
    const char* what;
    std::string source, target;
    int has, extract;
  } cases[] = {
      {"nothing appended", dir.file("program"), target, -1, -1},
      {"archive with a comment", fixture("archive/with-comment.zip"), target, -1, -1},
      {"no source path", "", target, -3, -2},
      {"missing source", dir.file("missing"), target, -3, -3},
      {"target folder missing", fixture("archive/sfx-rebased.bin"), dir.file("no/such/dir.zip"), 0,
       -4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty path and a missing file give the same -3 from HasAppendedArchive but differ on
    // extraction (-2 and -3). A plain archive, even one with a comment, counts as nothing appended
    // (-1).
    EXPECT_EQ(HasAppendedArchive(c.source), c.has);
    EXPECT_EQ(ExtractAppendedArchive(c.source, c.target), c.extract);
    // Whatever the code, no failing call may leave a target file behind.
    EXPECT_FALSE(fileExists(target));
  }
}

// Records that contradict the file stop the copy with -5 and leave no target behind.
TEST(AppendedArchive, DamagedSourceLeavesNoTarget) {
  TempDir dir;
  const std::string good = readFile(fixture("archive/sfx-rebased.bin"));
  // Assumes the end record fills the last 22 bytes, that is, the archive has no comment. Its field
  // at +16 is the central directory offset.
  const std::size_t end = good.size() - 22;
  auto patched = [&](std::size_t at, std::uint32_t value) {
    std::string b = good;
    vantor::archive::zip::set32(reinterpret_cast<unsigned char*>(b.data()) + at, value);
    return b;
  };
  // c is the central directory start the end record gives. Patches use the central header's
  // fields: +28 name length, +42 local header offset. c+46+12 skips a first record with a 12-byte
  // name and no extra field, reaching the second record.
  const std::uint32_t c =
      vantor::archive::zip::get32(reinterpret_cast<const unsigned char*>(good.data()) + end + 16);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"central directory offset past the end record",
       patched(end + 16, static_cast<std::uint32_t>(end + 100))},
      {"base past the central directory", patched(c + 42, c + 10)},
      {"name of the first central entry runs past E", patched(c + 28, 0xffff)},
      {"an entry's offset before the base", patched(c + 46 + 12 + 42, 10)},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.what);
    writeFile(dir.file("bad.bin"), cs.bytes);
    EXPECT_EQ(ExtractAppendedArchive(dir.file("bad.bin"), dir.file("out.zip")), kAppendedDamaged);
    EXPECT_FALSE(fileExists(dir.file("out.zip")));
  }
  // Only the source remains, so no temporary file survives a refused copy either.
  EXPECT_EQ(runCommand("ls -A " + dir.path()).output, "bad.bin\n");
}

TEST(AppendedArchive, CopyReadsInPiecesOf32768) {
  TempDir dir;
  std::string data(70000, '\0');
  // A varying byte pattern, so a block written twice or out of place shows up in the comparison.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  writeFile(dir.file("src"), data);
  vantor::platform::UniqueFd src(::open(dir.file("src").c_str(), O_RDONLY));
  vantor::platform::UniqueFd dst(::open(dir.file("dst").c_str(), O_WRONLY | O_CREAT, 0644));
  std::vector<std::size_t> reads;
  EXPECT_EQ(CopyFileBytes(src.get(), dst.get(), 70000, &reads), 70000u);
  // 70000 = 32768 + 32768 + 4464.
  EXPECT_EQ(reads, (std::vector<std::size_t>{32768, 32768, 4464}));
  EXPECT_EQ(readFile(dir.file("dst")), data);
  // A source that ends early stops the copy instead of waiting.
  ::lseek(src.get(), 60000, SEEK_SET);
  reads.clear();
  // After seeking to 60000, only 10000 bytes remain. The next read returns 0 and ends the copy at
  // 10000 instead of the 20000 asked.
  EXPECT_EQ(CopyFileBytes(src.get(), dst.get(), 20000, &reads), 10000u);
  EXPECT_EQ(reads, (std::vector<std::size_t>{10000, 0}));
}

TEST(AppendedArchive, FindEndRecordKeepsThePositionOnFailure) {
  vantor::platform::UniqueFd fd(::open(fixture("archive/with-comment.zip").c_str(), O_RDONLY));
  ::lseek(fd.get(), 17, SEEK_SET);
  // A failed search must leave the file position where the caller put it.
  EXPECT_EQ(FindEndRecord(fd.get()), -1);
  EXPECT_EQ(::lseek(fd.get(), 0, SEEK_CUR), 17);
  vantor::platform::UniqueFd ok(::open(fixture("archive/infozip-deflated.zip").c_str(), O_RDONLY));
  const auto size = ::lseek(ok.get(), 0, SEEK_END);
  // On success the position is left at the record's start, here size - 22 for an archive without a
  // comment.
  EXPECT_EQ(FindEndRecord(ok.get()), size - 22);
  EXPECT_EQ(::lseek(ok.get(), 0, SEEK_CUR), size - 22);
}
