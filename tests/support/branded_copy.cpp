/*
 * Builds a copy of the program for window tests inside a TempDir. The constructor creates the
 * program and appdata folders and writes the panic password file. brand writes a settings archive
 * and attaches it to a 4096-byte file at program(); plainProgram writes that file with nothing
 * attached. environment points a ShellEnvironment at these folders with scripted answers, and
 * ErrorCapture redirects the error sink while it lives.
 */
#include "support/branded_copy.h"

#include "archive/archive_attach.h"
#include "archive/archive_store.h"
#include "build_config.h"
#include "ui/error_report.h"

namespace vantor::test {

void writeSettingsArchive(const std::string& path, const ArchiveEntries& entries) {
  archive::ArchiveStore store;
  store.FileName = path;
  store.Password = build::kSettingsPassword;
  store.OpenStore();
  // Entries go in vector order, and CloseStore runs before brand reads the file to attach it.
  for (const auto& [name, content] : entries) store.WriteEntryText(name, content);
  store.CloseStore();
}

BrandedCopy::BrandedCopy() {
  runCommand("mkdir -p " + folder() + " " + appData());
  writeFile(folder() + "/hiddenpassword.pwd", "panic\r\n");
}

void BrandedCopy::brand(const ArchiveEntries& entries) {
  writeSettingsArchive(dir_.file("settings.zip"), entries);
  writeFile(dir_.file("stub"), std::string(4096, '\x7f'));
  archive::attachArchive(dir_.file("stub"), dir_.file("settings.zip"), program());
}

void BrandedCopy::plainProgram() { writeFile(program(), std::string(4096, '\x7f')); }

shell::ShellEnvironment BrandedCopy::environment() {
  shell::ShellEnvironment env;
  env.executablePath = program();
  env.programFolder = folder();
  env.appDataFolder = appData();
  // The panic password prompt always answers "panic", the same password the constructor wrote. The
  // message shown with it is dropped.
  env.newPanicPassword.ask = [](const QString&) {
    return std::optional<QString>(QStringLiteral("panic"));
  };
  env.newPanicPassword.tell = [](const QString&) {};
  // The lambda captures this, so the environment must not outlive the BrandedCopy that records the
  // addresses.
  env.openOutside = [this](const QString& address) { openedOutside.push_back(address); };
  return env;
}

ErrorCapture::ErrorCapture() {
  ui::setErrorSink([this](const QString& text) { messages.push_back(text.toStdString()); });
}

// The sink set in the constructor captures this object, so it is reset to nullptr before the
// vector goes away.
ErrorCapture::~ErrorCapture() { ui::setErrorSink(nullptr); }

}  // namespace vantor::test
