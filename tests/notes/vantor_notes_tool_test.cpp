// The vantor-notes command-line tool, run as users run it.

#include <sys/wait.h>
#include <cstdio>
#include <map>

#include "notes/notes_store.h"
#include "notes_test_util.h"

namespace vantor::notes::testing {
namespace {

// The exit code and the merged output of one tool run.
struct ToolRun {
  int exitCode;
  std::string output;  // standard output and standard error
};

class NotesTool : public NotesFolder {
 public:
  // The input is written to a file in folder_ and fed as standard input, so each run reads defined
  // input (empty by default), and 2>&1 merges errors into the output. Arguments reach the shell as
  // they are, so callers wrap paths with quoted().
  ToolRun run(const std::string& arguments, const std::string& input = "") {
    std::string inputFile = folder_ + "/stdin";
    writeFile(inputFile, input);
    std::string command =
        std::string(VANTOR_NOTES_TOOL) + " " + arguments + " < '" + inputFile + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    int status = ::pclose(pipe);
    // A run ended by a signal reports -1, which no expected exit code matches.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
  }
  // Wraps the string in single quotes with no escaping, so it holds only for strings that contain
  // no single quote.
  std::string quoted(const std::string& s) { return "'" + s + "'"; }
};

TEST_F(NotesTool, AddListShowAndExportInUtf8) {
  // The content is UTF-8 with CR LF; the show and --raw checks below confirm that the table holds
  // it in the ANSI code page and that show gives it back in UTF-8.
  writeFile(folder_ + "/content.txt", "Caf\xC3\xA9 notes\r\nline two\r\n");
  EXPECT_EQ(run("add " + quoted(table_) + " 'Caf\xC3\xA9' 'Cr\xC3\xA8me' 'A \"quoted\" desc' " +
                quoted(folder_ + "/content.txt"))
                .exitCode,
            0);
  // '-' takes the content from standard input, here an RTF note.
  EXPECT_EQ(run("add " + quoted(table_) + " Work Plan 'From stdin' -", "{\\rtf1 piped}").exitCode,
            0);
  // With no content argument the note is stored empty, which the JSON check below expects of
  // record 3.
  EXPECT_EQ(run("add " + quoted(table_) + " Work Empty 'No content'").exitCode, 0);
  // An RTF file is stored byte for byte: raw 8-bit bytes that are no UTF-8, and bytes that
  // happen to be UTF-8, stay as they are.
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Caf\xE9;}{\\f1 Caf\xC3\xA9;}}";
  // Appends every high byte value from 0x80 to 0xFF, so no single byte may be rewritten on the way
  // in.
  for (int b = 0x80; b <= 0xFF; ++b) rtf += static_cast<char>(b);
  rtf += "}";
  writeFile(folder_ + "/raw.rtf", rtf);
  EXPECT_EQ(run("add " + quoted(table_) + " Work Raw 'Raw bytes' " + quoted(folder_ + "/raw.rtf"))
                .exitCode,
            0);
  EXPECT_EQ(readNoteContent(table_, 4), rtf);

  ToolRun list = run("list " + quoted(table_));
  EXPECT_EQ(list.exitCode, 0);
  // Each line holds the record number, a column that is a single blank here, then category, title
  // and description, tab-separated and in UTF-8.
  EXPECT_EQ(list.output,
            "1\t \tCaf\xC3\xA9\tCr\xC3\xA8me\tA \"quoted\" desc\n"
            "2\t \tWork\tPlan\tFrom stdin\n"
            "3\t \tWork\tEmpty\tNo content\n"
            "4\t \tWork\tRaw\tRaw bytes\n");

  EXPECT_EQ(run("show " + quoted(table_) + " 1").output, "Caf\xC3\xA9 notes\r\nline two\r\n");
  // --raw shows the stored bytes, with é as the single ANSI byte 0xE9.
  EXPECT_EQ(run("show " + quoted(table_) + " 1 --raw").output, "Caf\xE9 notes\r\nline two\r\n");
  EXPECT_EQ(readNoteContent(table_, 1), "Caf\xE9 notes\r\nline two\r\n");

  ToolRun json = run("export " + quoted(table_));
  EXPECT_EQ(json.exitCode, 0);
  // Export converts fields to UTF-8 and escapes quotes; the CR LF in content comes out as \r\n
  // escapes.
  EXPECT_NE(json.output.find("\"category\": \"Caf\xC3\xA9\""), std::string::npos) << json.output;
  EXPECT_NE(json.output.find("\"description\": \"A \\\"quoted\\\" desc\""), std::string::npos);
  EXPECT_NE(json.output.find("\"content\": \"Caf\xC3\xA9 notes\\r\\nline two\\r\\n\""),
            std::string::npos);
  EXPECT_NE(json.output.find("\"format\": \"rtf\""), std::string::npos);
  // The export is valid JSON to a real parser.
  writeFile(folder_ + "/export.json", json.output);
  // Python's json module checks that the export parses, holds four notes, and that the third note,
  // record 3, has empty content.
  std::string check = std::string(VANTOR_PYTHON3) +
                      " -c 'import json,sys; n=json.load(open(sys.argv[1],encoding=\"utf-8\"));"
                      " sys.exit(0 if len(n)==4 and n[2][\"content\"]==\"\" else 1)' " +
                      quoted(folder_ + "/export.json");
  EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST_F(NotesTool, DeleteAndPack) {
  addNote(table_, note("Home", "List", "1"));
  addNote(table_, note("home", "Other", "2"));
  addNote(table_, note("Work", "Plan", "3"));
  // Delete matches the category and title ignoring case: "HOME List" takes Home/List, not
  // home/Other.
  ToolRun deleted = run("delete " + quoted(table_) + " HOME List");
  EXPECT_EQ(deleted.exitCode, 0);
  EXPECT_EQ(deleted.output, "deleted 1 note\n");
  // With only a category given, it takes the remaining note in "home".
  EXPECT_EQ(run("delete " + quoted(table_) + " home").output, "deleted 1 note\n");
  EXPECT_EQ(run("pack " + quoted(table_)).exitCode, 0);
  // After pack, scanNotes finds only the Work note.
  auto notes = scanNotes(table_);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].tit, "Plan");
}

TEST_F(NotesTool, ExportsOneFilePerNoteInsideTheFolder) {
  namespace fs = std::filesystem;
  addNote(table_, note("Home", "Caf\xE9", "Caf\xE9 au lait\r\n"));
  // This note shares its category and title with the one above; the extension (.txt for plain,
  // .rtf for RTF) keeps their files apart.
  addNote(table_, note("Home", "Caf\xE9", "{\\rtf1 Caf\\'e9}"));
  // Slashes and characters that cannot appear in file names become underscores, so "../../escape"
  // stays inside out.
  addNote(table_, note("Work", "../../escape", "up"));
  addNote(table_, note("Work", "a/b\\c:d*e?f\"g<h>i|j", "odd"));
  addNote(table_, note("Work", "Kept", "new"));
  addNote(table_, note("Work", "Link", "through a link"));
  std::string out = folder_ + "/out";
  fs::create_directory(out);
  // A file already there is left alone; the note takes the next free name, numbered " (2)".
  writeFile(out + "/Work - Kept.txt", "there before");
  writeFile(folder_ + "/outside.txt", "outside");
  // A symlink at the wanted name also counts as taken: the note goes to " (2)", and the file it
  // points to is not written through.
  fs::create_symlink(folder_ + "/outside.txt", out + "/Work - Link.txt");

  ToolRun r = run("export " + quoted(table_) + " --files " + quoted(out));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "exported 6 notes to " + out + "\n");
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(out))
    if (!entry.is_symlink()) files[entry.path().filename()] = readFile(entry.path());
  std::map<std::string, std::string> expected = {
      {"Home - Caf\xC3\xA9.txt", "Caf\xC3\xA9 au lait\r\n"},  // plain notes in UTF-8
      {"Home - Caf\xC3\xA9.rtf", "{\\rtf1 Caf\\'e9}"},        // RTF as stored
      {"Work - .._.._escape.txt", "up"},
      {"Work - a_b_c_d_e_f_g_h_i_j.txt", "odd"},
      {"Work - Kept.txt", "there before"},
      {"Work - Kept (2).txt", "new"},
      {"Work - Link (2).txt", "through a link"},
  };
  EXPECT_EQ(files, expected);
  EXPECT_EQ(readFile(folder_ + "/outside.txt"), "outside");
  EXPECT_TRUE(fs::is_symlink(out + "/Work - Link.txt"));

  // Clashes between notes are numbered too, and a missing folder is made.
  addNote(table_, note("Home", "CAF\xC9", "again"));
  addNote(table_, note("Home", "Caf\xE9", "third"));
  std::string fresh = folder_ + "/fresh/notes";
  ASSERT_EQ(run("export " + quoted(table_) + " --files " + quoted(fresh)).exitCode, 0);
  EXPECT_EQ(readFile(fresh + "/Home - Caf\xC3\xA9 (2).txt"), "third");
  EXPECT_EQ(readFile(fresh + "/Home - CAF\xC3\x89.txt"), "again");
  // What it makes is the user's only, whatever the umask: notes hold PINs.
  using fs::perms;
  // Created folders must be 0700 and files 0600, both the new parent and the target, whatever the
  // umask.
  EXPECT_EQ(fs::status(fresh).permissions() & perms::all, perms::owner_all);
  EXPECT_EQ(fs::status(folder_ + "/fresh").permissions() & perms::all, perms::owner_all);
  EXPECT_EQ(fs::status(fresh + "/Home - CAF\xC3\x89.txt").permissions() & perms::all,
            perms::owner_read | perms::owner_write);

  // --files with no folder is a usage error, exit code 2.
  ToolRun usage = run("export " + quoted(table_) + " --files");
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_NE(usage.output.find("--files needs a folder"), std::string::npos) << usage.output;
}

TEST_F(NotesTool, RefusesWhatItCannotDoAndWritesNothing) {
  struct Case {
    std::string arguments;
    int exitCode;
    std::string message;
  } cases[] = {
      // A CJK character has no place in the ANSI code page.
      {"add " + quoted(table_) + " Cat 'Title \xE4\xB8\xAD' Desc", 1,
       "TITLE: the character at byte 6"},
      {"add " + quoted(table_) + " '' Title Desc", 2, "must not be empty"},
      {"add " + quoted(table_) + " Cat Title Desc " + quoted(folder_ + "/missing.txt"), 1,
       "cannot read"},
      {"list " + quoted(table_), 1, "no notes table at"},
      {"show " + quoted(table_) + " one", 2, "RECNO must be a record number"},
      {"frobnicate", 2, "unknown command"},
      {"", 2, "no command given"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    ToolRun r = run(c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    // Refused commands, usage errors (2) and failures (1) alike, must leave no table file behind.
    EXPECT_FALSE(std::filesystem::exists(table_));
  }
  addNote(table_, note("A", "a", "x"));
  ToolRun missing = run("show " + quoted(table_) + " 5");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("no note with record number 5 (the table has 1)"),
            std::string::npos);
  // With the memo file removed, list fails with a file-not-found error and names the memo file.
  std::filesystem::remove(memo_);
  ToolRun broken = run("list " + quoted(table_));
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_NE(broken.output.find("Error # 2 (File not found)\nMemo file not found: "),
            std::string::npos)
      << broken.output;
}

}  // namespace
}  // namespace vantor::notes::testing
