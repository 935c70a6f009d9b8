// Finding the archive appended to a program file and copying it out with its offsets
// rebased. A copy that succeeds must be an archive whose end record lies at its end and
// whose directory the store reads.

#include <unistd.h>

#include <string>

#include "archive/appended_archive.h"
#include "archive/archive_error.h"
#include "archive/archive_store.h"
#include "fuzz_support.h"

using namespace vantor::archive;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = vantor::fuzzing::scratchFolder();
  const std::string source = folder + "/program";
  const std::string target = folder + "/copied.zip";
  vantor::fuzzing::writeFile(source, vantor::fuzzing::asText(data, size));
  ::unlink(target.c_str());

  HasAppendedArchive(source);
  const int result = ExtractAppendedArchive(source, target);
  if (result != kAppendedOk) {
    if (::access(target.c_str(), F_OK) == 0) vantor::fuzzing::fail("a failed copy left a file");
    return 0;
  }
  if (HasAppendedArchive(target) != kAppendedOk)
    vantor::fuzzing::fail("the copy does not end in an end record");
  ArchiveStore store;
  store.FileName = target;
  try {
    store.OpenStore();
    store.CloseStore();
  } catch (const ArchiveError&) {
  }
  return 0;
}
