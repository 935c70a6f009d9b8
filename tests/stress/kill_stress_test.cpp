// Writers killed with SIGKILL at a random moment never leave a damaged file: after every
// kill the archive passes Info-ZIP's test and holds the old or the new entry whole, and the
// notes table and memo open with every note intact, in this program and in dbfread.
//
// Rounds: 40 by default, VANTOR_KILL_ROUNDS for a long run by hand.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "archive/archive_store.h"
#include "notes/notes_store.h"

namespace vantor {
namespace {

constexpr const char* kPassword = "stress-pass";

// Content of generation `gen`: its number on the first line, then bytes that follow from
// it, so a torn or mixed entry or memo never passes for a whole one.
std::string contentOf(unsigned gen, std::size_t size) {
  std::string text = "gen " + std::to_string(gen) + "\r\n";
  std::minstd_rand bytes(gen + 1);
  while (text.size() < size) text += static_cast<char>('a' + bytes() % 26);
  return text;
}

bool isWhole(const std::string& content, std::size_t size) {
  unsigned gen = 0;
  return std::sscanf(content.c_str(), "gen %u", &gen) == 1 && content == contentOf(gen, size);
}

// Output and exit status of a shell command.
std::pair<std::string, int> run(const std::string& command) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  int status = ::pclose(pipe);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

class KillStress : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantor-kill-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    archive_ = folder_ + "/vault.zip";
    table_ = folder_ + "/jotlets.dbf";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void open(archive::ArchiveStore& s) {
    s.FileName = archive_;
    s.Password = kPassword;
    s.OpenStore();
  }

  // The child's endless work: archive updates and notes added, changed and packed.
  [[noreturn]] void writeForever(unsigned seed) {
    for (unsigned gen = seed * 1000;; ++gen) {
      archive::ArchiveStore s;
      open(s);
      s.WriteEntry("a.txt", contentOf(gen, kEntrySize));
      s.CloseStore();

      notes::addNote(table_, {"C", "n" + std::to_string(gen), "", contentOf(gen, kMemoSize)});
      // A change leaves an unreferenced memo, so the pack after it rebuilds both files.
      notes::changeNote(table_, 2, {"C", "n" + std::to_string(gen), "", contentOf(gen, kMemoSize)});
      if (notes::scanNotes(table_).size() > 12) notes::deleteNotes(table_, "C");
    }
  }

  void expectArchiveWhole() {
    auto [out, status] = run(std::string(VANTOR_UNZIP) + " -tq -P " + kPassword + " " + archive_);
    EXPECT_EQ(status, 0) << out;
    archive::ArchiveStore s;
    open(s);
    std::string content;
    s.ReadEntry("a.txt", content);
    EXPECT_TRUE(isWhole(content, kEntrySize)) << content.substr(0, 20);
  }

  void expectNotesWhole() {
    auto notes = notes::scanNotes(table_);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0].tit, "kept");
    EXPECT_EQ(notes::readNoteContent(table_, 1), "there from the start");
    for (std::size_t i = 1; i < notes.size(); ++i)
      EXPECT_TRUE(isWhole(notes::readNoteContent(table_, notes[i].recNo), kMemoSize)) << i;
    auto [out, status] =
        run(std::string(VANTOR_PYTHON3) + " " + VANTOR_DBFREAD_DUMP + " " + table_);
    EXPECT_EQ(status, 0) << out;
    // dbfread leaves out records marked deleted (a delete killed before its pack).
    const auto live = std::count_if(notes.begin(), notes.end(), [](auto& n) { return !n.deleted; });
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), live) << out;
  }

  static constexpr std::size_t kEntrySize = 200 * 1024;
  static constexpr std::size_t kMemoSize = 3000;
  std::string folder_, archive_, table_;
};

TEST_F(KillStress, KilledWritersLeaveWholeFiles) {
  const char* rounds = std::getenv("VANTOR_KILL_ROUNDS");
  const int total = rounds ? std::atoi(rounds) : 40;
  {
    archive::ArchiveStore s;
    open(s);
    s.WriteEntry("a.txt", contentOf(0, kEntrySize));
  }
  notes::addNote(table_, {"K", "kept", "", "there from the start"});
  notes::addNote(table_, {"C", "n0", "", contentOf(0, kMemoSize)});

  std::mt19937 random(12345);
  int survived = 0;
  for (int round = 1; round <= total && !HasFailure(); ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        writeForever(static_cast<unsigned>(round));
      } catch (...) {
        ::_exit(3);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 250000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;
    SCOPED_TRACE("round " + std::to_string(round));
    expectArchiveWhole();
    expectNotesWhole();
    if (!HasFailure()) ++survived;
  }
  std::printf("kills survived: %d of %d\n", survived, total);
  EXPECT_EQ(survived, total);
}

}  // namespace
}  // namespace vantor
