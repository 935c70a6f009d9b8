/*
 * Decides whether a BookID can name a file in the program folder and turns a refusal into a user
 * message. readBookId reads branding.txt from the settings archive and closes the archive before
 * it parses and checks the value, so the archive is already closed when checkBookId throws.
 * bookArchivePath joins the folder and the ID as given.
 */
#include "settings/book_id.h"

#include "archive/archive_store.h"
#include "settings/branding_keys.h"
#include "settings/branding_loader.h"
#include "settings/settings_archive.h"
#include "settings/settings_text.h"

namespace vantor::settings {

namespace {

// The value as it can be shown in a message: control characters as \xNN.
std::string printable(std::string_view value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    // Only bytes below 0x20 are escaped, so byte 0x1B becomes "\x1B"; DEL and bytes from 0x80 up
    // are copied unchanged.
    if (c < 0x20) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> bookIdProblem(std::string_view bookId) {
  if (bookId.find('/') != std::string_view::npos) return "it contains \"/\"";
  if (bookId.find('\\') != std::string_view::npos) return "it contains \"\\\"";
  // A string_view can hold an embedded NUL, so this needs its own check.
  if (bookId.find('\0') != std::string_view::npos) return "it contains a NUL character";
  if (bookId == "." || bookId == "..") return "it names a folder";
  return std::nullopt;
}

void checkBookId(std::string_view bookId) {
  if (const std::optional<std::string> problem = bookIdProblem(bookId))
    throw BookIdError("The settings name this copy \"" + printable(bookId) +
                      "\" (BookID in branding.txt), which can't be used: " + *problem +
                      ". The copy's files must stay in the program folder, so the program "
                      "can't start with these settings.");
}

std::string readBookId(archive::ArchiveStore& store, const std::string& archivePath) {
  OpenSettingsArchive archive(store, archivePath);
  std::string text;
  store.ReadEntry(kBrandingEntry, text);
  // The archive is closed before the value is parsed, so it does not stay open when parsing or
  // checking fails.
  archive.close();
  std::string bookId = SettingsText(text).value(kBookIdKey);
  checkBookId(bookId);
  return bookId;
}

std::string bookArchivePath(const std::string& programFolder, std::string_view bookId) {
  // No check is made here: an empty bookId gives programFolder + "/.zip".
  return programFolder + "/" + std::string(bookId) + ".zip";
}

}  // namespace vantor::settings
