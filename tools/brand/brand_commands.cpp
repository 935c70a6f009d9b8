#include "brand_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "archive/appended_archive.h"
#include "archive/archive_attach.h"
#include "archive/archive_error.h"
#include "archive/archive_store.h"
#include "archive/new_archive.h"
#include "build_config.h"
#include "folder_files.h"
#include "known_entries.h"
#include "package_texts.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/prefault.h"
#include "privacy/startup_password.h"
#include "terminal_input.h"
#include "terminal_text.h"
#include "text_entries.h"

namespace fs = std::filesystem;

namespace vantor::brand {
namespace {

// Opens an existing archive or branded program for reading its entries: without the write
// lock, so a reader neither waits for a writer nor keeps one out.
void openExisting(archive::ArchiveStore& store, const std::string& path,
                  const std::string& password) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw std::runtime_error(path + ": no such file");
  if (!S_ISREG(st.st_mode)) throw std::runtime_error(path + ": not a regular file");
  store.FileName = path;
  store.Password = password;
  store.openForReading();
}

// Standard output for cat. Content is checked (size, CRC-32) only once it has all been read,
// and what was written can't be taken back, so the first kHeld bytes are held until then:
// an entry up to that size is written whole or not at all, which covers every settings
// file. Of a larger entry that fails its check, the part before kHeld is on standard output
// already when the command reports the failure.
class HeldOutput {
 public:
  static constexpr std::size_t kHeld = 1 << 20;

  explicit HeldOutput(std::ostream& out) : out_(out) {}
  void write(const char* data, std::size_t size) {
    if (!passing_) {
      if (held_.size() + size > held_.capacity()) reserveHeld(held_.size() + size);
      held_.append(data, size);
      if (held_.size() < kHeld) return;
      passing_ = true;
      put(held_.data(), held_.size());
      held_.clear();
      return;
    }
    put(data, size);
  }
  // All content came and passed its checks.
  void finish() {
    put(held_.data(), held_.size());
    out_.flush();
    if (!out_) throwWriteError();
  }
  bool wroteAny() const { return passing_; }

 private:
  void put(const char* data, std::size_t size) {
    out_.write(data, static_cast<std::streamsize>(size));
    if (!out_) throwWriteError();
  }
  [[noreturn]] static void throwWriteError() {
    throw std::runtime_error(std::string("cannot write to standard output: ") +
                             std::strerror(errno));
  }

  // Small entries come in one piece; a larger one gets room for all it may hold at once,
  // so nothing is copied twice.
  void reserveHeld(std::size_t needed) {
    constexpr std::size_t kPiece = 64 * 1024;
    const std::size_t room = needed <= kPiece ? needed : std::max(needed, kHeld + kPiece);
    held_.reserve(room);
    platform::prefaultForWriting(held_.data(), room);
  }

  std::ostream& out_;
  std::string held_;
  bool passing_ = false;
};

// Why a folder item is left out of the archive, or nothing: hidden files and editor backups
// are not settings, the program reads no folders from its archive, and of other names only
// those it reads are taken (unless --all-files).
const char* skipReason(const fs::directory_entry& item, const std::string& ansiName,
                       const Options& o, const std::string& notesSeed) {
  const std::string name = item.path().filename().string();
  if (name.front() == '.') return "hidden file";
  if (name.back() == '~') return "editor backup";
  if (item.is_symlink()) return nullptr;  // refused, not skipped
  if (item.is_directory()) return "a folder; a settings archive holds flat files only";
  if (o.allFiles) return nullptr;
  if (!o.vault && isPackageIcon(ansiName)) return "the package's icon, for deb";
  if (!isKnownEntry(ansiName, o.vault, notesSeed))
    return o.vault ? "not an entry of a login vault"
                   : "not a file the program reads from its settings";
  return nullptr;
}

// The notes table seed that branding.txt names (NotesDatabase), in the ANSI code page; empty
// when the folder has no branding.txt or it names none.
std::string notesSeedOf(const std::vector<fs::directory_entry>& items, std::string& buffer) {
  for (const auto& item : items) {
    const std::string name = item.path().filename().string();
    if (!archive::sameEntryName(name, "branding.txt")) continue;
    return brandingValue(textEntryToAnsi(name, readRegularFile(item.path(), buffer)).ansi,
                         "NotesDatabase");
  }
  return {};
}

const char* appendedResultText(int code) {
  switch (code) {
    case archive::kAppendedNoArchive:
      return "no archive ends the file";
    case archive::kAppendedNoSource:
      return "no source path was given";
    case archive::kAppendedCannotOpen:
      return "the source can't be opened";
    case archive::kAppendedCannotCreate:
      return "the target file can't be created";
    case archive::kAppendedDamaged:
      return "the appended archive's records contradict the file";
    case archive::kAppendedCannotWrite:
      return "the target could not be written completely";
    default:
      return "unknown result";
  }
}

}  // namespace

int packCommand(const Options& o, std::ostream& out, std::ostream& err) {
  const fs::path dir = o.operands[0];
  if (!fs::is_directory(dir)) {
    err << "pack: " << dir.string() << " is not a folder\n";
    return 1;
  }
  std::vector<fs::directory_entry> items(fs::directory_iterator(dir), fs::directory_iterator{});
  std::sort(items.begin(), items.end());
  std::string buffer;
  const std::string notesSeed = o.vault ? std::string() : notesSeedOf(items, buffer);
  std::vector<fs::path> files;
  std::vector<std::string> names;  // in the ANSI code page
  for (const auto& item : items) {
    const std::string fileName = item.path().filename().string();
    std::string name;
    try {
      name = platform::utf8ToAnsi(fileName);
    } catch (const platform::CodepageError&) {
      // Unless every file is taken, such a name is none the program reads and is skipped.
      if (o.allFiles && fileName.front() != '.' && fileName.back() != '~') {
        err << "pack: the file name " << fileName << " can't be stored in "
            << platform::ansiCodepage() << "\n";
        return 1;
      }
    }
    if (const char* why = skipReason(item, name, o, notesSeed)) {
      err << "pack: skipped " << fileName << " (" << why << ")\n";
      continue;
    }
    if (item.is_symlink()) {
      err << "pack: " << item.path().string()
          << " is a symbolic link; only regular files are taken\n";
      return 1;
    }
    if (!item.is_regular_file()) {
      err << "pack: " << item.path().string()
          << " is not a regular file; a settings archive holds flat files only\n";
      return 1;
    }
    // The program finds entries by name ignoring letter case: of two such files it would
    // only ever see one.
    for (std::size_t i = 0; i < names.size(); ++i)
      if (archive::sameEntryName(names[i], name)) {
        err << "pack: " << files[i].filename().string() << " and " << fileName
            << " differ only in letter case; the program would read only one of them\n";
        return 1;
      }
    files.push_back(item.path());
    names.push_back(std::move(name));
  }

  // The archive is written beside the output and replaces it only when complete, so an old
  // archive of that name is replaced whole or not at all.
  archive::NewArchive archive(fs::absolute(o.output).string(), o.password);
  std::vector<std::size_t> sizes;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string fileName = files[i].filename().string();
    const std::string_view bytes = readRegularFile(files[i], buffer);
    std::string_view content = bytes;
    TextEntry text;
    if (isTextEntry(fileName)) {
      text = textEntryToAnsi(fileName, bytes);
      if (text.keptAsIs)
        err << "pack: " << fileName << " is not UTF-8; taken as " << platform::ansiCodepage()
            << " as it stands\n";
      content = text.ansi;
    }
    archive.add(names[i], content);
    sizes.push_back(content.size());
  }
  archive.commit();
  for (std::size_t i = 0; i < files.size(); ++i)
    out << "  " << sizes[i] << "\t" << files[i].filename().string() << "\n";
  out << "packed " << files.size() << " entries into " << o.output << "\n";
  return 0;
}

std::string installedProgramPath() {
  return std::string(vantor::build::kInstalledModuleFolder) + "/vantor";
}

int attachCommand(const Options& o, std::ostream& out, std::ostream&) {
  archive::attachArchive(o.operands[0], o.operands[1], o.output);
  out << "wrote " << o.output << " (" << fs::file_size(o.output) << " bytes: " << o.operands[0]
      << " + " << o.operands[1] << ")\n";
  return 0;
}

int listCommand(const Options& o, std::ostream& out, std::ostream& err) {
  archive::ArchiveStore store;
  openExisting(store, o.operands[0], o.password);
  if (store.entries().empty() &&
      archive::HasAppendedArchive(o.operands[0]) != archive::kAppendedOk) {
    err << "list: " << o.operands[0] << " holds no archive\n";
    return 1;
  }
  for (const auto& e : store.entries())
    out << e.header.uncompressedSize << "\t" << escapeControls(platform::ansiToUtf8(e.name))
        << "\n";
  return 0;
}

int catCommand(const Options& o, std::ostream& out, std::ostream& err) {
  archive::ArchiveStore store;
  openExisting(store, o.operands[0], o.password);
  HeldOutput held(out);
  bool read;
  try {
    read = store.streamEntry(platform::utf8ToAnsi(o.operands[1]),
                             [&](const char* data, std::size_t size) { held.write(data, size); });
  } catch (const archive::ArchiveError& e) {
    if (e.code() != archive::kErrorDataCheck) throw;
    err << "cat: " << o.operands[1] << " is damaged or the password is wrong (" << e.what() << ")";
    if (held.wroteAny()) err << "; what was written of it to standard output is not to be trusted";
    err << "\n";
    return 1;
  }
  if (!read) {
    err << "cat: wrong password for " << o.operands[1] << "\n";
    return 1;
  }
  held.finish();
  return 0;
}

int extractCommand(const Options& o, std::ostream& out, std::ostream& err) {
  int error = 0;
  const int result = archive::ExtractAppendedArchive(o.operands[0], o.output, &error);
  if (result == archive::kAppendedCannotCreate || result == archive::kAppendedCannotWrite) {
    err << "extract: " << archive::cannotWriteMessage(o.output, error) << "\n";
    return 1;
  }
  if (result != archive::kAppendedOk) {
    err << "extract: result " << result << ": " << appendedResultText(result) << "\n";
    return 1;
  }
  out << "wrote " << o.output << "\n";
  return 0;
}

int hashPasswordCommand(const Options&, std::ostream& out, std::ostream& err) {
  tools::TerminalInput input;
  const tools::SecretText typed = input.readLine("Startup password: ", "password");
  if (input.isTerminal()) {
    const tools::SecretText again = input.readLine("Type it again: ", "password");
    if (again.text != typed.text) {
      err << "hash-password: the two entries differ\n";
      return 1;
    }
  }
  if (typed.text.empty()) {
    err << "hash-password: the password is empty (an empty StartUpPassword means no password)\n";
    return 1;
  }
  // The program compares what is typed as ANSI text, so that is what is hashed.
  tools::SecretText ansi;
  try {
    ansi.text = platform::utf8ToAnsi(typed.text);
  } catch (const platform::CodepageError&) {
    err << "hash-password: the password holds a character the ANSI code page ("
        << platform::ansiCodepage() << ") can't hold\n";
    return 1;
  }
  out << privacy::hashStartupPassword(ansi.text) << "\n";
  return out ? 0 : 1;
}

}  // namespace vantor::brand
