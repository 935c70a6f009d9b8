// Times the login vault's unlock (Check) and Apply on this machine, each against the older
// clear-text form run the same way: the clear master.pwd compared as it is, and the three
// site entries written as clear text.
//
//   vault_bench [RUNS]     (default 15 runs of each; prints the median and the spread)

#include <sodium.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/archive_store.h"
#include "build_config.h"
#include "vault/master_record.h"
#include "vault/vault_session.h"

namespace {

using vantor::archive::ArchiveStore;
using vantor::vault::MasterOutcome;
using vantor::vault::VaultSession;

struct Figures {
  double median, min, max;  // milliseconds
};

// One untimed call comes first; the median is element size / 2 of the sorted times, index 7 for
// the default 15 runs and the upper middle for an even count.
Figures timeRuns(int runs, const std::function<void()>& action) {
  action();  // warm-up: page cache, first allocation of the Argon2 memory
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    action();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.front(), ms.back()};
}

void print(const char* what, const Figures& f) {
  std::printf("  %-44s median %9.3f ms   (min %9.3f, max %9.3f)\n", what, f.median, f.min, f.max);
}

void openVault(ArchiveStore& store, const std::string& path) {
  store.FileName = path;
  store.Password = vantor::build::kVaultPassword;
  store.OpenStore();
}

// A vault of ten sites, as a user who keeps all ten has it.
void fillSites(VaultSession& session) {
  for (int site = 1; site <= 10; ++site)
    session.applySite(site, "user" + std::to_string(site) + "@example.org", "a password of 20 ch",
                      "Notes for site " + std::to_string(site) + "\r\nsecond line");
}

}  // namespace

int main(int argc, char** argv) {
  // A non-numeric or zero argument gives atoi 0, raised to 1 by max.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  // The folder is named after the process ID so runs at once do not share files; it is removed
  // both on success and after an exception.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vault-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string password = "correct horse battery";

  try {
    VaultSession session(dir.string());
    session.VaultFileName = VaultSession::vaultFileNameFor("bench");
    // Every failure throws, so the catch below removes the folder before exiting with 1.
    if (session.createMaster(password) != MasterOutcome::Accepted)
      throw std::runtime_error("create failed");
    fillSites(session);
    const std::string sealedPath = session.vaultPath();

    // The older form, for the baselines: master.pwd and the entries in clear text.
    const std::string clearPath = (dir / "pwsafeclear.zip").string();
    {
      ArchiveStore store;
      openVault(store, clearPath);
      store.WriteEntryText("master.pwd", password);
      // Thirty clear entries, three per site, such as siteinfo7.pw, to match the ten sealed sites.
      for (int site = 1; site <= 10; ++site)
        for (const char* ext : {".id", ".pw", ".note"})
          store.WriteEntryText("siteinfo" + std::to_string(site) + ext, "clear text value");
    }

    const auto limits = vantor::vault::kDefaultKdfLimits;
    std::printf("Login vault, %d runs each after one warm-up\n", runs);
    // memLimit >> 20 turns bytes into MiB: 67108864 prints as 64.
    std::printf("Argon2id: OpsLimit %llu passes, MemLimit %zu MiB, 1 lane (libsodium %s)\n\n",
                limits.opsLimit, limits.memLimit >> 20, sodium_version_string());

    std::printf("Unlock (Check with the right master password):\n");
    // The baseline opens the clear archive and compares the stored string as it is, with no key
    // derivation.
    const Figures clearCheck = timeRuns(runs, [&] {
      ArchiveStore store;
      openVault(store, clearPath);
      if (store.ReadEntryText("master.pwd") != password)
        throw std::runtime_error("clear check failed");
    });
    const Figures sealedCheck = timeRuns(runs, [&] {
      // A new session each run, so no state is kept from the previous unlock and every run goes
      // through checkMaster in full.
      VaultSession run(dir.string());
      run.VaultFileName = session.VaultFileName;
      if (run.checkMaster(password) != MasterOutcome::Accepted)
        throw std::runtime_error("check failed");
    });
    print("baseline: clear master.pwd compared", clearCheck);
    print("sealed master.pwd opened (Argon2id)", sealedCheck);
    std::printf("  ratio sealed / baseline: %.0f\n\n", sealedCheck.median / clearCheck.median);

    std::printf("Apply (site 5: user ID, password, notes) in a vault of ten sites:\n");
    const Figures clearApplyThree = timeRuns(runs, [&] {
      ArchiveStore store;
      openVault(store, clearPath);
      store.WriteEntryText("siteinfo5.id", "user5@example.org");
      store.WriteEntryText("siteinfo5.pw", "a password of 20 ch");
      store.WriteEntryText("siteinfo5.note", "Notes for site 5\r\nsecond line");
    });
    // The same three entries in one WriteEntries call, against three separate writes just above.
    const Figures clearApplyOne = timeRuns(runs, [&] {
      ArchiveStore store;
      openVault(store, clearPath);
      store.WriteEntries({{"siteinfo5.id", "user5@example.org"},
                          {"siteinfo5.pw", "a password of 20 ch"},
                          {"siteinfo5.note", "Notes for site 5\r\nsecond line"}});
    });
    // The session created above is reused, and site 5 is rewritten with the same values each run.
    const Figures sealedApply = timeRuns(runs, [&] {
      session.applySite(5, "user5@example.org", "a password of 20 ch",
                        "Notes for site 5\r\nsecond line");
    });
    print("baseline: clear, three writes", clearApplyThree);
    print("baseline: clear, one update", clearApplyOne);
    print("sealed, one update (this program)", sealedApply);
    std::printf("  ratio sealed / clear three writes: %.2f\n",
                sealedApply.median / clearApplyThree.median);
    std::printf("  ratio sealed / clear one update:   %.2f\n",
                sealedApply.median / clearApplyOne.median);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vault_bench: %s\n", e.what());
    std::filesystem::remove_all(dir);
    return 1;
  }
  std::filesystem::remove_all(dir);
  return 0;
}
