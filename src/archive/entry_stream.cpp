#include "archive/entry_stream.h"

#include <zlib.h>
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "archive/archive_error.h"
#include "archive/zip_codec.h"
#include "archive/zip_format.h"
#include "platform/file_io.h"

namespace vantor::archive {
namespace {

// Small enough to stay in the processor's cache between reading, decrypting, inflating and
// writing; large enough that system calls cost little.
constexpr std::size_t kPiece = 64 * 1024;
// Decrypting goes one byte at a time, each byte depending on the one before, and costs about
// as much as inflating: from this size on, a second thread reads and decrypts ahead while
// the first inflates, which pays for starting it many times over.
constexpr std::uint64_t kDecryptAheadFrom = 512 * 1024;
constexpr std::size_t kAheadPieces = 4;

// The stored bytes, read and decrypted one piece at a time; for a large encrypted entry by a
// second thread, up to kAheadPieces pieces ahead of the caller.
class StoredReader {
 public:
  StoredReader(const StoredData& data, ZipCipher* cipher)
      : data_(data), cipher_(cipher), pieces_((data.size + kPiece - 1) / kPiece) {
    const bool ahead = cipher && data.size >= kDecryptAheadFrom;
    // A small entry gets a slot of its own size: a short command then touches fewer pages.
    const auto slotSize = static_cast<std::size_t>(
        std::min<std::uint64_t>(kPiece, std::max<std::uint64_t>(data.size, 1)));
    for (std::size_t i = 0; i < (ahead ? kAheadPieces : 1); ++i)
      slots_.emplace_back(new unsigned char[slotSize]);
    if (ahead) worker_ = std::thread([this] { readAhead(); });
  }
  ~StoredReader() {
    if (!worker_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }
  StoredReader(const StoredReader&) = delete;
  StoredReader& operator=(const StoredReader&) = delete;

  bool done() const { return handedOut_ == pieces_; }
  // The next piece, valid until the next call. Throws when the file ends before the
  // recorded size.
  std::size_t next(const unsigned char*& piece) {
    const std::uint64_t index = handedOut_++;
    piece = slots_[index % slots_.size()].get();
    if (!worker_.joinable()) {
      if (!readPiece(index, slots_[0].get())) throw dataCheckError();
      return pieceSize(index);
    }
    std::unique_lock<std::mutex> lock(mutex_);
    released_ = index;  // the caller is done with the piece before this one
    changed_.notify_all();
    changed_.wait(lock, [&] { return filled_ > index || failed_; });
    if (filled_ <= index) throw dataCheckError();
    return pieceSize(index);
  }

 private:
  std::size_t pieceSize(std::uint64_t index) const {
    return static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, data_.size - index * kPiece));
  }
  bool readPiece(std::uint64_t index, unsigned char* into) {
    const std::size_t size = pieceSize(index);
    if (!platform::readExactAt(data_.fd, into, size, data_.offset + index * kPiece)) return false;
    if (cipher_) cipher_->decrypt(into, size);
    return true;
  }
  // The second thread: fills each slot once the caller has released the piece it held.
  void readAhead() {
    for (std::uint64_t index = 0; index < pieces_; ++index) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || index < released_ + slots_.size(); });
        if (stop_) return;
      }
      const bool read = readPiece(index, slots_[index % slots_.size()].get());
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (read) ++filled_;
        failed_ = !read;
      }
      changed_.notify_all();
      if (!read) return;
    }
  }

  const StoredData& data_;
  ZipCipher* cipher_;
  const std::uint64_t pieces_;
  std::vector<std::unique_ptr<unsigned char[]>> slots_;
  std::uint64_t handedOut_ = 0;
  // Shared with the second thread, under mutex_.
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t released_ = 0;  // pieces the caller is done with
  std::uint64_t filled_ = 0;    // pieces ready
  bool failed_ = false;
  bool stop_ = false;
};

struct InflateEnd {
  void operator()(z_stream* s) const { inflateEnd(s); }
};

void streamInflated(const StoredData& data, StoredReader& in, const ContentSink& sink,
                    std::uint32_t& crc) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw std::bad_alloc();  // raw deflate
  std::unique_ptr<z_stream, InflateEnd> guard(&z);
  // At most one byte more than the recorded size is ever asked for (see `room` below).
  const auto outSize =
      static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, data.uncompressedSize + 1));
  std::unique_ptr<unsigned char[]> out(new unsigned char[outSize]);
  std::uint64_t produced = 0;
  for (;;) {
    if (z.avail_in == 0 && !in.done()) {
      const unsigned char* piece = nullptr;
      z.avail_in = static_cast<uInt>(in.next(piece));
      z.next_in = const_cast<unsigned char*>(piece);
    }
    // Room for one byte past the recorded size at most: enough to see that the data gives
    // more, never enough to pass more on.
    const std::uint64_t room =
        std::min<std::uint64_t>(outSize, data.uncompressedSize - produced + 1);
    z.next_out = out.get();
    z.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_MEM_ERROR) throw std::bad_alloc();
    // Z_BUF_ERROR: no progress possible, the data ended before its last block.
    if (rc != Z_OK && rc != Z_STREAM_END) throw dataCheckError();
    const std::size_t got = static_cast<std::size_t>(room - z.avail_out);
    produced += got;
    if (produced > data.uncompressedSize) throw dataCheckError();
    crc = crc32Update(crc, out.get(), got);
    if (got > 0) sink(reinterpret_cast<const char*>(out.get()), got);
    if (rc == Z_STREAM_END) break;
  }
  if (produced != data.uncompressedSize) throw dataCheckError();
}

}  // namespace

void streamStoredData(const StoredData& data, ZipCipher* cipher, const ContentSink& sink) {
  StoredReader in(data, cipher);
  std::uint32_t crc = 0;
  if (data.method == zip::kMethodStored) {
    if (data.size != data.uncompressedSize) throw dataCheckError();
    while (!in.done()) {
      const unsigned char* piece = nullptr;
      const std::size_t size = in.next(piece);
      crc = crc32Update(crc, piece, size);
      sink(reinterpret_cast<const char*>(piece), size);
    }
  } else if (data.method == zip::kMethodDeflated) {
    streamInflated(data, in, sink, crc);
  } else {
    throw dataCheckError();
  }
  if (crc != data.crc32) throw dataCheckError();
}

}  // namespace vantor::archive
