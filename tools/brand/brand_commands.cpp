#include "brand_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/appended_archive.h"
#include "archive/archive_attach.h"
#include "archive/archive_store.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "privacy/startup_password.h"
#include "terminal_input.h"
#include "text_entries.h"

namespace fs = std::filesystem;

namespace vantor::brand {
namespace {

std::string readWholeFile(const fs::path& path) {
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  std::string bytes;
  if (!fd || !platform::readToEnd(fd.get(), bytes))
    throw std::runtime_error("cannot read " + path.string() + ": " + std::strerror(errno));
  return bytes;
}

// Opens an existing archive or branded program for reading its entries.
void openExisting(archive::ArchiveStore& store, const std::string& path, const std::string& password) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw std::runtime_error(path + ": no such file");
  if (!S_ISREG(st.st_mode)) throw std::runtime_error(path + ": not a regular file");
  store.FileName = path;
  store.Password = password;
  store.OpenStore();
}

// Why a folder item is left out of the archive, or nothing: hidden files and editor backups
// are not settings, and the program reads no folders from its archive.
const char* skipReason(const fs::directory_entry& item) {
  const std::string name = item.path().filename().string();
  if (name.front() == '.') return "hidden file";
  if (name.back() == '~') return "editor backup";
  if (item.is_directory()) return "a folder; a settings archive holds flat files only";
  return nullptr;
}

const char* appendedResultText(int code) {
  switch (code) {
    case archive::kAppendedNoArchive: return "no archive ends the file";
    case archive::kAppendedNoSource: return "no source path was given";
    case archive::kAppendedCannotOpen: return "the source can't be opened";
    case archive::kAppendedCannotCreate: return "the target file can't be created";
    case archive::kAppendedDamaged: return "the appended archive's records contradict the file";
    case archive::kAppendedCannotWrite: return "the target could not be written completely";
    default: return "unknown result";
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
  std::vector<fs::path> files;
  for (const auto& item : items) {
    if (const char* why = skipReason(item)) {
      err << "pack: skipped " << item.path().filename().string() << " (" << why << ")\n";
      continue;
    }
    if (!item.is_regular_file()) {
      err << "pack: " << item.path().string() << " is not a regular file; a settings archive holds flat files only\n";
      return 1;
    }
    files.push_back(item.path());
  }

  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& file : files) {
    const std::string fileName = file.filename().string();
    std::string name;
    try {
      name = platform::utf8ToAnsi(fileName);
    } catch (const platform::CodepageError&) {
      err << "pack: the file name " << fileName << " can't be stored in " << platform::ansiCodepage() << "\n";
      return 1;
    }
    std::string content = readWholeFile(file);
    if (isTextEntry(fileName)) {
      TextEntry text = textEntryToAnsi(fileName, content);
      if (text.keptAsIs)
        err << "pack: " << fileName << " is not UTF-8; taken as " << platform::ansiCodepage()
            << " as it stands\n";
      content = std::move(text.ansi);
    }
    entries.emplace_back(name, std::move(content));
  }

  // Build the archive under a temporary name beside the output, then put it in place, so
  // an old archive of that name is replaced whole or not at all.
  const fs::path output = fs::absolute(o.output);
  const std::string temp = output.parent_path().string() + "/." + output.filename().string() + ".pack-" +
                           std::to_string(::getpid());
  fs::remove(temp);
  try {
    archive::ArchiveStore store;
    store.FileName = temp;
    store.Password = o.password;
    store.OpenStore();
    std::vector<std::pair<std::string, std::string_view>> views(entries.begin(), entries.end());
    store.WriteEntries(views);
    store.CloseStore();
    fs::rename(temp, output);
  } catch (...) {
    fs::remove(temp);
    throw;
  }
  for (const auto& [name, content] : entries)
    out << "  " << content.size() << "\t" << platform::ansiToUtf8(name) << "\n";
  out << "packed " << entries.size() << " entries into " << o.output << "\n";
  return 0;
}

int attachCommand(const Options& o, std::ostream& out, std::ostream&) {
  archive::attachArchive(o.operands[0], o.operands[1], o.output);
  out << "wrote " << o.output << " (" << fs::file_size(o.output) << " bytes: " << o.operands[0] << " + "
      << o.operands[1] << ")\n";
  return 0;
}

int listCommand(const Options& o, std::ostream& out, std::ostream& err) {
  archive::ArchiveStore store;
  openExisting(store, o.operands[0], o.password);
  if (store.entries().empty() && archive::HasAppendedArchive(o.operands[0]) != archive::kAppendedOk) {
    err << "list: " << o.operands[0] << " holds no archive\n";
    return 1;
  }
  for (const auto& e : store.entries())
    out << e.header.uncompressedSize << "\t" << platform::ansiToUtf8(e.name) << "\n";
  return 0;
}

int catCommand(const Options& o, std::ostream& out, std::ostream& err) {
  archive::ArchiveStore store;
  openExisting(store, o.operands[0], o.password);
  std::string content;
  if (!store.ReadEntry(platform::utf8ToAnsi(o.operands[1]), content)) {
    err << "cat: wrong password for " << o.operands[1] << "\n";
    return 1;
  }
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return out ? 0 : 1;
}

int extractCommand(const Options& o, std::ostream& out, std::ostream& err) {
  const int result = archive::ExtractAppendedArchive(o.operands[0], o.output);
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
