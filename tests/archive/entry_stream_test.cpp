// Reading entries piece by piece (ArchiveStore::streamEntry), and opening for reading only.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <stdexcept>

#include "archive/archive_error.h"
#include "archive/archive_store.h"
#include "archive/zip_crypto.h"
#include "archive/zip_format.h"
#include "support/test_support.h"

using namespace vantor::archive;
using namespace vantor::test;

namespace {

const std::string kPassword = "fixture-pass";

void writeArchive(const std::string& path,
                  const std::vector<std::pair<std::string, std::string>>& entries,
                  const std::string& password = kPassword) {
  ArchiveStore store;
  store.FileName = path;
  store.Password = password;
  store.OpenStore();
  for (const auto& [name, content] : entries) store.WriteEntryText(name, content);
  store.CloseStore();
}

// Bytes that deflate hardly shrinks, so the stored data is about as large as the content.
std::string noise(std::size_t size) {
  std::mt19937 rng(7);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

struct Streamed {
  std::string content;
  std::vector<std::size_t> pieces;
  bool read = false;
  int error = 0;  // the ArchiveError's code, 0 when none
};

Streamed stream(ArchiveStore& store, const std::string& name) {
  Streamed s;
  try {
    s.read = store.streamEntry(name, [&](const char* data, std::size_t size) {
      s.content.append(data, size);
      s.pieces.push_back(size);
    });
  } catch (const ArchiveError& e) {
    s.error = e.code();
  }
  return s;
}

Streamed streamFile(const std::string& path, const std::string& name,
                    const std::string& password = kPassword) {
  ArchiveStore store;
  store.FileName = path;
  store.Password = password;
  store.openForReading();
  return stream(store, name);
}

// A wrong password for the archive's first entry that its check byte tells from the right
// one (one wrong password in 256 passes that check).
std::string wrongPassword(const std::string& archive) {
  const auto* p = reinterpret_cast<const unsigned char*>(archive.data());
  const zip::LocalHeader h = zip::parseLocalHeader(p);
  for (int i = 0;; ++i) {
    const std::string candidate = "wrong" + std::to_string(i);
    ZipCipher cipher(candidate);
    unsigned char header[kEncryptionHeaderSize];
    std::memcpy(header, p + zip::kLocalHeaderSize + h.nameLength, sizeof header);
    cipher.decrypt(header, sizeof header);
    if (header[kEncryptionHeaderSize - 1] != (h.crc32 >> 24)) return candidate;
  }
}

}  // namespace

// Streamed content equals the whole read's, for every kind of entry: encrypted or not,
// empty, in one piece, in many, large enough to be decrypted ahead on a second thread, and
// written by other tools (stored entries, data descriptors).
TEST(StreamEntry, GivesWhatAWholeReadGives) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "line " + std::to_string(i) + "\r\n";
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"empty.txt", ""},
      {"small.txt", "BookID=demo\r\n"},
      {"text.txt", text},
      {"noise.bin", noise(3 << 20)}};
  for (const std::string& password : {kPassword, std::string()}) {
    const std::string path = dir.file(password.empty() ? "plain.zip" : "sealed.zip");
    writeArchive(path, entries, password);
    for (const auto& [name, content] : entries) {
      SCOPED_TRACE(path + " " + name);
      const Streamed s = streamFile(path, name, password);
      ASSERT_EQ(s.error, 0);
      EXPECT_TRUE(s.read);
      EXPECT_TRUE(s.content == content) << s.content.size() << " of " << content.size() << " bytes";
      for (std::size_t piece : s.pieces) EXPECT_TRUE(piece > 0 && piece <= 64 * 1024) << piece;
    }
  }
  for (const std::string& file :
       {fixture("archive/infozip-deflated.zip"), fixture("archive/infozip-stored.zip"),
        fixture("archive/7z-zipcrypto.zip"), fixture("archive/sfx-rebased.bin")}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(streamFile(file, "SITEINFO.TXT").content,
              "Site1url=http://127.0.0.1/\r\nSite1text=Local\r\n");
  }
}

// Damage is reported as the data error, and nothing past the recorded size ever reaches the
// sink; a cancelled password prompt comes before any content.
TEST(StreamEntry, DamageIsReportedAndNoMoreThanTheRecordedSizeGoesOut) {
  TempDir dir;
  const std::string big = noise(1 << 20);
  for (const std::string& password : {kPassword, std::string()}) {
    SCOPED_TRACE(password.empty() ? "plain" : "encrypted");
    const std::string good = dir.file("good.zip");
    writeArchive(good, {{"a.bin", big}}, password);
    const std::string bytes = readFile(good);
    const std::size_t central = bytes.size() - zip::kEndRecordSize - zip::kCentralHeaderSize - 5;
    auto patched = [&](std::size_t at, std::uint32_t value) {
      std::string b = bytes;
      zip::set32(reinterpret_cast<unsigned char*>(b.data()) + at, value);
      return b;
    };
    const std::uint32_t compressed =
        zip::get32(reinterpret_cast<const unsigned char*>(bytes.data()) + central + 20);
    struct Case {
      const char* what;
      std::string bytes;
      std::size_t mostOut;  // the recorded size
    } cases[] = {
        {"recorded size smaller", patched(central + 24, 1000), 1000},
        {"recorded size larger", patched(central + 24, (1 << 20) + 1), (1 << 20) + 1},
        {"data cut short", patched(central + 20, compressed / 2), 1 << 20},
        {"file cut short", bytes.substr(0, bytes.size() / 2) + bytes.substr(central), 1 << 20},
    };
    for (auto& c : cases) {
      SCOPED_TRACE(c.what);
      writeFile(dir.file("bad.zip"), c.bytes);
      const Streamed s = streamFile(dir.file("bad.zip"), "a.bin", password);
      EXPECT_EQ(s.error, kErrorDataCheck);
      EXPECT_LE(s.content.size(), c.mostOut);
    }
  }

  // A wrong CRC is only seen at the end: all content went out, then the error.
  writeArchive(dir.file("crc.zip"), {{"a.bin", big}}, "");
  std::string crc = readFile(dir.file("crc.zip"));
  crc[crc.size() - zip::kEndRecordSize - zip::kCentralHeaderSize - 5 + 16] ^= 1;
  writeFile(dir.file("crc.zip"), crc);
  const Streamed s = streamFile(dir.file("crc.zip"), "a.bin", "");
  EXPECT_EQ(s.error, kErrorDataCheck);
  EXPECT_EQ(s.content.size(), big.size());

  // A wrong password that the prompt does not mend: false, and the sink never called.
  const std::string sealed = dir.file("sealed.zip");
  writeArchive(sealed, {{"a.bin", big}});
  const Streamed wrong = streamFile(sealed, "a.bin", wrongPassword(readFile(sealed)));
  EXPECT_FALSE(wrong.read);
  EXPECT_EQ(wrong.error, 0);
  EXPECT_TRUE(wrong.pieces.empty());
}

// A sink that stops the read (a closed pipe, say) ends it at once, the second thread too.
TEST(StreamEntry, SinkThatThrowsStopsTheRead) {
  TempDir dir;
  const std::string path = dir.file("a.zip");
  writeArchive(path, {{"a.bin", noise(2 << 20)}});
  ArchiveStore store;
  store.FileName = path;
  store.Password = kPassword;
  store.openForReading();
  int pieces = 0;
  EXPECT_THROW(store.streamEntry("a.bin",
                                 [&](const char*, std::size_t) {
                                   if (++pieces == 3) throw std::runtime_error("closed");
                                 }),
               std::runtime_error);
  EXPECT_EQ(pieces, 3);
  EXPECT_EQ(stream(store, "a.bin").content.size(), 2u << 20);  // the store reads on as before
}

// A reader neither takes nor waits for the write lock, and never creates a file.
TEST(ArchiveStore, OpenForReadingLeavesTheWriteLockAlone) {
  TempDir dir;
  const std::string path = dir.file("s.zip");
  writeArchive(path, {{"a.txt", "1"}});

  ArchiveStore reader, writer;
  reader.FileName = writer.FileName = path;
  reader.Password = writer.Password = kPassword;
  reader.openForReading();
  EXPECT_TRUE(reader.isReadOnly());
  EXPECT_EQ(reader.writeLock(), WriteLock::None);
  writer.OpenStore();
  EXPECT_FALSE(writer.isReadOnly());
  writer.WriteEntryText("b.txt", "2");
  // The reader still reads the archive as it was when opened; a new reader sees the update
  // while the writer holds its lock.
  EXPECT_EQ(stream(reader, "a.txt").content, "1");
  EXPECT_EQ(reader.entries().size(), 1u);
  ArchiveStore later;
  later.FileName = path;
  later.Password = kPassword;
  later.openForReading();
  EXPECT_EQ(stream(later, "b.txt").content, "2");

  ArchiveStore missing;
  missing.FileName = dir.file("missing.zip");
  try {
    missing.openForReading();
    FAIL();
  } catch (const ArchiveError& e) {
    EXPECT_EQ(e.code(), kErrorCannotOpen);
  }
  EXPECT_FALSE(fileExists(dir.file("missing.zip")));
}
