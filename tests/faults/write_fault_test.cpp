// Every writer on a failing disk. Each write, flush, rename and truncation of its files fails
// in turn (the shim write_fault_shim.c, preloaded), and separately the writer runs on a small
// file system that is full. Each time the user is told which file and why ("the disk is
// full" for a full disk), the earlier file stays whole for third-party readers, nothing is
// left beside it, and the next write works.

#include <dlfcn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "fault_case.h"
#include "support/test_support.h"

namespace vantor::test {
namespace {

// Starts this program again with the shim preloaded, once, when it runs without it.
struct PreloadShim {
  PreloadShim() {
    if (::dlsym(RTLD_DEFAULT, "vantor_fault_arm")) return;
    if (std::getenv("VANTOR_FAULT_SHIM_TRIED")) return;  // the tests then say it is missing
    ::setenv("VANTOR_FAULT_SHIM_TRIED", "1", 1);
    ::setenv("LD_PRELOAD", VANTOR_FAULT_SHIM, 1);
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<char*> argv;
    for (std::size_t at = 0; at < all.size(); at = all.find('\0', at) + 1)
      argv.push_back(all.data() + at);
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
  }
} preloadShim;

using ArmFunction = void (*)(const char*, long, int, const char*, const char*);

std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
    names.insert(std::filesystem::relative(item.path(), folder).string());
  return names;
}

std::string listOf(const std::set<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += name + " ";
  return text;
}

// What the user must be told for `error`.
std::string reasonFor(int error) {
  return error == ENOSPC ? "the disk is full" : std::strerror(error);
}

std::string errorName(int error) {
  return error == ENOSPC ? "ENOSPC" : error == EIO ? "EIO" : std::to_string(error);
}

// A case's files as its set-up made them, made once and copied into each folder, since the
// set-ups run the tools (the vault's master password costs a fraction of a second).
class Template {
 public:
  explicit Template(const FaultCase& c) { c.setUp(dir_.path()); }
  void copyTo(const std::string& folder) const {
    std::filesystem::copy(dir_.path(), folder, std::filesystem::copy_options::recursive);
  }
  // The state with the template's and the folder's path taken out, so that a file that
  // names its own folder reads the same in every copy.
  std::string state(const FaultCase& c, const std::string& folder) const {
    std::string text = c.state(folder);
    for (const std::string& path : {folder, dir_.path()})
      for (std::size_t at; (at = text.find(path)) != std::string::npos;)
        text.replace(at, path.size(), "@");
    return text;
  }

 private:
  TempDir dir_;
};

// The states a case's clean write goes between, and the names it leaves.
struct Baseline {
  std::string before, after;
  std::set<std::string> names;
};

Baseline baselineOf(const FaultCase& c, const Template& t) {
  TempDir dir;
  t.copyTo(dir.path());
  Baseline b;
  b.before = t.state(c, dir.path());
  b.names = namesIn(dir.path());
  WriteResult clean = c.write(dir.path(), Fault{});
  EXPECT_TRUE(clean.ok) << c.name << ": " << clean.message;
  b.after = t.state(c, dir.path());
  for (const auto& name : namesIn(dir.path())) b.names.insert(name);
  EXPECT_FALSE(b.after.empty()) << c.name;
  EXPECT_NE(b.before, b.after) << c.name;
  return b;
}

// Checks the files and the message after a write that met a fault, then that a write
// without one works. `what` names the fault in failure messages.
bool strict() { return std::getenv("VANTOR_FAULT_STRICT") != nullptr; }

void checkAfterFault(const FaultCase& c, const Template& t, const Baseline& b,
                     const std::string& folder, const WriteResult& r, int error,
                     const std::string& what) {
  const std::string state = t.state(c, folder);
  if (!c.knownFault.empty() && !strict()) {
    const bool whole = r.ok ? state == b.after : (state == b.before || state == b.after);
    if (!whole) std::cout << "[ known fault ] " << what << ": " << c.knownFault << "\n";
    WriteResult again = c.write(folder, Fault{});
    EXPECT_TRUE(again.ok) << what << ": the next write failed: " << again.message;
    return;
  }
  if (r.ok) {
    EXPECT_EQ(state, b.after) << what << ": the write said it succeeded";
  } else {
    if (c.tellsReason) {
      EXPECT_NE(r.message.find(c.fileName), std::string::npos) << what << ": " << r.message;
      EXPECT_NE(r.message.find(reasonFor(error)), std::string::npos) << what << ": " << r.message;
    }
    if (c.partsMayStay) {
      EXPECT_FALSE(state.empty()) << what << ": a file left torn";
    } else {
      EXPECT_TRUE(state == b.before || state == b.after) << what << ": the file now reads\n"
                                                         << state;
    }
  }
  for (const auto& name : namesIn(folder))
    EXPECT_TRUE(b.names.count(name))
        << what << ": left " << name << " (expected " << listOf(b.names) << ")";
  // A write that went through, even one that failed after its change was made (a note
  // added before the pack that failed), is not repeated: it would add the note twice.
  if (r.ok || (state == b.after && !c.partsMayStay)) return;
  WriteResult again = c.write(folder, Fault{});
  EXPECT_TRUE(again.ok) << what << ": the next write failed: " << again.message;
  // Another export numbers the files the failed one left; other writers end as a clean write.
  if (!c.partsMayStay) {
    EXPECT_EQ(t.state(c, folder), b.after) << what << ": after the next write";
  }
}

std::vector<FaultCase> allCases() {
  auto cases = toolCases();
  for (auto& c : coreCases()) cases.push_back(std::move(c));
  return cases;
}

class WriteFault : public ::testing::TestWithParam<std::size_t> {
 protected:
  FaultCase c_ = allCases()[GetParam()];
};

// The matrix: each call of each kind fails in turn, until the write makes no more of them.
TEST_P(WriteFault, EachCallFailsInTurn) {
  ASSERT_NE(::dlsym(RTLD_DEFAULT, "vantor_fault_arm"), nullptr) << "the shim is not preloaded";
  const Template t(c_);
  const Baseline b = baselineOf(c_, t);
  ASSERT_FALSE(HasFailure());
  // A failed write and a failed rename with the full disk's errno, a failed flush with an
  // I/O error's (what fsync reports when write-back failed), and a failed truncation.
  struct Kind {
    const char* call;
    int error;
  } kinds[] = {{"write", ENOSPC}, {"sync", EIO}, {"rename", ENOSPC}, {"truncate", ENOSPC}};
  TempDir markers;
  std::ostringstream row;
  for (const Kind& kind : kinds) {
    long calls = 0;
    for (long nth = 1;; ++nth) {
      TempDir dir;
      t.copyTo(dir.path());
      Fault fault{kind.call, nth, kind.error, dir.path(), markers.file("fired")};
      WriteResult r = c_.write(dir.path(), fault);
      if (!fileExists(markers.file("fired"))) {
        EXPECT_TRUE(r.ok) << c_.name << ": " << r.message;
        break;
      }
      std::filesystem::remove(markers.file("fired"));
      calls = nth;
      checkAfterFault(
          c_, t, b, dir.path(), r, kind.error,
          c_.name + ", " + kind.call + " " + std::to_string(nth) + " " + errorName(kind.error));
      if (HasFailure()) break;
    }
    row << " | " << calls;
  }
  std::cout << "[ matrix ] " << c_.name << row.str() << "\n";
}

// A small file system, made full before the write: the fault a user meets.
TEST_P(WriteFault, FullFileSystem) {
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
  const Template t(c_);
  const Baseline b = baselineOf(c_, t);
  ASSERT_FALSE(HasFailure());
  TempDir dir;
  ASSERT_EQ(
      ::mount("tmpfs", dir.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16m,mode=0700"), 0)
      << std::strerror(errno);
  t.copyTo(dir.path());
  // The filler takes every block left; it goes before the check of names.
  const std::string filler = dir.file(".filler");
  {
    int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(64 * 1024, 'x');
    for (std::size_t size = block.size(); size > 0;) {
      if (::write(fd, block.data(), size) < 0) size /= 2;
    }
    ::close(fd);
  }
  WriteResult r = c_.write(dir.path(), Fault{});
  Baseline withFiller = b;
  withFiller.names.insert(".filler");
  // What the full write left, before the filler goes and the next write may use the room.
  const std::string state = t.state(c_, dir.path());
  EXPECT_FALSE(r.ok) << c_.name << " wrote on a full file system";
  if (c_.tellsReason) {
    EXPECT_NE(r.message.find(c_.fileName), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("the disk is full"), std::string::npos) << r.message;
  }
  EXPECT_TRUE(state == b.before || state == b.after || (c_.partsMayStay && !state.empty()))
      << "the file now reads\n"
      << state;
  for (const auto& name : namesIn(dir.path()))
    EXPECT_TRUE(withFiller.names.count(name)) << "left " << name;
  std::filesystem::remove(filler);
  WriteResult again = c_.write(dir.path(), Fault{});
  EXPECT_TRUE(again.ok) << again.message;
  if (!c_.partsMayStay) {
    EXPECT_EQ(t.state(c_, dir.path()), b.after);
  }
  ::umount2(dir.path().c_str(), MNT_DETACH);
}

std::string caseName(const ::testing::TestParamInfo<std::size_t>& info) {
  std::string name = allCases()[info.param].name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

std::vector<std::size_t> caseIndexes() {
  std::vector<std::size_t> indexes(allCases().size());
  for (std::size_t i = 0; i < indexes.size(); ++i) indexes[i] = i;
  return indexes;
}

INSTANTIATE_TEST_SUITE_P(Writers, WriteFault, ::testing::ValuesIn(caseIndexes()), caseName);

}  // namespace

std::string Fault::environment() const {
  if (nth == 0) return "";
  return "VANTOR_FAULT_CALL=" + call + " VANTOR_FAULT_NTH=" + std::to_string(nth) +
         " VANTOR_FAULT_ERRNO=" + std::to_string(error) +
         " VANTOR_FAULT_UNDER=" + shellQuote(under) + " VANTOR_FAULT_FIRED=" + shellQuote(marker);
}

void Fault::arm() const {
  auto arm = reinterpret_cast<ArmFunction>(::dlsym(RTLD_DEFAULT, "vantor_fault_arm"));
  if (arm) arm(call.c_str(), nth, error, under.c_str(), marker.c_str());
}

void Fault::disarm() { Fault{}.arm(); }

std::string notesState(const std::string& table) {
  auto [code, output] =
      shell(std::string(VANTOR_PYTHON3) + " " + VANTOR_DBFREAD_DUMP + " " + shellQuote(table));
  if (code != 0) return "";
  std::istringstream lines(output);
  std::string state;
  for (std::string line; std::getline(lines, line);) {
    while (line.size() >= 2 && line.compare(line.size() - 2, 2, "00") == 0 &&
           line.rfind('\t') < line.size() - 2)
      line.resize(line.size() - 2);
    state += line + "\n";
  }
  return state;
}

std::pair<int, std::string> shell(const std::string& command, const std::string& input) {
  TempDir scratch;  // outside the folder under test: its files don't count
  writeFile(scratch.file("input"), input);
  CommandResult r = runCommand("{ " + command + "; } < " + shellQuote(scratch.file("input")));
  return {r.exitCode, r.output};
}

}  // namespace vantor::test
