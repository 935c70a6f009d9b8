/*
 * Builds a branded program by appending a settings archive to a program whose own end holds no
 * archive. The whole archive is read into memory and must end in a comment-free end record that
 * its directory reaches exactly. Every local header offset and the directory offset are then
 * raised by the program's size. The program bytes and the patched archive go to an AtomicFile,
 * which is made executable and committed. Each failure becomes a runtime_error carrying a message
 * for the user.
 */
#include "archive/archive_attach.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "archive/appended_archive.h"
#include "archive/zip_format.h"
#include "platform/file_io.h"

namespace vantor::archive {
namespace {

std::string readWhole(const std::string& path) {
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) throw std::runtime_error("cannot open " + path);
  std::string bytes;
  if (!platform::readToEnd(fd.get(), bytes)) throw std::runtime_error("cannot read " + path);
  return bytes;
}

}  // namespace

void attachArchive(const std::string& program, const std::string& archive,
                   const std::string& output) {
  if (HasAppendedArchive(program) == kAppendedOk)
    throw std::runtime_error(program +
                             " already ends with an archive; attach to the plain program");
  std::string zipBytes = readWhole(archive);
  auto* z = reinterpret_cast<unsigned char*>(zipBytes.data());
  const std::size_t size = zipBytes.size();
  // The end record must fill the archive's last bytes exactly, which rules out a comment.
  if (size < zip::kEndRecordSize ||
      zip::get32(z + size - zip::kEndRecordSize) != zip::kEndSignature)
    throw std::runtime_error(archive + " is not a ZIP archive without comment");
  const std::size_t endPos = size - zip::kEndRecordSize;
  const zip::EndRecord end = zip::parseEndRecord(z + endPos);
  // Directory offset plus size must equal the end record's offset. Example: in a 1000-byte archive
  // the end record sits at 978, so a directory at 900 must be 78 bytes long.
  if (static_cast<std::uint64_t>(end.centralOffset) + end.centralSize != endPos)
    throw std::runtime_error(archive + " has data before it or a damaged central directory");

  platform::UniqueFd programFd(::open(program.c_str(), O_RDONLY | O_CLOEXEC));
  if (!programFd) throw std::runtime_error("cannot open " + program);
  // Example: for a 200000-byte program, an entry at 0 becomes 200000 and a directory at 900
  // becomes 200900.
  const std::uint64_t base = platform::fileSize(programFd.get());
  if (base + size >= 0xFFFFFFFFull)
    throw std::runtime_error("the branded program would need Zip64 offsets");

  // Rebase every local header offset and the directory's offset by the program's size.
  for (std::size_t pos = end.centralOffset; pos < endPos;) {
    // Each record is checked for room and signature before it is parsed.
    if (endPos - pos < zip::kCentralHeaderSize || zip::get32(z + pos) != zip::kCentralSignature)
      throw std::runtime_error(archive + " has a damaged central directory");
    const zip::CentralHeader h = zip::parseCentralHeader(z + pos);
    if (h.recordSize() > endPos - pos)
      throw std::runtime_error(archive + " has a damaged central directory");
    zip::set32(z + pos + zip::kCentralLocalOffsetField,
               static_cast<std::uint32_t>(h.localHeaderOffset + base));
    pos += h.recordSize();
  }
  zip::set32(z + endPos + zip::kEndCentralOffsetField,
             static_cast<std::uint32_t>(end.centralOffset + base));

  try {
    platform::AtomicFile out(output);
    errno = 0;
    // A short copy of the program is turned into a system_error carrying errno, or EIO when none
    // is set, and is handled with the write failures below.
    if (CopyFileBytes(programFd.get(), out.fd(), base) != base)
      throw std::system_error(errno ? errno : EIO, platform::fileErrorCategory(), "copy");
    platform::writeAll(out.fd(), zipBytes);
    struct stat st {};
    ::fstat(programFd.get(), &st);
    ::fchmod(out.fd(), (st.st_mode & 07777) | S_IXUSR | S_IXGRP | S_IXOTH);
    out.commit();
  } catch (const std::system_error& e) {
    throw std::runtime_error("cannot write " + output + ": " + e.code().message());
  }
}

}  // namespace vantor::archive
