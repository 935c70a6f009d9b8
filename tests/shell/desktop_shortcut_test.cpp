// The desktop launcher of "Add Me To Desktop", read back with a reader written from the
// Desktop Entry rules and, where installed, checked by GLib's gio and desktop-file-validate.

#include "shell/desktop_shortcut.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "support/test_support.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// --- a desktop entry reader, independent of the writer ---------------------------------

// Undoes the string escapes \s \n \t \r \\; any other escape is a fault of the writer.
std::string unescapeString(const std::string& raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      out += raw[i];
      continue;
    }
    if (++i == raw.size()) {
      ADD_FAILURE() << "value ends in a lone backslash: " << raw;
      break;
    }
    switch (raw[i]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        ADD_FAILURE() << "unknown escape \\" << raw[i] << " in " << raw;
    }
  }
  return out;
}

// The [Desktop Entry] group as key -> unescaped value. Blanks around '=' and at the ends of
// the value are not part of it, as in every reader.
std::map<std::string, std::string> readDesktopEntry(const std::string& text) {
  std::map<std::string, std::string> keys;
  std::size_t start = 0;
  bool inGroup = false;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inGroup = line == "[Desktop Entry]";
      continue;
    }
    EXPECT_TRUE(inGroup) << "key before the group: " << line;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      ADD_FAILURE() << "line without '=': " << line;
      continue;
    }
    std::string key = line.substr(0, equals);
    key.erase(key.find_last_not_of(" \t") + 1);
    std::string raw = line.substr(equals + 1);
    raw.erase(0, raw.find_first_not_of(" \t") == std::string::npos ? raw.size()
                                                                   : raw.find_first_not_of(" \t"));
    raw.erase(raw.find_last_not_of(" \t") + 1);
    EXPECT_EQ(keys.count(key), 0u) << "key twice: " << key;
    keys[key] = unescapeString(raw);
  }
  return keys;
}

// The arguments of an (already unescaped) Exec value: arguments are split at blanks, a
// quoted argument takes \" \` \$ \\ as escapes, and %% is a literal percent sign.
std::vector<std::string> execArguments(const std::string& exec) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < exec.size()) {
    if (exec[i] == ' ') {
      ++i;
      continue;
    }
    std::string arg;
    if (exec[i] == '"') {
      for (++i; i < exec.size() && exec[i] != '"'; ++i) {
        if (exec[i] == '\\') {
          ++i;
          if (i == exec.size() || std::string("\"`$\\").find(exec[i]) == std::string::npos)
            ADD_FAILURE() << "bad escape in quoted argument: " << exec;
        } else if (exec[i] == '`' || exec[i] == '$') {
          ADD_FAILURE() << "unescaped " << exec[i] << " in quoted argument: " << exec;
        }
        if (i < exec.size()) arg += exec[i];
      }
      EXPECT_LT(i, exec.size()) << "unterminated quote: " << exec;
      ++i;
    } else {
      for (; i < exec.size() && exec[i] != ' '; ++i) {
        if (std::string("\t\n\"'\\><~|&;$*?#()`").find(exec[i]) != std::string::npos)
          ADD_FAILURE() << "reserved character outside quotes: " << exec;
        arg += exec[i];
      }
    }
    std::string literal;
    for (std::size_t k = 0; k < arg.size(); ++k) {
      if (arg[k] == '%') {
        EXPECT_TRUE(k + 1 < arg.size() && arg[k + 1] == '%') << "field code in " << exec;
        ++k;
      }
      literal += arg[k];
    }
    args.push_back(literal);
  }
  return args;
}

std::vector<std::string> folderListing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A stand-in program that records the path it was started by and its working folder.
void writeRecordingProgram(const std::string& path) {
  writeFile(path,
            "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$PWD\" > \"$VANTOR_LAUNCH_RECORD.new\" &&\n"
            "mv \"$VANTOR_LAUNCH_RECORD.new\" \"$VANTOR_LAUNCH_RECORD\"\n");
  ::chmod(path.c_str(), 0755);
}

struct Desk {
  TempDir dir;
  std::vector<std::string> trusted;

  Desk() { runCommand("mkdir -p " + shellQuote(desktop()) + " " + shellQuote(program())); }
  std::string desktop() const { return dir.file("Desktop"); }
  std::string program() const { return dir.file("Program Files"); }
  std::string icons() const { return dir.file("data/icons/hicolor"); }

  shell::ShortcutPlace place() {
    shell::ShortcutPlace p;
    p.desktopFolder = desktop();
    p.iconThemeFolder = icons();
    p.markTrusted = [this](const std::string& path) { trusted.push_back(path); };
    return p;
  }
  shell::ShortcutResult click(const std::string& exeName, const std::string& title,
                              const shell::ProgramIcon& icon = {}) {
    return shell::writeDesktopShortcut({program() + "/" + exeName, program(), title}, place(),
                                       icon);
  }
};

const shell::ProgramIcon kIcon{{{16, "png 16 bytes"}, {48, "png 48 bytes"}}, "<svg/>"};

}  // namespace

TEST(DesktopShortcut, LauncherPointsAtTheProgramWhateverItsName) {
  // Every character the Exec quoting rules single out, in the file name and in the folder.
  const std::string exeName = "Vantor \"Pro\" $HOME 100% \\ `id` it's.bin";
  Desk desk;
  const auto result = desk.click(exeName, "Caf\xE9 \xA9 Tools", kIcon);

  ASSERT_TRUE(result.saved) << result.problem;
  EXPECT_TRUE(result.problem.empty());
  EXPECT_EQ(result.launcherPath, desk.desktop() + "/Shortcut to " + exeName + ".desktop");
  EXPECT_EQ(folderListing(desk.desktop()),
            std::vector<std::string>{"Shortcut to " + exeName + ".desktop"});

  auto entry = readDesktopEntry(readFile(result.launcherPath));
  EXPECT_EQ(entry["Type"], "Application");
  EXPECT_EQ(entry["Name"], "Caf\u00e9 \u00a9 Tools");
  EXPECT_EQ(entry.count("Comment"), 0u) << "a comment repeating the name is a checker's warning";
  EXPECT_EQ(execArguments(entry["Exec"]), std::vector<std::string>{desk.program() + "/" + exeName});
  EXPECT_EQ(entry["Path"], desk.program());
  EXPECT_EQ(entry["Icon"], shell::kProgramIconName);
  EXPECT_EQ(entry["Terminal"], "false");

  struct stat st {};
  ASSERT_EQ(::stat(result.launcherPath.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0700, 0700u) << "the launcher must be executable by its owner";
  EXPECT_EQ(st.st_mode & 022, 0u);
  EXPECT_EQ(desk.trusted, std::vector<std::string>{result.launcherPath});

  // The icon lands where icon themes look for it, under the name the launcher asks for.
  EXPECT_EQ(readFile(desk.icons() + "/16x16/apps/vantor-connector.png"), "png 16 bytes");
  EXPECT_EQ(readFile(desk.icons() + "/48x48/apps/vantor-connector.png"), "png 48 bytes");
  EXPECT_EQ(readFile(desk.icons() + "/scalable/apps/vantor-connector.svg"), "<svg/>");
}

TEST(DesktopShortcut, TitlesKeepEveryCharacter) {
  const struct {
    const char* ansi;
    const char* utf8;
  } cases[] = {
      {"  Padded  ", "  Padded  "},
      {"Tab\there", "Tab\there"},
      {"Two\r\nlines", "Two\r\nlines"},
      {"Back\\slash \\s", "Back\\slash \\s"},
      {"Euro \x80 and undefined \x81", "Euro \u20ac and undefined \ufffd"},
      {"Bell\x07", "Bell "},
      {"", "prog.bin"},  // no title yet: the program's file name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ansi);
    Desk desk;
    const auto result = desk.click("prog.bin", c.ansi);
    ASSERT_TRUE(result.saved) << result.problem;
    auto entry = readDesktopEntry(readFile(result.launcherPath));
    EXPECT_EQ(entry["Name"], c.utf8);
  }
}

TEST(DesktopShortcut, EachClickRenewsOneLauncherPerProgramName) {
  Desk desk;
  const std::string first = desk.click("vantor", "Old Title").launcherPath;

  // A second click with a changed title replaces the same launcher, leaving nothing else.
  ASSERT_TRUE(desk.click("vantor", "New Title").saved);
  EXPECT_EQ(folderListing(desk.desktop()), std::vector<std::string>{"Shortcut to vantor.desktop"});
  EXPECT_EQ(readDesktopEntry(readFile(first))["Name"], "New Title");

  // The program renamed: a launcher of its own; the old one stays as it was.
  const auto renamed = desk.click("vantor-renamed", "New Title");
  ASSERT_TRUE(renamed.saved);
  EXPECT_EQ(folderListing(desk.desktop()),
            (std::vector<std::string>{"Shortcut to vantor-renamed.desktop",
                                      "Shortcut to vantor.desktop"}));
  EXPECT_EQ(readDesktopEntry(readFile(first))["Name"], "New Title");
  EXPECT_EQ(execArguments(readDesktopEntry(readFile(first))["Exec"]),
            std::vector<std::string>{desk.program() + "/vantor"});
  EXPECT_EQ(execArguments(readDesktopEntry(readFile(renamed.launcherPath))["Exec"]),
            std::vector<std::string>{desk.program() + "/vantor-renamed"});
}

TEST(DesktopShortcut, UnsavedLauncherIsReportedWithTheReason) {
  const struct {
    const char* what;
    std::function<void(const std::string& desktop)> prepare;
    const char* reason;
    bool needsNonRoot;
  } cases[] = {
      {"missing folder", [](const std::string& d) { std::filesystem::remove(d); }, "does not exist",
       false},
      {"a file, not a folder",
       [](const std::string& d) {
         std::filesystem::remove(d);
         writeFile(d, "x");
       },
       "not a folder", false},
      {"read-only folder", [](const std::string& d) { ::chmod(d.c_str(), 0555); },
       "not allowed to write", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsNonRoot && ::geteuid() == 0) continue;  // root writes into read-only folders
    Desk desk;
    c.prepare(desk.desktop());
    const auto result = desk.click("vantor", "Title", kIcon);
    EXPECT_FALSE(result.saved);
    EXPECT_NE(result.problem.find("\"" + desk.desktop() + "\""), std::string::npos)
        << result.problem;
    EXPECT_NE(result.problem.find(c.reason), std::string::npos) << result.problem;
    EXPECT_FALSE(fileExists(result.launcherPath));
    EXPECT_TRUE(desk.trusted.empty());
    ::chmod(desk.desktop().c_str(), 0755);
  }
}

TEST(DesktopShortcut, ProgramPathsALauncherCantCarryAreRefused) {
  for (const std::string& exeName :
       {std::string("not utf-8 \xFF.bin"), std::string("control \x01.bin")}) {
    SCOPED_TRACE(exeName);
    Desk desk;
    EXPECT_THROW(desk.click(exeName, "Title"), shell::ShortcutError);
    EXPECT_TRUE(folderListing(desk.desktop()).empty());
  }
}

// GLib (what GNOME's desktop uses to start launchers) starts the right program in the right
// folder, and desktop-file-validate finds nothing wrong. GLib 2.74 refuses a program path
// holding '%' (its load check doesn't undo %%), so that character is left to the reader above.
TEST(DesktopShortcut, ThirdPartyToolsAcceptTheLauncher) {
  if (runCommand("command -v gio && command -v desktop-file-validate").exitCode != 0)
    GTEST_SKIP() << "gio (libglib2.0-bin) or desktop-file-validate (desktop-file-utils) missing";
  const std::string exeName = "Vantor \"Pro\" $HOME \\ `id` it's";
  Desk desk;
  writeRecordingProgram(desk.program() + "/" + exeName);
  const auto result = desk.click(exeName, " Caf\xE9\tTitle ");
  ASSERT_TRUE(result.saved);

  const auto validation = runCommand("desktop-file-validate " + shellQuote(result.launcherPath));
  EXPECT_EQ(validation.exitCode, 0) << validation.output;
  EXPECT_EQ(validation.output.find("error:"), std::string::npos) << validation.output;
  EXPECT_EQ(validation.output.find("warning:"), std::string::npos) << validation.output;

  const std::string record = desk.dir.file("record");
  const auto launch = runCommand("VANTOR_LAUNCH_RECORD=" + shellQuote(record) + " gio launch " +
                                 shellQuote(result.launcherPath));
  ASSERT_EQ(launch.exitCode, 0) << launch.output;
  // gio returns once the program is started; give it a moment to write its record.
  for (int i = 0; i < 200 && !fileExists(record); ++i) ::usleep(50'000);
  EXPECT_EQ(readFile(record), desk.program() + "/" + exeName + "\n" + desk.program() + "\n");
}
