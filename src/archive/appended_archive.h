#pragma once
// Finding a ZIP archive appended to the executable and copying it out into a stand-alone
// archive. Works on the ZIP records alone: entries are copied as they are, still
// compressed and encrypted, so no password is needed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantor::archive {

enum AppendedArchiveResult : int {
  kAppendedOk = 0,
  kAppendedNoArchive = -1,     // no end record ends the file (or it carries a comment)
  kAppendedNoSource = -2,      // no source path was given
  kAppendedCannotOpen = -3,    // the source can't be opened
  kAppendedCannotCreate = -4,  // the target can't be created
  // The records contradict the file: it ends before a count or a record is complete, a
  // central directory entry runs past the end record, or the base or an offset lies outside
  // the archive. Nothing is left at the target.
  kAppendedDamaged = -5,
  // The target could not be written completely (disk full, say). Nothing is left there.
  kAppendedCannotWrite = -6,
};

// 0 when a ZIP end record without comment ends the file, -1 when not, -3 when the file
// can't be opened.
int HasAppendedArchive(const std::string& path);

// Copies the archive at the end of `source` to `target` with every offset rebased to the
// target's first byte. The target appears complete or not at all. When the target can't be
// created or written, `error` (if given) gets the errno of the call that failed.
int ExtractAppendedArchive(const std::string& source, const std::string& target,
                           int* error = nullptr);

// "Cannot write file "<target>": <reason>", for a copy-out that failed with `error`.
std::string cannotWriteMessage(const std::string& target, int error);

// Looks at the last 22 bytes of the open file for an end record with no comment. Returns
// its offset and leaves the file positioned there, or -1 with the position unchanged.
std::int64_t FindEndRecord(int fd);

// Copies `count` bytes from the source's position to the target's position, in one read
// for up to 32768 bytes, else in reads of at most 32768 bytes. Stops early when the source
// ends or a read or write fails. Returns the bytes copied; `readSizes`, when given,
// receives the size of every read.
std::uint64_t CopyFileBytes(int source, int target, std::uint64_t count,
                            std::vector<std::size_t>* readSizes = nullptr);

}  // namespace vantor::archive
