#include "folder_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "platform/file_io.h"

namespace vantor::brand {

std::string_view readRegularFile(const std::filesystem::path& path, std::string& buffer,
                                 std::size_t maxBytes) {
  // Not following a link at the last step, and not waiting for a FIFO's writer: what is
  // opened is then checked for what it is.
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd && errno == ELOOP)
    throw std::runtime_error(path.string() + " is a symbolic link; only regular files are taken");
  struct stat st {};
  if (fd && ::fstat(fd.get(), &st) == 0 && !S_ISREG(st.st_mode))
    throw std::runtime_error(path.string() +
                             " is not a regular file; only regular files are taken");
  if (fd && static_cast<std::uint64_t>(st.st_size) > maxBytes)
    throw std::runtime_error(path.string() + " is larger than " + std::to_string(maxBytes) +
                             " bytes");
  std::optional<std::string_view> bytes;
  if (!fd || !(bytes = platform::readFileInto(fd.get(), buffer)))
    throw std::runtime_error("cannot read " + path.string() + ": " + std::strerror(errno));
  if (bytes->size() > maxBytes)
    throw std::runtime_error(path.string() + " is larger than " + std::to_string(maxBytes) +
                             " bytes");
  return *bytes;
}

}  // namespace vantor::brand
