#include "export_files.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "notes/notes_store.h"
#include "notes/notes_text.h"
#include "platform/file_io.h"
#include "platform/user_folders.h"
#include "tool_text.h"

namespace vantor::notes::tool {
namespace {

// File names stay well below the usual 255-byte limit, numbering included.
constexpr std::size_t kMaxStemBytes = 200;
constexpr int kMaxNumber = 100000;

std::string safeName(std::string utf8) {
  for (char& c : utf8) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || std::strchr("/\\:*?\"<>|", c)) c = '_';
  }
  return utf8;
}

// Cuts at a character boundary of the UTF-8 text.
std::string cutUtf8(std::string text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Creates the file, the user's only (notes hold PINs and the like), only if no file (nor
// link) of that name exists; false when one does. A file that can't be written whole is
// removed again: a part of a note would pass for all of it.
bool writeNew(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    throw std::runtime_error("cannot create " + path + ": " + platform::fileErrorReason(errno));
  }
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(path.c_str());
    throw std::runtime_error("cannot write " + path + ": " + platform::fileErrorReason(err));
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(path.c_str());
    throw std::runtime_error("cannot write " + path + ": " + platform::fileErrorReason(err));
  }
  return true;
}

}  // namespace

std::string noteFileStem(const std::string& cat, const std::string& tit) {
  std::string stem = safeName(toUtf8(trimBoth(cat))) + " - " + safeName(toUtf8(trimBoth(tit)));
  return cutUtf8(stem, kMaxStemBytes);
}

std::size_t exportNoteFiles(const std::string& table, const std::string& folder) {
  platform::ensureFolder(folder);  // folders it makes are the user's only
  TTzDbf dbf;
  prepareNotesTable(dbf, table, TableAccess::Shared);
  dbf.Open();
  std::size_t written = 0;
  for (; !dbf.Eof(); dbf.Next()) {
    std::string content = dbf.ReadBlob("content");
    bool rtf = isRtfContent(content);
    std::string stem = noteFileStem(dbf.FieldText("cat"), dbf.FieldText("tit"));
    std::string bytes = rtf ? content : toUtf8(content);
    const char* extension = rtf ? ".rtf" : ".txt";
    for (int n = 1;; ++n) {
      if (n > kMaxNumber)
        throw std::runtime_error("more than " + std::to_string(kMaxNumber) + " files named " +
                                 stem + extension + " in " + folder);
      std::string name = stem + (n == 1 ? "" : " (" + std::to_string(n) + ")") + extension;
      if (writeNew(folder + "/" + name, bytes)) break;
    }
    ++written;
  }
  dbf.Close();
  return written;
}

}  // namespace vantor::notes::tool
