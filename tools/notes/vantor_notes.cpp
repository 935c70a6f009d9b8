// vantor-notes: lists, shows, adds, deletes, packs and exports the notes of a Jotlets table
// from the command line, through the same store the program's windows use. Arguments and
// output are UTF-8; the table holds the ANSI code page (in its OEM form on disk).

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "export_files.h"
#include "note_as_text.h"
#include "notes/notes_store.h"
#include "notes/notes_text.h"
#include "platform/codepage.h"
#include "platform/version_text.h"
#include "tool_text.h"

namespace {

using namespace vantor::notes;
namespace platform = vantor::platform;

// A usage error exits with 2 and also prints the usage text; every other reported error exits with
// 1.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char* const kUsage =
    "usage: vantor-notes list TABLE\n"
    "       vantor-notes show TABLE RECNO [--raw|--text]\n"
    "       vantor-notes add TABLE CATEGORY TITLE DESCRIPTION [FILE|-]\n"
    "       vantor-notes delete TABLE CATEGORY [TITLE]\n"
    "       vantor-notes pack TABLE\n"
    "       vantor-notes export TABLE [--files DIR]\n"
    "       vantor-notes --help | --version\n"
    "\n"
    "TABLE is the notes table file (.dbf); its memo file (.dbt) lies beside it.\n"
    "list    one line per note: record number, '*' if marked deleted, category, title,\n"
    "        description, separated by tabs\n"
    "show    the note's content in UTF-8; with --raw the stored bytes (ANSI code page);\n"
    "        with --text as plain text (an RTF note's text without its codes)\n"
    "add     adds a note; its content is read from FILE, from standard input for '-',\n"
    "        or left empty; every text must fit the ANSI code page; content that\n"
    "        begins with {\\rtf is stored byte for byte\n"
    "delete  deletes every note of the category, or of the category and title\n"
    "        (letter case of A to Z ignored) and packs the table\n"
    "pack    removes notes marked deleted and unused memo space\n"
    "export  all notes as JSON in UTF-8; with --files one file per note in DIR,\n"
    "        '<category> - <title>.rtf' (as stored) or '.txt' (UTF-8); files already\n"
    "        there are never overwritten, clashing names are numbered\n";

// UsageError and Failure are thrown only for main to catch: main prints the message, and for a
// UsageError it adds the usage text.
struct UsageError {
  std::string message;
};
struct Failure {
  std::string message;
};

// Only checks that the file can be opened for reading, so that a missing table is reported as a
// Failure before any table code runs.
void requireExisting(const std::string& table) {
  std::ifstream probe(table, std::ios::binary);
  if (!probe) throw Failure("no notes table at " + table);
}

// Whether content is an RTF document: "{\\rtf" after any leading blanks and line ends.
bool startsAsRtf(const std::string& content) {
  // For "  \r\n{\rtf1" the first non-blank is at 4 and the five bytes there match; content that is
  // all blanks, or that has fewer than five bytes after its start, does not count as RTF.
  const std::size_t start = content.find_first_not_of(" \t\r\n");
  return start != std::string::npos && content.compare(start, 5, "{\\rtf") == 0;
}

// A UTF-8 argument as ANSI bytes, or a failure naming what cannot be stored.
std::string toAnsi(const std::string& utf8, const char* what) {
  try {
    return platform::utf8ToAnsi(utf8);
  } catch (const platform::CodepageError& e) {
    throw Failure(std::string(what) + ": the character at byte " + std::to_string(e.offset()) +
                  " is not valid UTF-8 or cannot be stored in the table's code page (" +
                  platform::ansiCodepage() + "); nothing was written");
  }
}

std::uint32_t parseRecNo(const std::string& text) {
  // At most ten digits, so std::stoull cannot overflow; leading zeros are accepted, so "007" is
  // record 7.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    throw UsageError{"RECNO must be a record number, not '" + text + "'"};
  unsigned long long value = std::stoull(text);
  // Ten digits can still exceed 32 bits: "4294967296" is refused here, and so is "0", since
  // records count from 1.
  if (value == 0 || value > 0xFFFFFFFFull)
    throw UsageError{"RECNO must be a record number, not '" + text + "'"};
  return static_cast<std::uint32_t>(value);
}

// Both sources are read as raw bytes to the end, so CR LF and any bytes that are not UTF-8 reach
// the RTF check and the conversion unchanged.
std::string readContent(const std::string& source) {
  if (source == "-") {
    std::ostringstream all;
    all << std::cin.rdbuf();
    return all.str();
  }
  std::ifstream in(source, std::ios::binary);
  if (!in) throw Failure("cannot read " + source);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Compares the byte length of the converted ANSI text with the field width; it only warns and
// never refuses the note.
void warnIfCut(const std::string& ansi, std::size_t width, const char* what) {
  if (ansi.size() > width)
    std::cerr << "vantor-notes: warning: " << what << " cut to its first " << width
              << " characters\n";
}

int list(const std::string& table) {
  requireExisting(table);
  for (const auto& n : scanNotes(table)) {
    std::cout << n.recNo << '\t' << (n.deleted ? "*" : " ") << '\t' << tool::toUtf8(n.cat) << '\t'
              << tool::toUtf8(n.tit) << '\t' << tool::toUtf8(n.desc) << '\n';
  }
  return 0;
}

enum class ShowAs { Utf8, Raw, Text };

int show(const std::string& table, std::uint32_t recNo, ShowAs as) {
  requireExisting(table);
  TTzDbf dbf;
  prepareNotesTable(dbf, table, TableAccess::Shared);
  dbf.Open();
  // parseRecNo already rules out 0, so only the upper bound needs checking.
  if (recNo > dbf.RecordCount())
    throw Failure("no note with record number " + std::to_string(recNo) + " (the table has " +
                  std::to_string(dbf.RecordCount()) + ")");
  dbf.Go(recNo);
  std::string content = readNoteContent(dbf);
  // The table is closed before any conversion, so a conversion error never leaves it open.
  dbf.Close();
  std::string out;
  // Any conversion error, including an RTF the reader refuses, is rethrown as a Failure that names
  // the record number.
  try {
    out = as == ShowAs::Raw    ? content
          : as == ShowAs::Text ? tool::noteAsText(content)
                               : tool::toUtf8(content);
  } catch (const std::exception& e) {
    throw Failure("note " + std::to_string(recNo) + ": " + e.what());
  }
  // Written with write() and an explicit size, so that raw content holding NUL bytes comes out in
  // full.
  std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
  return 0;
}

int add(const std::vector<std::string>& args) {
  NoteFields note;
  // All three texts are converted before the content is read and before anything is stored, so an
  // unsupported character stops the command with nothing written.
  note.cat = toAnsi(args[2], "CATEGORY");
  note.tit = toAnsi(args[3], "TITLE");
  note.desc = toAnsi(args[4], "DESCRIPTION");
  if (args.size() > 5) {
    // RTF names its own code pages and may hold raw bytes (font names, pictures): it is
    // stored as it is. Text is UTF-8 and goes into the table's code page.
    std::string content = readContent(args[5]);
    note.content = startsAsRtf(content) ? std::move(content) : toAnsi(content, "content");
  }
  // The empty check runs on the converted ANSI text, so a CATEGORY made only of blanks is refused
  // too.
  if (trimBoth(note.cat).empty() || trimBoth(note.tit).empty())
    throw UsageError{"CATEGORY and TITLE must not be empty"};
  // The widths of 40, 80 and 80 are the ones the warnings name; they are counted in ANSI bytes,
  // not in UTF-8.
  warnIfCut(note.cat, 40, "CATEGORY");
  warnIfCut(note.tit, 80, "TITLE");
  warnIfCut(note.desc, 80, "DESCRIPTION");
  addNote(args[1], note);
  return 0;
}

int remove(const std::vector<std::string>& args) {
  requireExisting(args[1]);
  std::string cat = toAnsi(args[2], "CATEGORY");
  std::optional<std::string> tit;
  if (args.size() > 3) tit = toAnsi(args[3], "TITLE");
  // With no TITLE every note of the category is deleted; the count that is printed comes from
  // deleteNotes.
  std::size_t n = tit ? deleteNotes(args[1], cat, *tit) : deleteNotes(args[1], cat);
  std::cout << "deleted " << n << (n == 1 ? " note\n" : " notes\n");
  return 0;
}

int exportJson(const std::string& table) {
  requireExisting(table);
  TTzDbf dbf;
  prepareNotesTable(dbf, table, TableAccess::Shared);
  dbf.Open();
  std::cout << "[";
  // The first record is preceded by a bare newline and each later one by ",\n", which gives "[\n
  // {...},\n  {...}\n]\n"; an empty table gives "[\n]\n".
  const char* separator = "\n";
  // Records marked deleted are exported as well, with "deleted": true, and fields are trimmed on
  // the right before conversion.
  for (; !dbf.Eof(); dbf.Next()) {
    std::string content = dbf.ReadBlob("content");
    std::cout << separator << "  {\"recno\": " << dbf.RecNo()
              << ", \"deleted\": " << (dbf.Deleted() ? "true" : "false") << ", \"category\": "
              << tool::jsonString(tool::toUtf8(trimRight(dbf.FieldText("cat"))))
              << ", \"title\": " << tool::jsonString(tool::toUtf8(trimRight(dbf.FieldText("tit"))))
              << ", \"description\": "
              << tool::jsonString(tool::toUtf8(trimRight(dbf.FieldText("desc"))))
              << ", \"format\": " << (isRtfContent(content) ? "\"rtf\"" : "\"text\"")
              << ", \"content\": " << tool::jsonString(tool::toUtf8(content)) << "}";
    separator = ",\n";
  }
  dbf.Close();
  std::cout << "\n]\n";
  return 0;
}

int exportFiles(const std::string& table, const std::string& folder) {
  requireExisting(table);
  std::size_t n;
  // DbfError is rethrown unchanged so that main's own handler reports it, while every other
  // std::exception becomes a Failure; both exit with 1.
  try {
    n = tool::exportNoteFiles(table, folder);
  } catch (const DbfError&) {
    throw;
  } catch (const std::exception& e) {
    throw Failure(e.what());
  }
  std::cout << "exported " << n << (n == 1 ? " note to " : " notes to ") << folder << "\n";
  return 0;
}

int run(const std::vector<std::string>& args) {
  if (args.empty()) throw UsageError{"no command given"};
  const std::string& command = args[0];
  // The counts include the command itself, so list TABLE is two arguments.
  auto expect = [&](std::size_t least, std::size_t most) {
    if (args.size() < least || args.size() > most)
      throw UsageError{"wrong number of arguments for " + command};
  };
  // The comma operator runs expect first, which throws on a wrong count, and only then returns the
  // command's own result.
  if (command == "list") return expect(2, 2), list(args[1]);
  if (command == "show") {
    expect(3, 4);
    ShowAs as = ShowAs::Utf8;
    if (args.size() == 4) {
      if (args[3] == "--raw")
        as = ShowAs::Raw;
      else if (args[3] == "--text")
        as = ShowAs::Text;
      else
        throw UsageError{"unknown option " + args[3]};
    }
    // A malformed RECNO is a UsageError, so the usage text is printed as well.
    return show(args[1], parseRecNo(args[2]), as);
  }
  if (command == "add") return expect(5, 6), add(args);
  if (command == "delete") return expect(3, 4), remove(args);
  if (command == "pack") return expect(2, 2), requireExisting(args[1]), packNotes(args[1]), 0;
  if (command == "export") {
    expect(2, 4);
    if (args.size() == 2) return exportJson(args[1]);
    if (args[2] != "--files") throw UsageError{"unknown option " + args[2]};
    // "export T --files" has three arguments and lands here, as does an empty DIR.
    if (args.size() != 4 || args[3].empty()) throw UsageError{"--files needs a folder"};
    return exportFiles(args[1], args[3]);
  }
  if (command == "-h" || command == "--help") return std::cout << kUsage, 0;
  if (command == "--version") return std::cout << vantor::platform::versionText("vantor-notes"), 0;
  throw UsageError{"unknown command " + command};
}

}  // namespace

int main(int argc, char** argv) {
  // argv[0] is left out, so args[0] is the command.
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return run(args);
  } catch (const UsageError& e) {
    std::cerr << "vantor-notes: " << e.message << "\n" << kUsage;
    return kExitUsage;
  } catch (const Failure& e) {
    std::cerr << "vantor-notes: " << e.message << "\n";
  } catch (const DbfError& e) {
    std::cerr << "vantor-notes: " << e.what() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "vantor-notes: " << e.what() << "\n";
  }
  return kExitFailure;
}
