#pragma once
// Helpers for the vault tests: a vault's entries as stored, and old vaults made by Info-ZIP.

#include <map>
#include <string>

#include "archive/archive_store.h"
#include "archive/zip_format.h"
#include "build_config.h"
#include "support/test_support.h"

namespace vantor::test {

// Every entry's content (what the store decrypts), by name.
inline std::map<std::string, std::string> vaultEntries(const std::string& path) {
  archive::ArchiveStore store;
  store.FileName = path;
  store.Password = build::kVaultPassword;
  store.OpenStore();
  std::map<std::string, std::string> out;
  for (const auto& e : store.entries()) out[e.name] = store.ReadEntryText(e.name);
  return out;
}

// Every entry's local record as it lies in the file (header, name, encrypted data), by name:
// equal records mean the entry was not rewritten.
inline std::map<std::string, std::string> vaultRecords(const std::string& path) {
  const std::string bytes = readFile(path);
  archive::ArchiveStore store;
  store.FileName = path;
  store.Password = build::kVaultPassword;
  store.OpenStore();
  std::map<std::string, std::string> out;
  for (const auto& e : store.entries())
    out[e.name] = bytes.substr(e.localOffset, archive::zip::kLocalHeaderSize + e.header.nameLength +
                                                  e.header.compressedSize);
  return out;
}

// A vault as older copies of the program left it: every entry in clear text inside the
// archive, here made with Info-ZIP's zip and the vault archive password.
inline void makeOldVault(const std::string& path,
                         const std::map<std::string, std::string>& entries) {
  TempDir staging;
  std::string names;
  for (const auto& [name, content] : entries) {
    writeFile(staging.file(name), content);
    names += " " + shellQuote(name);
  }
  const CommandResult zip =
      runCommand("cd " + shellQuote(staging.path()) + " && zip -q -X -P " +
                 shellQuote(build::kVaultPassword) + " " + shellQuote(path) + names);
  if (zip.exitCode != 0) throw std::runtime_error("zip failed: " + zip.output);
}

// Info-ZIP's test of the archive with the vault password; empty when it passes.
inline std::string unzipTestFailure(const std::string& path) {
  const CommandResult r =
      runCommand("unzip -tq -P " + shellQuote(build::kVaultPassword) + " " + shellQuote(path));
  return r.exitCode == 0 ? std::string() : r.output;
}

}  // namespace vantor::test
