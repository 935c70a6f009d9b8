#include "notes/notes_store.h"

#include "notes/notes_text.h"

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

void putNote(TTzDbf& dbf, const NoteFields& note) {
  dbf.SetFieldText(kCat, note.cat);
  dbf.SetFieldText(kTit, note.tit);
  dbf.SetFieldText(kDesc, note.desc);
  auto stream = dbf.CreateBlobStreamByName(kContent, BlobMode::Write);
  stream->Write(note.content);
  stream->Release();
}

}  // namespace

const std::vector<std::string>& notesFieldList() {
  static const std::vector<std::string> fields = {"cat, C, 40, 0", "tit, C, 80, 0",
                                                  "desc, C, 80, 0", "content, M, 10, 0"};
  return fields;
}

void prepareNotesTable(TTzDbf& dbf, const std::string& tablePath, TableAccess access) {
  dbf.SetDbfFields(notesFieldList());
  dbf.SetDbfFileName(tablePath);
  dbf.SetExclusive(access == TableAccess::Exclusive);
}

std::vector<NoteRecord> scanNotes(const std::string& tablePath, TableAccess access) {
  TTzDbf dbf;
  prepareNotesTable(dbf, tablePath, access);
  dbf.Open();
  std::vector<NoteRecord> notes;
  for (; !dbf.Eof(); dbf.Next()) notes.push_back(currentNote(dbf));
  dbf.Close();
  return notes;
}

std::optional<NoteRecord> LocateNote(TTzDbf& dbf, std::string_view cat, std::string_view tit) {
  const std::string wantCat = lowerAZ(cat), wantTit = lowerAZ(tit);
  dbf.Open();
  for (; !dbf.Eof(); dbf.Next()) {
    if (lowerAZ(trimRight(dbf.FieldText(kCat))) != wantCat) continue;
    if (lowerAZ(trimRight(dbf.FieldText(kTit))) != wantTit) continue;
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

void addNote(const std::string& tablePath, const NoteFields& note, TableAccess access) {
  TTzDbf dbf;
  prepareNotesTable(dbf, tablePath, access);
  dbf.Open();
  putNote(dbf, note);
  dbf.ALock();
  dbf.AppendRec();
  dbf.UnLock();
  dbf.Pack();
  dbf.Close();
}

void changeNote(const std::string& tablePath, std::uint32_t recNo, const NoteFields& note,
                TableAccess access) {
  TTzDbf dbf;
  prepareNotesTable(dbf, tablePath, access);
  dbf.Open();
  dbf.Go(recNo);
  putNote(dbf, note);
  dbf.RLock();
  dbf.ReplaceRec();
  dbf.UnLock();
  dbf.Pack();
  dbf.Close();
}

std::size_t deleteNotes(const std::string& tablePath, std::string_view cat,
                        std::optional<std::string_view> tit) {
  const std::string wantCat = lowerAZ(trimBoth(cat));
  const std::string wantTit = tit ? lowerAZ(trimBoth(*tit)) : std::string();
  TTzDbf dbf;
  prepareNotesTable(dbf, tablePath, TableAccess::Exclusive);
  dbf.Open();
  std::size_t marked = 0;
  for (; !dbf.Eof(); dbf.Next()) {
    if (lowerAZ(trimBoth(dbf.FieldText(kCat))) != wantCat) continue;
    if (tit && lowerAZ(trimBoth(dbf.FieldText(kTit))) != wantTit) continue;
    dbf.DeleteRec();
    ++marked;
  }
  dbf.Pack();
  dbf.Close();
  return marked;
}

void packNotes(const std::string& tablePath) {
  TTzDbf dbf;
  prepareNotesTable(dbf, tablePath, TableAccess::Exclusive);
  dbf.Open();
  dbf.Pack();
  dbf.Close();
}

std::vector<std::string> categoryList(const std::string& tablePath, TableAccess access) {
  std::vector<std::string> categories;
  for (const auto& note : scanNotes(tablePath, access)) categories.push_back(note.cat);
  return sortedCategories(categories);
}

}  // namespace vantor::notes
