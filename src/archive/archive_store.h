#pragma once
// The protected archive store: a ZIP archive with a password through which the settings
// and the login vault are read and written. A caller sets FileName and Password, opens,
// reads or writes entries, and closes, all within one action.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/entry_stream.h"
#include "archive/file_lock.h"
#include "archive/zip_format.h"
#include "platform/file_io.h"

namespace vantor::archive {

struct ArchiveEntry {
  std::string name;               // in the ANSI code page
  zip::CentralHeader header;      // as the central directory records it
  std::string centralRecord;      // the whole central directory record, name to comment
  std::uint64_t localOffset = 0;  // where the local header is in the file
};

// Asked for another password when an entry does not decrypt with Password. Returns the
// text typed, or nothing for Cancel.
using PasswordPrompt = std::function<std::optional<std::string>(const std::string& entryName)>;

class ArchiveStore {
 public:
  std::string FileName;
  std::string Password;           // bytes in the ANSI code page; empty writes unencrypted entries
  PasswordPrompt passwordPrompt;  // the default answers Cancel
  // The widest mode the archive file may have: a new file is created with it (less the
  // umask), and an update never leaves the file with more. 0600 for files holding secrets.
  unsigned maxFileMode = 0666;

  ArchiveStore() = default;
  ~ArchiveStore() { CloseStore(); }
  ArchiveStore(const ArchiveStore&) = delete;
  ArchiveStore& operator=(const ArchiveStore&) = delete;

  // Opens FileName, creating an empty archive when no file is there. Falls back to reading
  // only when the file can't be opened for writing or another store has it open for writing.
  void OpenStore();
  // Opens FileName for reading only: no write lock, so it neither waits for nor blocks a
  // writer, and a file without write permission opens the same. A missing file is an error.
  void openForReading();
  // Releases the file; a new archive that got no entry becomes a valid empty archive.
  void CloseStore();

  bool HasEntry(std::string_view name) const;
  // Appends the entry's content to `stream`. Returns false, leaving `stream` untouched, when
  // the user cancelled the password prompt.
  bool ReadEntry(std::string_view name, std::string& stream);
  std::string ReadEntryText(std::string_view name);
  // Hands the entry's content to `sink` piece by piece, never holding it whole. Returns
  // false, before anything reached the sink, when the password prompt was cancelled. Damaged
  // data throws; a CRC-32 mismatch can only be seen at the end, after the content went to
  // the sink (see streamStoredData).
  bool streamEntry(std::string_view name, const ContentSink& sink);
  void WriteEntry(std::string_view name, std::string_view stream);
  void WriteEntryText(std::string_view name, std::string_view text) { WriteEntry(name, text); }
  // Adds or replaces several entries in one update of the file.
  void WriteEntries(const std::vector<std::pair<std::string, std::string_view>>& entries);

  bool isOpen() const { return static_cast<bool>(fd_); }
  bool isReadOnly() const { return readOnly_; }
  // The lock this store holds on the open archive; None when it is read only.
  WriteLock writeLock() const { return writeLock_; }
  const std::vector<ArchiveEntry>& entries() const { return entries_; }

 private:
  void readDirectory();
  void findArchiveStart(std::uint64_t centralStart);
  const ArchiveEntry* findEntry(std::string_view name) const;
  const ArchiveEntry& entryToRead(std::string_view name) const;
  // Where the entry's stored bytes (encryption header included) are, checked against the file.
  std::pair<std::uint64_t, std::uint64_t> dataRange(const ArchiveEntry& entry) const;
  std::string readRawData(const ArchiveEntry& entry) const;
  // A cipher for the entry whose encryption header is `header`, positioned after it; asks
  // passwordPrompt while the password does not fit. Nothing when the prompt was cancelled.
  std::optional<ZipCipher> cipherFor(const ArchiveEntry& entry, const unsigned char* header);
  // Appends the entry's decrypted data, inflated when stored so, to stream when it passes
  // the size and CRC checks; false (stream unchanged) when it does not.
  bool appendContent(const ArchiveEntry& entry, const std::string& data, std::string& stream) const;
  std::uint64_t localRecordSize(const ArchiveEntry& entry) const;
  unsigned newFileMode() const { return maxFileMode & 0777; }

  platform::UniqueFd fd_;
  bool readOnly_ = false;
  WriteLock writeLock_ = WriteLock::None;
  std::uint64_t leadingSize_ = 0;  // bytes before the archive (an executable, say)
  std::vector<ArchiveEntry> entries_;
};

// Name matching of the store: letter case is ignored (A to Z only) and, in `pattern`,
// '*' stands for any run of characters and '?' for any one character.
bool entryNameMatches(std::string_view pattern, std::string_view name);
// Whether two names are one entry's to the store: equal but for letter case (A to Z).
bool sameEntryName(std::string_view a, std::string_view b);

}  // namespace vantor::archive
