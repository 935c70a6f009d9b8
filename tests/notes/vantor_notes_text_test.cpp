// vantor-notes show --text: a note's content as plain text, RTF read through the codec.

#include <gtest/gtest.h>

#include "notes_test_util.h"
#include "support/test_support.h"

namespace vantor::notes::testing {
namespace {

// Runs the tool's show command with --text against table_, the notes table the NotesFolder fixture
// sets up.
class NotesToolText : public NotesFolder {
 public:
  test::CommandResult show(int recNo) {
    return test::runCommand(std::string(VANTOR_NOTES_TOOL) + " show " + test::shellQuote(table_) +
                            " " + std::to_string(recNo) + " --text");
  }
};

TEST_F(NotesToolText, ShowsRtfAsTextAndPlainNotesAsTheyAre) {
  addNote(table_, note("A", "rtf",
                       "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\b Caf\\'e9\\b0  "
                       "\\u8364?\\par {\\*\\secret hidden}second\\tab line\\par}"));
  // A plain note keeps its RTF-looking \par and its CR LF; only its code-page é becomes UTF-8.
  addNote(table_, note("A", "plain", "Caf\xE9 \\par stays\r\nline two"));
  addNote(table_, note("A", "unclosed", "{\\rtf1 {\\b never closed}"));
  addNote(table_, note("A", "empty rtf", "{\\rtf1 }"));
  // \bin99 asks for more data than the note holds, so show fails with exit code 1 and a message
  // naming the byte offset.
  addNote(table_, note("A", "broken", "{\\rtf1 \\bin99 x}"));

  struct Case {
    int recNo;
    int exitCode;
    std::string output;
  } cases[] = {
      {1, 0, "Caf\xC3\xA9 \xE2\x82\xAC\r\nsecond\tline\r\n"},
      {2, 0, "Caf\xC3\xA9 \\par stays\r\nline two"},
      {3, 0, "never closed\r\n"},
      {4, 0, ""},
      {5, 1,
       "vantor-notes: note 5: RTF: \\bin at byte 14 claims 99 bytes of data, but only 2 follow\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recNo);
    test::CommandResult r = show(c.recNo);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.output, c.output);
  }
}

}  // namespace
}  // namespace vantor::notes::testing
