/*
 * Converts text between the build's ANSI and OEM code pages and UTF-8 through iconv. One opened
 * descriptor per (from, to) pair is kept in a process-wide cache guarded by a mutex. The four
 * named directions return pure-ASCII input as a plain copy and pass any other input to
 * convertText. convertText runs the cache's convert, which grows its output buffer as needed and
 * throws CodepageError at the first input it cannot convert.
 */
#include "platform/codepage.h"

#include <iconv.h>
#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include "build_config.h"

namespace vantor::platform {
namespace {

// iconv descriptors are costly to open and are reused; one per direction, reset before
// each use. The mutex keeps the cache safe if a tool ever converts from two threads.
class IconvCache {
 public:
  ~IconvCache() {
    for (auto& [key, cd] : map_) iconv_close(cd);
  }
  std::string convert(std::string_view text, const char* from, const char* to) {
    std::lock_guard<std::mutex> lock(mutex_);
    iconv_t cd = get(from, to);
    // Resets the shift state left by the previous conversion on this shared descriptor, so each
    // call starts clean.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.resize(text.size() * 4 + 16);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
      if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1)) continue;
      // E2BIG means the output room ran out: the buffer doubles and conversion resumes where it
      // stopped. dst is recomputed because resize may move the data.
      if (errno == E2BIG) {
        std::size_t used = static_cast<std::size_t>(dst - out.data());
        out.resize(out.size() * 2);
        dst = out.data() + used;
        outLeft = out.size() - used;
        continue;
      }
      // Any other error leaves `in` at the offending bytes, so the offset is what was consumed: 10
      // bytes with 3 left gives offset 7.
      std::size_t offset = text.size() - inLeft;
      throw CodepageError("character at byte " + std::to_string(offset) +
                              " cannot be converted from " + from + " to " + to,
                          offset);
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
  }

 private:
  iconv_t get(const char* from, const char* to) {
    auto key = std::make_pair(std::string(from), std::string(to));
    auto it = map_.find(key);
    if (it != map_.end()) return it->second;
    // iconv_open takes the target encoding first, then the source.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("code page conversion not available: ") + from + " to " +
                               to);
    map_.emplace(std::move(key), cd);
    return cd;
  }

  std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, iconv_t> map_;
};

// Created on first use; its destructor closes every cached descriptor at exit.
IconvCache& cache() {
  static IconvCache instance;
  return instance;
}

bool isAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

const char* ansiCodepage() { return build::kAnsiCodepage; }
const char* oemCodepage() { return build::kOemCodepage; }

std::string convertText(std::string_view text, const char* from, const char* to) {
  return cache().convert(text, from, to);
}

// Both configured code pages and UTF-8 agree on ASCII, which is nearly all real text:
// such text is passed through without touching iconv.
std::string ansiToOem(std::string_view ansi) {
  return isAscii(ansi) ? std::string(ansi) : convertText(ansi, ansiCodepage(), oemCodepage());
}
std::string oemToAnsi(std::string_view oem) {
  return isAscii(oem) ? std::string(oem) : convertText(oem, oemCodepage(), ansiCodepage());
}
std::string ansiToUtf8(std::string_view ansi) {
  return isAscii(ansi) ? std::string(ansi) : convertText(ansi, ansiCodepage(), "UTF-8");
}
std::string utf8ToAnsi(std::string_view utf8) {
  return isAscii(utf8) ? std::string(utf8) : convertText(utf8, "UTF-8", ansiCodepage());
}

}  // namespace vantor::platform
