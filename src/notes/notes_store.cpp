/*
 * Carries out each notes operation as a short sequence of table component calls that opens the
 * table and closes it again. Reads scan the records and trim trailing blanks from the fields.
 * Writes first fill the record buffer, which also stores the content memo. They then take the
 * region lock, append or replace the record, unlock and pack. LocateNote leaves the table open at
 * the record it found, and readNoteContent or openNote closes it after reading. Deleting forces an
 * exclusive open.
 */
#include "notes/notes_store.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>

#include "notes/notes_text.h"
#include "platform/ascii_case.h"

namespace vantor::notes {
namespace {

constexpr const char* kCat = "cat";
constexpr const char* kTit = "tit";
constexpr const char* kDesc = "desc";
constexpr const char* kContent = "content";

NoteRecord currentNote(const TTzDbf& dbf) {
  NoteRecord r;
  r.recNo = dbf.RecNo();
  r.deleted = dbf.Deleted();
  r.cat = trimRight(dbf.FieldText(kCat));
  r.tit = trimRight(dbf.FieldText(kTit));
  r.desc = trimRight(dbf.FieldText(kDesc));
  return r;
}

// Release stores the content as a new memo and puts its block number in the buffer. This must
// happen before AppendRec or ReplaceRec, so that the written record refers to the memo.
void putNote(TTzDbf& dbf, const NoteFields& note) {
  dbf.SetFieldText(kCat, note.cat);
  dbf.SetFieldText(kTit, note.tit);
  dbf.SetFieldText(kDesc, note.desc);
  auto stream = dbf.CreateBlobStreamByName(kContent, BlobMode::Write);
  stream->Write(note.content);
  stream->Release();
}

// A field matches a text (lower-cased A to Z) when it does with its blanks removed, or as
// the tree shows it, with only its trailing blanks removed.
bool fieldMatches(std::string_view field, const std::string& lowerText) {
  // For example, the field "  Work  " matches "work" after both ends are trimmed. The field "
  // Work" matches "  work", the text the tree shows.
  return platform::lowerAscii(trimBoth(field)) == lowerText ||
         platform::lowerAscii(trimRight(field)) == lowerText;
}

}  // namespace

bool notesTableWritable(const std::string& tablePath) {
  // Trying is the only test that also holds for root and for read-only mounts.
  auto writable = [](const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
    // Only permission and read-only file system errors count as not writable. Any other failure,
    // such as a missing memo file, does not.
    return errno != EACCES && errno != EPERM && errno != EROFS;
  };
  // A missing table counts as writable, because Open creates it.
  if (!fileExists(tablePath)) return true;
  const std::string folder = std::filesystem::path(tablePath).parent_path().string();
  // The folder must take writes too, because a pack creates its new files beside the old ones and
  // renames them.
  return writable(tablePath) && writable(memoPathFor(tablePath)) &&
         ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

const std::vector<std::string>& notesFieldList() {
  static const std::vector<std::string> fields = {"cat, C, 40, 0", "tit, C, 80, 0",
                                                  "desc, C, 80, 0", "content, M, 10, 0"};
  return fields;
}

void prepareNotesTable(TTzDbf& dbf, const std::string& tablePath, TableAccess access) {
  dbf.SetDbfFields(notesFieldList());
  dbf.SetDbfFileName(tablePath);
  // Only the sharing mode is set here; the read-only mode is left as it is.
  dbf.SetExclusive(access == TableAccess::Exclusive);
}

std::vector<NoteRecord> scanNotes(TTzDbf& dbf) {
  dbf.Open();
  std::vector<NoteRecord> notes;
  for (; !dbf.Eof(); dbf.Next()) notes.push_back(currentNote(dbf));
  dbf.Close();
  return notes;
}

std::vector<NoteRecord> scanNotes(const std::string& tablePath, TableAccess access) {
  TTzDbf dbf;
  prepareNotesTable(dbf, tablePath, access);
  return scanNotes(dbf);
}

std::optional<NoteRecord> LocateNote(TTzDbf& dbf, std::string_view cat, std::string_view tit) {
  const std::string wantCat = platform::lowerAscii(cat), wantTit = platform::lowerAscii(tit);
  dbf.Open();
  for (; !dbf.Eof(); dbf.Next()) {
    // Each record's fields are trimmed on the right and lower-cased before comparing. The first
    // match returns without closing the table.
    if (platform::lowerAscii(trimRight(dbf.FieldText(kCat))) != wantCat) continue;
    if (platform::lowerAscii(trimRight(dbf.FieldText(kTit))) != wantTit) continue;
    return currentNote(dbf);
  }
  dbf.Close();
  return std::nullopt;
}

std::optional<NoteRecord> LocateNote(const std::string& tablePath, std::string_view cat,
                                     std::string_view tit, TableAccess access) {
  TTzDbf dbf;
  prepareNotesTable(dbf, tablePath, access);
  auto found = LocateNote(dbf, cat, tit);
  // This also closes the table when LocateNote left it open at the found record.
  dbf.Close();
  return found;
}

std::string readNoteContent(TTzDbf& dbf) {
  std::string content = dbf.ReadBlob(kContent);
  dbf.Close();
  return content;
}

std::string readNoteContent(const std::string& tablePath, std::uint32_t recNo, TableAccess access) {
  TTzDbf dbf;
  prepareNotesTable(dbf, tablePath, access);
  dbf.Open();
  dbf.Go(recNo);
  return readNoteContent(dbf);
}

// Every add ends with a pack. The ALock and UnLock pair surrounds only the append itself.
void addNote(TTzDbf& dbf, const NoteFields& note) {
  dbf.Open();
  putNote(dbf, note);
  dbf.ALock();
  dbf.AppendRec();
  dbf.UnLock();
  dbf.Pack();
  dbf.Close();
}

void addNote(const std::string& tablePath, const NoteFields& note, TableAccess access) {
  TTzDbf dbf;
  prepareNotesTable(dbf, tablePath, access);
  addNote(dbf, note);
}

namespace {

// Writes `note` over record `recNo` of the open table, then packs and closes it.
void replaceNoteAndClose(TTzDbf& dbf, std::uint32_t recNo, const NoteFields& note) {
  // Go comes first so that putNote edits the buffer of the chosen record.
  dbf.Go(recNo);
  putNote(dbf, note);
  dbf.RLock();
  dbf.ReplaceRec();
  dbf.UnLock();
  dbf.Pack();
  dbf.Close();
}

}  // namespace

void changeNote(TTzDbf& dbf, std::uint32_t recNo, const NoteFields& note) {
  dbf.Open();
  replaceNoteAndClose(dbf, recNo, note);
}

void changeNote(const std::string& tablePath, std::uint32_t recNo, const NoteFields& note,
                TableAccess access) {
  TTzDbf dbf;
  prepareNotesTable(dbf, tablePath, access);
  changeNote(dbf, recNo, note);
}

OpenedNote openNote(TTzDbf& dbf, const NoteRecord& located) {
  return OpenedNote{located, readNoteContent(dbf)};
}

namespace {

// Whether the current record still holds the opened note. The record is locked first, so
// no other program rewrites it between this check and the write that follows; a pack cannot
// run while the table is open here.
bool holdsOpenedNote(TTzDbf& dbf, std::uint32_t recNo, const OpenedNote& opened) {
  // Category and title are compared before locking, as a cheap first test. The content is read
  // only under the record lock. On a match the lock stays held for the replace that follows;
  // otherwise it is released.
  dbf.Go(recNo);
  if (trimRight(dbf.FieldText(kCat)) != opened.record.cat ||
      trimRight(dbf.FieldText(kTit)) != opened.record.tit)
    return false;
  dbf.RLock();
  if (dbf.ReadBlob(kContent) == opened.content) return true;
  dbf.UnLock();
  return false;
}

std::optional<std::uint32_t> findOpenedNote(TTzDbf& dbf, const OpenedNote& opened) {
  // The recorded number is tried first, then every other record in order. For example, a note read
  // at record 5 that a delete and pack moved to record 4 fails at 5 and is found at 4.
  const std::uint32_t kept = opened.record.recNo;
  if (kept >= 1 && kept <= dbf.RecordCount() && holdsOpenedNote(dbf, kept, opened)) return kept;
  for (std::uint32_t k = 1; k <= dbf.RecordCount(); ++k)
    if (k != kept && holdsOpenedNote(dbf, k, opened)) return k;
  return std::nullopt;
}

}  // namespace

ChangeOutcome changeOpenedNote(TTzDbf& dbf, const OpenedNote& opened, const NoteFields& note) {
  dbf.Open();
  const auto at = findOpenedNote(dbf, opened);
  if (!at) {
    dbf.Close();
    return ChangeOutcome::Gone;
  }
  replaceNoteAndClose(dbf, *at, note);
  return ChangeOutcome::Changed;
}

ChangeOutcome changeOpenedNote(const std::string& tablePath, const OpenedNote& opened,
                               const NoteFields& note, TableAccess access) {
  TTzDbf dbf;
  prepareNotesTable(dbf, tablePath, access);
  return changeOpenedNote(dbf, opened, note);
}

std::size_t deleteNotes(TTzDbf& dbf, std::string_view cat, std::optional<std::string_view> tit) {
  const std::string wantCat = platform::lowerAscii(cat);
  const std::string wantTit = tit ? platform::lowerAscii(*tit) : std::string();
  // The flag stays set on the caller's component after this call returns.
  dbf.SetExclusive(true);
  dbf.Open();
  std::size_t marked = 0;
  for (; !dbf.Eof(); dbf.Next()) {
    if (!fieldMatches(dbf.FieldText(kCat), wantCat)) continue;
    if (tit && !fieldMatches(dbf.FieldText(kTit), wantTit)) continue;
    dbf.DeleteRec();
    ++marked;
  }
  // The pack runs even when no record was marked.
  dbf.Pack();
  dbf.Close();
  return marked;
}

std::size_t deleteNotes(const std::string& tablePath, std::string_view cat,
                        std::optional<std::string_view> tit) {
  TTzDbf dbf;
  prepareNotesTable(dbf, tablePath, TableAccess::Exclusive);
  std::optional<std::string_view> title;
  // Both texts are trimmed on both sides before matching. The title is left absent when no title
  // was given.
  if (tit) title = trimBoth(*tit);
  return deleteNotes(dbf, trimBoth(cat), title);
}

void packNotes(const std::string& tablePath) {
  TTzDbf dbf;
  // The table is opened exclusively, so no other open runs while it is packed.
  prepareNotesTable(dbf, tablePath, TableAccess::Exclusive);
  dbf.Open();
  dbf.Pack();
  dbf.Close();
}

std::vector<std::string> categoryList(TTzDbf& dbf) {
  std::vector<std::string> categories;
  // scanNotes opens and closes the table. Every note's category goes in, duplicates included, and
  // sortedCategories then sorts them and keeps one spelling of each.
  for (auto& note : scanNotes(dbf)) categories.push_back(std::move(note.cat));
  return sortedCategories(categories);
}

std::vector<std::string> categoryList(const std::string& tablePath, TableAccess access) {
  TTzDbf dbf;
  prepareNotesTable(dbf, tablePath, access);
  return categoryList(dbf);
}

}  // namespace vantor::notes
