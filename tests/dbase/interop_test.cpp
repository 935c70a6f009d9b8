// Tables written by the component read correctly in a real third-party reader (dbfread,
// run by Debian's Python), and a dBASE III table written by another tool (python3-dbf)
// reads through the component.

#include <cstdio>
#include <sstream>

#include "dbase/dbf_table.h"
#include "notes/notes_store.h"
#include "notes/notes_test_util.h"
#include "platform/codepage.h"

namespace vantor::notes::testing {
namespace {

struct ReadNote {
  std::string cat, tit, desc, content;  // UTF-8
};

std::string fromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// The records as dbfread sees them.
std::vector<ReadNote> readWithDbfread(const std::string& table) {
  std::string command = std::string(VANTOR_PYTHON3) + " " + VANTOR_NOTES_TEST_DIR +
                        "/dbfread_dump.py '" + table + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  int status = ::pclose(pipe);
  EXPECT_EQ(status, 0) << output;
  std::vector<ReadNote> notes;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(fromHex(cell));
    fields.resize(4);
    notes.push_back({fields[0], fields[1], fields[2], fields[3]});
  }
  return notes;
}

// dbfread 2.0.7 takes a dBASE IV memo's stored length, which counts the memo's 8-byte
// header, as the length of its data, so it returns up to 8 bytes more than were written.
// The content it returns must therefore start with what was written, followed by at most
// 8 bytes.
void expectContentPrefix(const std::string& read, const std::string& written) {
  EXPECT_EQ(read.substr(0, written.size()), written);
  EXPECT_LE(read.size(), written.size() + 8);
}

class Interop : public NotesFolder {};

TEST_F(Interop, DbfreadReadsWhatTheComponentWrites) {
  const std::string longText(1500, 'L');
  addNote(table_, note("Caf\xE9",
                       "Cr\xE8me br\xFBl\xE9"
                       "e",
                       "Dessert\r\nfor four\r\n", "Sweet"));
  addNote(table_, note("Work", "Plan", "{\\rtf1\\ansi Plan \\b bold\\b0\\par}", "RTF note"));
  addNote(table_, note("Work", "Long", longText, std::string(90, 'd')));
  addNote(table_, note("Gone", "Deleted", "removed"));
  addNote(table_, note("Home", "List", "milk\r\nbread\r\n"));
  deleteNotes(table_, "Gone");
  changeNote(table_, 1,
             note("Caf\xE9",
                  "Cr\xE8me br\xFBl\xE9"
                  "e",
                  "Changed: \xE9t\xE9\r\n", "Sweet"));

  auto notes = readWithDbfread(table_);
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0].cat, "Caf\xC3\xA9");
  EXPECT_EQ(notes[0].tit,
            "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
            "e");
  EXPECT_EQ(notes[0].desc, "Sweet");
  expectContentPrefix(notes[0].content, "Changed: \xC3\xA9t\xC3\xA9\r\n");
  EXPECT_EQ(notes[1].tit, "Plan");
  expectContentPrefix(notes[1].content, "{\\rtf1\\ansi Plan \\b bold\\b0\\par}");
  EXPECT_EQ(notes[2].desc, std::string(80, 'd'));
  expectContentPrefix(notes[2].content, longText);
  EXPECT_EQ(notes[3].cat, "Home");
  expectContentPrefix(notes[3].content, "milk\r\nbread\r\n");
}

TEST_F(Interop, DbaseThreeTableFromAnotherToolReadsAndUpgradesOnWrite) {
  const std::string fixture = std::string(VANTOR_FIXTURES_DIR) + "/dbase/dbase3_seed";
  std::filesystem::copy_file(fixture + ".dbf", table_);
  std::filesystem::copy_file(fixture + ".dbt", memo_);

  auto notes = scanNotes(table_);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].cat, "Recipes");
  EXPECT_EQ(notes[0].tit, "Caf\xE9 au lait");
  EXPECT_EQ(notes[0].desc, "Morning coffee");
  EXPECT_EQ(readNoteContent(table_, 1), "Heat milk.\r\nAdd coffee.\r\n");
  EXPECT_EQ(readNoteContent(table_, 2), std::string(700, 'x'));
  EXPECT_EQ(readNoteContent(table_, 3), "");
  auto found = LocateNote(table_, "recipes", "CAF\xE9 AU LAIT");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->recNo, 1u);

  // Adding a note packs the table: every memo moves to the dBASE IV layout and the
  // version byte says so, so dBASE IV readers read the old notes and the new one.
  addNote(table_, note("Work", "New", "Fresh \xE9"));
  EXPECT_EQ(static_cast<unsigned char>(readFile(table_)[0]), 0x8B);
  auto read = readWithDbfread(table_);
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read[0].tit, "Caf\xC3\xA9 au lait");
  expectContentPrefix(read[0].content, "Heat milk.\r\nAdd coffee.\r\n");
  expectContentPrefix(read[1].content, std::string(700, 'x'));
  EXPECT_EQ(read[2].tit, "Empty");
  expectContentPrefix(read[3].content, "Fresh \xC3\xA9");
  EXPECT_EQ(readNoteContent(table_, 1), "Heat milk.\r\nAdd coffee.\r\n");
  EXPECT_EQ(readNoteContent(table_, 4), "Fresh \xE9");
}

// A writer stopped halfway through an append leaves the file in one of the states below.
// dbfread stops at the end-of-file marker and ignores the count; the component goes by the
// count. Both must see the same notes in every state, and the next note added must land
// whole after the ones that were there.
TEST_F(Interop, AnAppendStoppedAtAnyStepReadsAlikeHereAndInDbfread) {
  addNote(table_, note("Work", "First", "one"));
  addNote(table_, note("Work", "Second", "two"));
  const std::string whole = readFile(table_);
  const std::size_t headerLength =
      static_cast<unsigned char>(whole[8]) | static_cast<unsigned char>(whole[9]) << 8;
  const std::size_t recordLength =
      static_cast<unsigned char>(whole[10]) | static_cast<unsigned char>(whole[11]) << 8;
  ASSERT_EQ(u32At(whole, 4), 2u);
  const std::size_t third = headerLength + 2 * recordLength;
  ASSERT_EQ(whole.size(), third + 1) << "two records and the end-of-file marker";
  const std::string body = whole.substr(third - recordLength + 1, recordLength - 1);

  struct Stop {
    const char* after;
    char flag;
    char count;
    std::size_t notes;
  };
  const Stop stops[] = {
      {"the record was written, still flagged as the end", '\x1A', 2, 2},
      {"the count was raised", '\x1A', 3, 2},
      {"the record turned live (the append is done)", ' ', 3, 3},
  };
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.after);
    std::string bytes = whole.substr(0, third) + stop.flag + body + '\x1A';
    bytes[4] = stop.count;
    writeFile(table_, bytes);
    EXPECT_EQ(scanNotes(table_).size(), stop.notes);
    EXPECT_EQ(readWithDbfread(table_).size(), stop.notes);

    addNote(table_, note("Work", "Next", "after the stop"));
    auto ours = scanNotes(table_);
    auto theirs = readWithDbfread(table_);
    ASSERT_EQ(ours.size(), stop.notes + 1);
    ASSERT_EQ(theirs.size(), stop.notes + 1);
    EXPECT_EQ(ours.back().tit, "Next");
    EXPECT_EQ(theirs.back().tit, "Next");
    EXPECT_EQ(readNoteContent(table_, ours.back().recNo), "after the stop");
  }
}

}  // namespace
}  // namespace vantor::notes::testing
