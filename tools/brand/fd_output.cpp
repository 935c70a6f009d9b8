/*
 * A std::streambuf that gathers output in a 4096-byte array and hands it to platform::writeAll on
 * a file descriptor. overflow and xsputn drain the array when it fills, sync drains it on a flush,
 * and the destructor drains whatever remains. A failed write becomes eof or a zero count, which
 * makes the owning stream set its failbit.
 */
#include "fd_output.h"

#include <cstring>
#include <string_view>

#include "platform/file_io.h"

namespace vantor::brand {

FdOutput::FdOutput(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

FdOutput::~FdOutput() { drain(); }

bool FdOutput::drain() {
  const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
  if (pending == 0) return true;
  // The put area is reset before the write, so if the write fails the pending bytes are dropped
  // rather than kept for a retry.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  try {
    platform::writeAll(fd_, std::string_view(buffer_.data(), pending));
  } catch (const std::exception&) {
    return false;  // the stream sets its failbit; errno tells why
  }
  return true;
}

FdOutput::int_type FdOutput::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  // overflow(eof) only flushes; not_eof reports that the flush succeeded.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize FdOutput::xsputn(const char* data, std::streamsize size) {
  const auto n = static_cast<std::size_t>(size);
  const auto room = static_cast<std::size_t>(epptr() - pptr());
  if (n <= room) {
    std::memcpy(pptr(), data, n);
    pbump(static_cast<int>(n));
    return size;
  }
  if (!drain()) return 0;
  // After drain the array is empty. A piece shorter than 4096 bytes is copied in; a longer one,
  // e.g. 10000 bytes, goes to the descriptor in one writeAll without being copied.
  if (n < buffer_.size()) {
    std::memcpy(pptr(), data, n);
    pbump(static_cast<int>(n));
    return size;
  }
  try {
    platform::writeAll(fd_, std::string_view(data, n));
  } catch (const std::exception&) {
    // Returning 0 reports that nothing was written, and the stream marks itself bad.
    return 0;
  }
  return size;
}

int FdOutput::sync() { return drain() ? 0 : -1; }

}  // namespace vantor::brand
