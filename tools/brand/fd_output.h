#pragma once
// An output stream buffer on a file descriptor (standard output for the commands). Small
// writes gather in a few kilobytes; a large piece goes to the descriptor at once, straight
// from where it was made. Unlike the C++ streams' own unsynchronised buffers it costs no
// allocation at start-up, which a short command would feel.

#include <array>
#include <streambuf>

namespace vantor::brand {

class FdOutput : public std::streambuf {
 public:
  explicit FdOutput(int fd);
  ~FdOutput() override;
  FdOutput(const FdOutput&) = delete;
  FdOutput& operator=(const FdOutput&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override;

 private:
  bool drain();
  int fd_;
  std::array<char, 4096> buffer_;
};

}  // namespace vantor::brand
