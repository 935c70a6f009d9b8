/*
 * Gives each notes test its own scratch folder, made by mkdtemp under TMPDIR (or /tmp when that is
 * unset or empty) and removed with everything in it on tear-down. It also provides whole-file byte
 * helpers and a little-endian reader for table headers. The fixture fills its table and memo paths
 * in SetUp, so they hold nothing usable before that runs.
 */
#pragma once
// Scratch folders and file helpers for the notes tests.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "dbase/dbf_table.h"
#include "notes/notes_store.h"

namespace vantor::notes::testing {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A path that cannot be opened reads as an empty string rather than raising an error.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Reads four bytes from `at` as a little-endian value: bytes 01 02 00 00 give 0x0201 = 513. The
// top byte is widened to 32 bits before the shift by 24, and the caller must keep at+3 inside the
// string.
inline std::uint32_t u32At(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8 |
         static_cast<unsigned char>(bytes[at + 2]) << 16 |
         std::uint32_t(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// Each test gets a fresh folder with the table path "<folder>/jotlets.dbf".
class NotesFolder : public ::testing::Test {
 public:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantor-notes-XXXXXX";
    // mkdtemp fills in the XXXXXX in place and returns null on failure, and the fatal assertion
    // then stops the test before any path is set.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    table_ = folder_ + "/jotlets.dbf";
    memo_ = folder_ + "/jotlets.dbt";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  NoteFields note(std::string cat, std::string tit, std::string content,
                  std::string desc = "description") {
    // The arguments come in the order category, title, content, description, while NoteFields
    // takes description before content.
    return NoteFields{std::move(cat), std::move(tit), std::move(desc), std::move(content)};
  }

  std::string folder_, table_, memo_;
};

}  // namespace vantor::notes::testing
