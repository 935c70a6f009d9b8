// Speed of the notes table: scans, lookups, adding and deleting with their pack, on tables
// of 1,000 and 10,000 notes of about 1 KB each, and the scans against python3-dbfread
// reading the same table. Each figure is the median of several runs, timed inside the
// process for both sides (dbfread times its own loop, so Python's start-up is not counted).
//
// The notes window's work on the same tables: building the tree, Find of a word that only
// the last note's content holds, and Next from there to the end, against the baseline of
// doing the same by lookups (one table scan per category for the tree; LocateNote scans for
// the description and again for the content of every title node tested). The baseline's
// Find and Next grow with the square of the table, so at 10,000 notes they run fewer times.
//
// Every third note is RTF, whose shown text Find reads through the RTF parser.
//
// RTF reading: the parser over generated documents of 7.5, 15 and 30 MB (text, escapes,
// Unicode, double-byte text, groups), against a plain pass over the same bytes that counts
// braces, the least any reader does; the parser's time per MB should stay flat.
//
// Usage: notes_bench [FOLDER]   (default: a new folder under $TMPDIR or /tmp)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "dbase/dbf_table.h"
#include "notes/notes_search.h"
#include "notes/notes_store.h"
#include "notes/notes_text.h"
#include "notes/notes_tree.h"
#include "platform/ascii_case.h"
#include "rtf/rtf_parser.h"
#include "support/notes_by_lookups.h"

using namespace vantor::notes;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 7;

double medianMs(const std::function<void()>& work, int runs = kRuns) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    work();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

std::string title(int i) { return "Note number " + std::to_string(i); }
std::string category(int i) { return "Category " + std::to_string(i % 25); }

// Text of 512 to 1535 bytes, 1 KB on average, with an accented letter now and then.
std::string content(std::mt19937& random) {
  static const std::string words[] = {"alpha ", "beta ",    "caf\xE9 ", "delta\r\n",
                                      "echo ",  "foxtrot ", "golf ",    "hotel\r\n"};
  std::size_t length = 512 + random() % 1024;
  std::string text;
  while (text.size() < length) text += words[random() % 8];
  text.resize(length);
  return text;
}

// The text as an RTF note: paragraphs, an escaped accent, a bold word.
std::string asRtf(const std::string& text) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\b Note} ";
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n')
      rtf += "\\par ";
    else if (c == '\xE9')
      rtf += "\\'e9";
    else
      rtf += c;
  }
  return rtf + "\\par}";
}

// A document of about `bytes` bytes with what real ones hold.
std::string rtfDocument(std::size_t bytes) {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 MS "
      "Mincho;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0 ";
  static const char* const pieces[] = {
      "Plain words of a sentence, ", "caf\\'e9 ", "{\\b bold} ",
      "{\\i\\cf1 red italic} ",      "\\u8364? ", "{\\f1 \\'82\\'a0\\'82\\'a2} ",
      "{\\*\\bkmkstart m}",          "\\par\n"};
  for (std::size_t i = 0; rtf.size() < bytes; ++i) rtf += pieces[i % 8];
  return rtf + "}";
}

struct CountOnly : RtfSink {
  void text(std::u16string_view t, const RtfCharFormat&) override { chars += t.size(); }
  void picture(const RtfPicture&, const RtfCharFormat&) override {}
  void endParagraph(const RtfParagraphFormat&) override { ++paragraphs; }
  std::size_t chars = 0, paragraphs = 0;
};

void benchRtf() {
  std::printf("\nRTF reading (baseline: one pass counting braces)\n");
  for (std::size_t mb2 : {15, 30, 60}) {  // half megabytes
    const std::string rtf = rtfDocument(mb2 << 19);
    std::size_t braces = 0;
    const double base = medianMs(
        [&] { braces = static_cast<std::size_t>(std::count(rtf.begin(), rtf.end(), '{')); });
    CountOnly sink;
    const double ours = medianMs([&] { parseRtf(rtf, sink); }, 3);
    if (braces == 0 || sink.paragraphs == 0) std::abort();
    std::printf("  %5.1f MB  parse %8.1f ms (%6.1f ms/MB)   baseline %6.1f ms\n", rtf.size() / 1e6,
                ours, ours / (rtf.size() / 1e6), base);
  }
}

// Only the last note's content holds this word.
constexpr const char* kLastWord = "zeppelin";

void buildTable(const std::string& path, int notes) {
  std::mt19937 random(42);
  TTzDbf dbf;
  prepareNotesTable(dbf, path, TableAccess::Exclusive);
  dbf.Open();
  for (int i = 0; i < notes; ++i) {
    dbf.SetFieldText("cat", category(i));
    dbf.SetFieldText("tit", title(i));
    dbf.SetFieldText("desc", "Description of note " + std::to_string(i));
    std::string text = content(random);
    if (i == notes - 1) text += std::string(" ") + kLastWord;
    if (i % 3 == 1) text = asRtf(text);
    dbf.WriteBlob("content", text);
    dbf.AppendRec();
  }
  dbf.Pack();
  dbf.Close();
}

// dbfread's median time in ms for one pass over the table; `fields` "three" reads cat, tit
// and desc of each record, "all" every field including the memo.
double dbfreadMs(const std::string& path, const char* fields) {
  std::string script =
      "import sys, time\n"
      "from dbfread import DBF\n"
      "path, fields = sys.argv[1], sys.argv[2]\n"
      "times = []\n"
      "for run in range(" +
      std::to_string(kRuns) +
      "):\n"
      "    start = time.perf_counter()\n"
      "    for r in DBF(path, encoding='cp850', lowernames=True):\n"
      "        if fields == 'three': r['cat']; r['tit']; r['desc']\n"
      "        else: r['cat']; r['tit']; r['desc']; r['content']\n"
      "    times.append((time.perf_counter() - start) * 1000)\n"
      "times.sort()\n"
      "print(times[len(times) // 2])\n";
  std::string scriptPath = std::filesystem::path(path).parent_path() / "dbfread_scan.py";
  if (FILE* f = std::fopen(scriptPath.c_str(), "w")) {
    std::fputs(script.c_str(), f);
    std::fclose(f);
  }
  std::string command = "/usr/bin/python3 '" + scriptPath + "' '" + path + "' " + fields;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  char line[128] = {};
  bool ok = std::fgets(line, sizeof line, pipe) != nullptr;
  ::pclose(pipe);
  return ok ? std::atof(line) : -1;
}

// The tree the slow way: the sorted categories, then a full scan for each one's titles.
NotesTree treeByScans(const std::string& path) {
  NotesTree tree;
  for (auto& category : categoryList(path)) {
    CategoryNode node{category, {}};
    for (const auto& note : scanNotes(path))
      if (vantor::platform::lowerAscii(note.cat) == vantor::platform::lowerAscii(category))
        node.titles.push_back(note.tit);
    tree.push_back(std::move(node));
  }
  return tree;
}

using vantor::test::findByLookups;

void benchWindow(const std::string& path, int notes) {
  TTzDbf dbf;
  prepareNotesTable(dbf, path, TableAccess::Shared);
  NotesTree tree;
  double treeOurs = medianMs([&] { tree = buildNotesTree(dbf); });
  double treeBase = medianMs([&] {
    if (treeByScans(path).size() != tree.size()) std::abort();
  });
  const std::string key = searchKey(kLastWord);
  std::optional<TreeNode> match;
  double findOurs = medianMs([&] { match = findNote(dbf, tree, key); });
  if (!match) std::abort();
  double nextOurs = medianMs([&] {
    if (findNote(dbf, tree, key, match)) std::abort();
  });
  const int baseRuns = notes > 2000 ? 1 : kRuns;
  double findBase = medianMs(
      [&] {
        if (findByLookups(path, tree, key, std::nullopt) != match) std::abort();
      },
      baseRuns);
  double nextBase = medianMs(
      [&] {
        if (findByLookups(path, tree, key, match)) std::abort();
      },
      baseRuns);
  std::printf("  notes window (baseline: lookups by table scans; %d baseline run%s)\n", baseRuns,
              baseRuns == 1 ? "" : "s");
  auto row = [](const char* what, double ours, double base) {
    std::printf("  %-42s %10.2f ms   baseline %10.1f ms = %.0fx ours\n", what, ours, base,
                base / ours);
  };
  row("tree build", treeOurs, treeBase);
  row("Find of a word in the last note's content", findOurs, findBase);
  row("Next from there, no further match", nextOurs, nextBase);
}

void benchTable(const std::string& folder, int notes) {
  const std::string path = folder + "/bench" + std::to_string(notes) + ".dbf";
  auto start = Clock::now();
  buildTable(path, notes);
  double buildMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  auto memoBytes = std::filesystem::file_size(memoPathFor(path));

  double scan3 = medianMs([&] {
    TTzDbf dbf;
    prepareNotesTable(dbf, path, TableAccess::Shared);
    dbf.Open();
    std::size_t total = 0;
    for (; !dbf.Eof(); dbf.Next())
      total +=
          dbf.FieldText("cat").size() + dbf.FieldText("tit").size() + dbf.FieldText("desc").size();
    dbf.Close();
    if (total == 0) std::abort();
  });
  double scanContent = medianMs([&] {
    TTzDbf dbf;
    prepareNotesTable(dbf, path, TableAccess::Shared);
    dbf.Open();
    std::size_t total = 0;
    for (; !dbf.Eof(); dbf.Next()) total += dbf.ReadBlob("content").size();
    dbf.Close();
    if (total == 0) std::abort();
  });
  double locate = medianMs([&] {
    if (!LocateNote(path, category(notes - 1), title(notes - 1))) std::abort();
  });
  std::mt19937 random(7);
  std::vector<double> adds, deletes;
  for (int i = 0; i < kRuns; ++i) {
    NoteFields note{"Bench", "Added", "One more note", content(random)};
    auto t0 = Clock::now();
    addNote(path, note);
    auto t1 = Clock::now();
    if (deleteNotes(path, "Bench", "Added") != 1) std::abort();
    auto t2 = Clock::now();
    adds.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    deletes.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  std::sort(adds.begin(), adds.end());
  std::sort(deletes.begin(), deletes.end());
  double dbfread3 = dbfreadMs(path, "three");
  double dbfreadAll = dbfreadMs(path, "all");

  std::printf("\n%d notes (memo file %.1f MB, built in %.0f ms)\n", notes, memoBytes / 1e6,
              buildMs);
  std::printf("  %-42s %10.2f ms\n", "scan, FieldText of cat, tit, desc", scan3);
  std::printf("  %-42s %10.2f ms\n", "scan reading every content", scanContent);
  std::printf("  %-42s %10.2f ms\n", "LocateNote of the last note", locate);
  std::printf("  %-42s %10.2f ms\n", "add one note, with pack", adds[adds.size() / 2]);
  std::printf("  %-42s %10.2f ms\n", "delete one note, with pack", deletes[deletes.size() / 2]);
  std::printf("  %-42s %10.2f ms   dbfread / ours = %.1fx\n", "dbfread scan, cat, tit, desc",
              dbfread3, dbfread3 / scan3);
  std::printf("  %-42s %10.2f ms   dbfread / ours = %.1fx (against the content scan)\n",
              "dbfread scan, every field", dbfreadAll, dbfreadAll / scanContent);
  benchWindow(path, notes);
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  // An option is not a folder name: it would have made a folder named after it.
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    const bool help =
        argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
    std::fprintf(help ? stdout : stderr,
                 "usage: notes_bench [FOLDER]   (FOLDER keeps the tables made)\n");
    return help ? 0 : 2;
  }
  if (argc > 1) {
    folder = argv[1];
    std::filesystem::create_directories(folder);
  } else {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/notes-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) return 1;
    folder = pattern;
  }
  std::printf("notes table benchmark, medians of %d runs, folder %s\n", kRuns, folder.c_str());
  benchRtf();
  for (int notes : {1000, 10000}) benchTable(folder, notes);
  if (argc <= 1) std::filesystem::remove_all(folder);
  return 0;
}
