// Times the archive store: 100 entries of 1 KB and one of 5 MB, written and read back.
//   archive_bench            prints the in-process figures
//   archive_bench DIR        also leaves the input files in DIR (new or empty), for
//                            whole-process comparisons of vantor-brand with Info-ZIP on
//                            the same files

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "archive/archive_store.h"
#include "build_config.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Text-like content: words from a small vocabulary, so it compresses like real settings.
std::string makeContent(std::size_t size, std::mt19937& rng) {
  // Fifteen fragments are drawn at random, each followed by one random lowercase letter, so the
  // text repeats enough to compress like real settings without being a single repeated run.
  static const char* words[] = {"site",      "login", "notes", "vantor",   "http://",
                                "connector", "=",     "\r\n",  "password", "branding",
                                "title",     "0123",  "Arial", "YES",      "NO"};
  std::string s;
  while (s.size() < size) {
    // sizeof words / sizeof *words is the element count, 15, so the index stays in range whatever
    // rng() returns.
    s += words[rng() % (sizeof words / sizeof *words)];
    s += static_cast<char>('a' + rng() % 26);
  }
  // The last append can overshoot by one fragment plus a letter; resize cuts the string back to
  // exactly size bytes, for example 1024 for each small entry.
  s.resize(size);
  return s;
}

double millisSince(Clock::time_point start) {
  // Fractional milliseconds on the steady clock, so a change of the system time during a step does
  // not skew its figure.
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int run(int argc, char** argv) {
  // A folder given by the caller is never emptied: it may hold anything.
  const bool ownFolder = argc <= 1;
  const fs::path dir =
      ownFolder ? fs::temp_directory_path() / "vantor-archive-bench" : fs::path(argv[1]);
  // A given folder is accepted only if it does not exist yet or is an existing empty directory; a
  // file or a folder with contents ends the run with status 2 before anything is written.
  if (!ownFolder && fs::exists(dir) && !(fs::is_directory(dir) && fs::is_empty(dir))) {
    std::fprintf(stderr, "archive_bench: %s is not a new or empty folder\n", argv[1]);
    return 2;
  }
  // The fixed seed makes every run produce the same 100 entries and the same 5 MB block, so
  // figures from separate runs compare.
  std::mt19937 rng(42);
  std::vector<std::pair<std::string, std::string>> small;
  for (int i = 0; i < 100; ++i)
    small.emplace_back("entry" + std::to_string(i) + ".txt", makeContent(1024, rng));
  const std::string big = makeContent(5 * 1024 * 1024, rng);

  // Only the program's own temporary folder is wiped here, clearing what an earlier run left.
  if (ownFolder) fs::remove_all(dir);
  fs::create_directories(dir / "small");
  fs::create_directories(dir / "big");
  for (const auto& [name, content] : small)
    std::ofstream(dir / "small" / name, std::ios::binary) << content;
  std::ofstream(dir / "big" / "big.bin", std::ios::binary) << big;

  vantor::archive::ArchiveStore store;
  store.Password = vantor::build::kSettingsPassword;
  // FileName must be set before OpenStore; deleting the file first makes each timed write start
  // from a new archive rather than add to one from an earlier step.
  auto fresh = [&](const std::string& name) {
    fs::remove(dir / name);
    store.FileName = (dir / name).string();
    store.OpenStore();
  };

  auto t = Clock::now();
  fresh("one-by-one.zip");
  // Each WriteEntry is its own update of the archive, 100 in all, against the single WriteEntries
  // call below.
  for (const auto& [name, content] : small) store.WriteEntry(name, content);
  store.CloseStore();
  std::printf("write 100 x 1 KB, one update each: %8.1f ms\n", millisSince(t));

  t = Clock::now();
  fresh("batch.zip");
  // The views point into the strings held by small, which outlives the call.
  std::vector<std::pair<std::string, std::string_view>> views(small.begin(), small.end());
  store.WriteEntries(views);
  store.CloseStore();
  std::printf("write 100 x 1 KB, one update:      %8.1f ms\n", millisSince(t));

  t = Clock::now();
  // The read reopens batch.zip directly, since fresh would delete it.
  store.FileName = (dir / "batch.zip").string();
  store.OpenStore();
  std::size_t total = 0;
  for (const auto& [name, content] : small) total += store.ReadEntryText(name).size();
  store.CloseStore();
  std::printf("read 100 x 1 KB:                   %8.1f ms (%zu bytes)\n", millisSince(t), total);

  t = Clock::now();
  fresh("big.zip");
  store.WriteEntry("big.bin", big);
  store.CloseStore();
  std::printf("write 1 x 5 MB:                    %8.1f ms (archive %ju bytes)\n", millisSince(t),
              static_cast<std::uintmax_t>(fs::file_size(dir / "big.zip")));

  t = Clock::now();
  store.FileName = (dir / "big.zip").string();
  store.OpenStore();
  total = store.ReadEntryText("big.bin").size();
  store.CloseStore();
  std::printf("read 1 x 5 MB:                     %8.1f ms (%zu bytes)\n", millisSince(t), total);

  if (ownFolder) fs::remove_all(dir);
  return 0;
}

int main(int argc, char** argv) {
  try {
    // Exceptions, such as filesystem errors, become exit status 1, apart from the 2 of a refused
    // folder.
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "archive_bench: %s\n", e.what());
    return 1;
  }
}
