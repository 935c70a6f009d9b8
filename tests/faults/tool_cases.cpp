// The tools' writers for the write fault tests. Each tool runs as its own program, with the
// shim preloaded (a shared twin of the tool where the tool is linked statically); its files
// are read back with Info-ZIP, dbfread and dpkg-deb.

#include <algorithm>
#include <filesystem>
#include <map>

#include "build_config.h"
#include "fault_case.h"
#include "support/test_support.h"

namespace vantor::test {
namespace {

const std::string kNotes = VANTOR_NOTES_TOOL;
const std::string kVault = VANTOR_VAULT_TOOL;
const std::string kBrand = VANTOR_BRAND_TOOL;

WriteResult runTool(const Fault& fault, const std::string& command, const std::string& input = "") {
  auto [code, output] = shell(fault.environment() + " " + command, input);
  return {code == 0, output};
}

void mustRun(const std::string& command, const std::string& input = "") {
  auto [code, output] = shell(command, input);
  if (code != 0) throw std::runtime_error(command + " failed: " + output);
}

// An entry as Info-ZIP reads it, after its test of the whole archive passed; "" when not.
std::string zipEntry(const std::string& archive, const char* password, const std::string& entry) {
  const std::string pw = shellQuote(password);
  if (shell("unzip -tqq -P " + pw + " " + shellQuote(archive)).first > 1) return "";
  auto [code, output] =
      shell("unzip -p -P " + pw + " " + shellQuote(archive) + " " + entry + " 2>/dev/null");
  return code <= 1 ? "entry:" + output : "";
}

// The first of `passwords` that opens the vault, and site 1's user ID then. Remembered by
// the vault's bytes: each look costs a key derivation.
std::string vaultState(const std::string& vault, const std::vector<std::string>& passwords) {
  static std::map<std::string, std::string> seen;
  const std::string bytes = fileExists(vault) ? readFile(vault) : "";
  if (auto known = seen.find(bytes); known != seen.end()) return known->second;
  std::string& state = seen[bytes];
  if (zipEntry(vault, build::kVaultPassword, "master.pwd").empty()) return state;
  for (const std::string& password : passwords) {
    auto [code, output] = shell(kVault + " get " + shellQuote(vault) + " 1 id", password + "\n");
    if (code == 0) return state = password + ": " + output;
  }
  return state = "no password opens it";
}

void writeBrandFolder(const std::string& folder, const std::string& title) {
  std::filesystem::create_directories(folder + "/brand");
  writeFile(folder + "/brand/branding.txt", "BookID=lantern\r\nMainTitle=" + title + "\r\n");
  writeFile(folder + "/brand/siteinfo.txt", "Site1url=http://127.0.0.1/\r\n");
}

// A stand-in for apt-cache that knows the toolkit's package, so deb can state its dependency.
void writeAptCache(const std::string& folder) {
  std::filesystem::create_directories(folder + "/bin");
  writeFile(folder + "/bin/apt-cache",
            "#!/bin/sh\n"
            "case \"$3\" in\n"
            "  vantor-connector) printf 'Package: vantor-connector\\nDepends: libc6\\n' ;;\n"
            "  *) echo 'E: No packages found' >&2; exit 100 ;;\n"
            "esac\n");
  std::filesystem::permissions(folder + "/bin/apt-cache", std::filesystem::perms(0755));
}

std::string debCommand(const std::string& folder) {
  return "PATH=" + shellQuote(folder + "/bin") +
         ":$PATH SOURCE_DATE_EPOCH=1700000000 TMPDIR=" + shellQuote(folder) + " " + kBrand +
         " deb " + shellQuote(folder + "/brand") + " -o " + shellQuote(folder + "/out.deb") +
         " --program /bin/true";
}

std::string exportState(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(folder + "/export", ec))
    names.push_back(item.path().filename().string() + "=" + readFile(item.path().string()));
  std::sort(names.begin(), names.end());
  std::string state = "files:";
  for (const auto& name : names) {
    // Every note's content is its title repeated: a torn file shows.
    if (name.find("=note") == std::string::npos || name.size() < 4000) return "";
    state += name.substr(0, name.find('=')) + ";";
  }
  return state;
}

std::string noteContent(int n) {
  std::string text;
  while (text.size() < 5000) text += "note" + std::to_string(n) + " ";
  return text;
}

void addNotes(const std::string& folder, int count) {
  for (int n = 1; n <= count; ++n) {
    writeFile(folder + "/content.txt", noteContent(n));
    mustRun(kNotes + " add " + shellQuote(folder + "/notes.dbf") + " C T" + std::to_string(n) +
            " D " + shellQuote(folder + "/content.txt"));
  }
  std::filesystem::remove(folder + "/content.txt");
}

// A pack renames two files: a failure between the renames leaves the new table under its
// temporary name, which the next open puts in place, but other readers meanwhile see the
// new memo file with the old table.
const char* const kPackGap = "the table is whole again only after this program opens it";

}  // namespace

std::vector<FaultCase> toolCases() {
  std::vector<FaultCase> cases;
  auto table = [](const std::string& folder) { return shellQuote(folder + "/notes.dbf"); };
  auto notes = [](const std::string& folder) { return notesState(folder + "/notes.dbf"); };

  cases.push_back({"notes add", "notes.", [](const std::string& f) { addNotes(f, 2); },
                   [=](const std::string& f, const Fault& fault) {
                     return runTool(fault, kNotes + " add " + table(f) + " C T3 D -",
                                    noteContent(3));
                   },
                   notes});
  cases.push_back({"notes delete", "notes.", [](const std::string& f) { addNotes(f, 3); },
                   [=](const std::string& f, const Fault& fault) {
                     return runTool(fault, kNotes + " delete " + table(f) + " C T2");
                   },
                   notes});
  cases.back().knownFault = kPackGap;
  cases.push_back({"notes pack", "notes.",
                   [=](const std::string& f) {
                     addNotes(f, 3);
                     // Marks a note deleted without packing, as the notes window's delete does.
                     mustRun("python3 -c \"f=open('" + f +
                             "/notes.dbf','r+b'); import struct; "
                             "h=f.read(12); n,hl,rl=struct.unpack('<IHH',h[4:12]); f.seek(hl); "
                             "f.write(b'*')\"");
                   },
                   [=](const std::string& f, const Fault& fault) {
                     return runTool(fault, kNotes + " pack " + table(f));
                   },
                   // A reader skips a note marked deleted: the table's size tells packed from not.
                   [](const std::string& f) {
                     const std::string state = notesState(f + "/notes.dbf");
                     if (state.empty()) return state;
                     return state + "bytes " +
                            std::to_string(std::filesystem::file_size(f + "/notes.dbf"));
                   }});
  cases.back().knownFault = kPackGap;
  cases.push_back({"notes export", "export", [](const std::string& f) { addNotes(f, 3); },
                   [=](const std::string& f, const Fault& fault) {
                     return runTool(fault, kNotes + " export " + table(f) + " --files " +
                                               shellQuote(f + "/export") + " >/dev/null");
                   },
                   exportState});
  cases.back().partsMayStay = true;

  auto vault = [](const std::string& folder) { return shellQuote(folder + "/vault.zip"); };
  auto setUpVault = [=](const std::string& f) {
    mustRun(kVault + " create " + vault(f), "old master\n");
    mustRun(kVault + " set " + vault(f) + " 1 id", "old master\nfirst user\n");
  };
  cases.push_back(
      {"vault set", "vault.zip", setUpVault,
       [=](const std::string& f, const Fault& fault) {
         return runTool(fault, kVault + " set " + vault(f) + " 1 id", "old master\nsecond user\n");
       },
       [](const std::string& f) { return vaultState(f + "/vault.zip", {"old master"}); }});
  cases.push_back({"vault change", "vault.zip", setUpVault,
                   [=](const std::string& f, const Fault& fault) {
                     return runTool(fault, kVault + " change " + vault(f),
                                    "old master\nnew master\n");
                   },
                   [](const std::string& f) {
                     return vaultState(f + "/vault.zip", {"new master", "old master"});
                   }});

  auto pack = [](const std::string& f) {
    return kBrand + " pack " + shellQuote(f + "/brand") + " -o " + shellQuote(f + "/lantern.zip");
  };
  cases.push_back(
      {"brand pack", "lantern.zip",
       [=](const std::string& f) {
         writeBrandFolder(f, "Old");
         mustRun(pack(f));
         writeBrandFolder(f, "New");
       },
       [=](const std::string& f, const Fault& fault) { return runTool(fault, pack(f)); },
       [](const std::string& f) {
         return zipEntry(f + "/lantern.zip", build::kSettingsPassword, "branding.txt");
       }});
  auto attach = [](const std::string& f) {
    return kBrand + " attach /bin/true " + shellQuote(f + "/lantern.zip") + " -o " +
           shellQuote(f + "/lantern");
  };
  cases.push_back(
      {"brand attach", "lantern",
       [=](const std::string& f) {
         writeBrandFolder(f, "Old");
         mustRun(pack(f));
         mustRun(attach(f));
         writeBrandFolder(f, "New");
         mustRun(pack(f));
       },
       [=](const std::string& f, const Fault& fault) { return runTool(fault, attach(f)); },
       [](const std::string& f) {
         return zipEntry(f + "/lantern", build::kSettingsPassword, "branding.txt");
       }});
  cases.push_back(
      {"brand deb", "out.deb",
       [=](const std::string& f) {
         writeAptCache(f);
         writeBrandFolder(f, "Old");
         mustRun(debCommand(f));
         writeBrandFolder(f, "New");
       },
       [=](const std::string& f, const Fault& fault) { return runTool(fault, debCommand(f)); },
       [](const std::string& f) {
         auto [code, output] = shell("dpkg-deb -f " + shellQuote(f + "/out.deb") + " Description");
         return code == 0 ? output : "";
       }});
  // The message names the staged settings archive, or only "dpkg failed" when dpkg-deb
  // meets the full disk.
  cases.back().tellsReason = false;
  return cases;
}

}  // namespace vantor::test
