#pragma once
// The notes store: what the Jotlets windows and the vantor-notes tool do with the notes
// table, each operation a short sequence of table component calls that opens the table and
// closes it again. Texts are ANSI bytes; table failures arrive as DbfError.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/dbf_table.h"

namespace vantor::notes {

// Shared unless the window has deleted notes before (it stays exclusive from then on).
enum class TableAccess { Shared, Exclusive };

// Whether the notes table can be written: true when its files and their folder take writes
// (or the table does not exist yet and will be made); false for a table the user may only
// read (file modes, a read-only file system, immutable files), which is then opened with
// TTzDbf::SetReadOnly.
bool notesTableWritable(const std::string& tablePath);

// The field list of the notes table.
const std::vector<std::string>& notesFieldList();

// Prepares a component for the notes table at `tablePath` (field list, name, sharing).
void prepareNotesTable(TTzDbf& dbf, const std::string& tablePath, TableAccess access);

// One note as the windows see it: fields with trailing blanks removed.
struct NoteRecord {
  std::uint32_t recNo = 0;
  bool deleted = false;  // marked deleted and not yet packed away; still shown
  std::string cat, tit, desc;
};

// What is written for a note; the table cuts the texts to 40, 80 and 80 characters.
struct NoteFields {
  std::string cat, tit, desc;
  std::string content;  // RTF source or plain text, as the bytes to store
};

// Every note in table order. The overloads on a component open it and close it again; the
// notes windows use those on their own component, which keeps its sharing mode.
std::vector<NoteRecord> scanNotes(TTzDbf& dbf);
std::vector<NoteRecord> scanNotes(const std::string& tablePath,
                                  TableAccess access = TableAccess::Shared);

// The first record whose category and title equal `cat` and `tit` after lower-casing A to Z
// (the record's fields with trailing blanks removed). On success the component stays open
// at that record, for the caller to read its content; otherwise it is closed.
std::optional<NoteRecord> LocateNote(TTzDbf& dbf, std::string_view cat, std::string_view tit);
// The same, closing the table in both cases.
std::optional<NoteRecord> LocateNote(const std::string& tablePath, std::string_view cat,
                                     std::string_view tit,
                                     TableAccess access = TableAccess::Shared);

// Reads the current record's content and closes the table.
std::string readNoteContent(TTzDbf& dbf);
// Content of record `recNo` (error 212 when there is no such record).
std::string readNoteContent(const std::string& tablePath, std::uint32_t recNo,
                            TableAccess access = TableAccess::Shared);

// Appends a note and packs the table.
void addNote(TTzDbf& dbf, const NoteFields& note);
void addNote(const std::string& tablePath, const NoteFields& note,
             TableAccess access = TableAccess::Shared);
// Rewrites record `recNo` with the note and packs the table.
void changeNote(TTzDbf& dbf, std::uint32_t recNo, const NoteFields& note);
void changeNote(const std::string& tablePath, std::uint32_t recNo, const NoteFields& note,
                TableAccess access = TableAccess::Shared);

// A note as an editor opened it: where it was and what it held, so that the edit goes back
// over that note and no other.
struct OpenedNote {
  NoteRecord record;
  std::string content;  // as read, before any conversion
};

// Reads the located note's content (the component is open at it) and closes the table.
OpenedNote openNote(TTzDbf& dbf, const NoteRecord& located);

enum class ChangeOutcome { Changed, Gone };

// Rewrites the note that was opened and packs the table. Other programs may have changed
// the table since (a delete and pack moves every later note down one record): the record
// kept is written only while it still holds the category, title and content as read;
// otherwise the first record that does is written. When none does, nothing is written and
// the result is Gone.
ChangeOutcome changeOpenedNote(TTzDbf& dbf, const OpenedNote& opened, const NoteFields& note);
ChangeOutcome changeOpenedNote(const std::string& tablePath, const OpenedNote& opened,
                               const NoteFields& note, TableAccess access = TableAccess::Shared);

// Opens the table exclusively (and leaves `dbf` exclusive), marks every note of the category
// (and, when given, the title) deleted, and packs, also when nothing matched. A field matches
// a text when, lower-cased A to Z, the field with leading and trailing blanks removed equals
// the text; a field shown with leading blanks (only trailing ones are removed for the tree)
// also matches the text it is shown as, so a node shown with leading blanks deletes the
// notes under it. Returns how many notes were removed.
std::size_t deleteNotes(TTzDbf& dbf, std::string_view cat,
                        std::optional<std::string_view> tit = std::nullopt);
// The same on the table at `tablePath`, the texts given with their blanks removed first.
std::size_t deleteNotes(const std::string& tablePath, std::string_view cat,
                        std::optional<std::string_view> tit = std::nullopt);

// Packs the table (exclusive open).
void packNotes(const std::string& tablePath);

// Categories of all notes, sorted case-insensitively, first spelling kept.
std::vector<std::string> categoryList(TTzDbf& dbf);
std::vector<std::string> categoryList(const std::string& tablePath,
                                      TableAccess access = TableAccess::Shared);

}  // namespace vantor::notes
