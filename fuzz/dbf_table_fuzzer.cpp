// The notes table and its memo file as another program or another machine may have left
// them. Parts of the input: the table file, then the memo file. The table is opened, every
// record and memo is read, then the table is packed and read again: a pack must keep every
// record not marked deleted with its fields and memo, and a pack that fails must leave the
// files as they were. Only the table component's own errors may come out.

#include <optional>
#include <string>
#include <vector>

#include "dbase/dbf_table.h"
#include "fuzz_support.h"
#include "notes/notes_store.h"

using namespace vantor::notes;

namespace {

struct Seen {
  bool deleted;
  std::string fields;
  std::string memo;
  bool operator==(const Seen&) const = default;
};

// Every record with its fields and memo; nothing when a read fails.
std::optional<std::vector<Seen>> readAll(const std::string& table) {
  TTzDbf dbf;
  prepareNotesTable(dbf, table, TableAccess::Shared);
  std::vector<Seen> records;
  try {
    dbf.Open();
    for (; !dbf.Eof(); dbf.Next()) {
      Seen s{dbf.Deleted(), dbf.FieldText("cat") + dbf.FieldText("tit") + dbf.FieldText("desc"),
             dbf.ReadBlob("content")};
      records.push_back(std::move(s));
    }
    dbf.Close();
  } catch (const DbfError&) {
    return std::nullopt;
  }
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = vantor::fuzzing::scratchFolder();
  const std::string table = folder + "/jotlets.dbf";
  const auto parts = vantor::fuzzing::splitParts(vantor::fuzzing::asText(data, size), 2);
  vantor::fuzzing::writeFile(table, parts[0]);
  vantor::fuzzing::writeFile(folder + "/jotlets.dbt", parts[1]);

  const auto before = readAll(table);
  if (!before) return 0;
  std::vector<Seen> kept;
  for (const Seen& s : *before)
    if (!s.deleted) kept.push_back(s);
  const std::string tableBytes = vantor::fuzzing::readFile(table);
  const std::string memoBytes = vantor::fuzzing::readFile(folder + "/jotlets.dbt");
  try {
    packNotes(table);
  } catch (const DbfError&) {
    if (vantor::fuzzing::readFile(table) != tableBytes ||
        vantor::fuzzing::readFile(folder + "/jotlets.dbt") != memoBytes)
      vantor::fuzzing::fail("a failed pack changed the files");
    return 0;
  }
  const auto after = readAll(table);
  if (!after) vantor::fuzzing::fail("the packed table does not read");
  if (*after != kept) vantor::fuzzing::fail("the pack changed the notes it kept");
  return 0;
}
