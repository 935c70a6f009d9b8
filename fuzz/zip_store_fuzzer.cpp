// The archive store reading a ZIP file from elsewhere: end record, central directory, local
// headers, encrypted, stored and deflated entries, data descriptors. Every entry is read
// (with the fixtures' password, and once more with a wrong one), whole and streamed piece by
// piece, which must agree and never pass on more than the recorded size; then one entry is written
// so the copy of the old entries' local records runs too. Only the store's own errors may
// come out.

#include <algorithm>
#include <optional>
#include <string>

#include "archive/archive_error.h"
#include "archive/archive_store.h"
#include "fuzz_support.h"

using vantor::archive::ArchiveError;
using vantor::archive::ArchiveStore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = vantor::fuzzing::scratchFolder() + "/store.zip";
  vantor::fuzzing::writeFile(path, vantor::fuzzing::asText(data, size));

  ArchiveStore store;
  store.FileName = path;
  store.Password = "fixture-pass";
  int prompts = 0;
  store.passwordPrompt = [&](const std::string&) -> std::optional<std::string> {
    if (++prompts > 2) return std::nullopt;
    return std::string("wrong");
  };
  try {
    store.OpenStore();
  } catch (const ArchiveError&) {
    return 0;
  }
  const auto entries = store.entries();
  for (const auto& entry : entries) {
    std::string content = "kept";
    try {
      if (store.ReadEntry(entry.name, content) && content.rfind("kept", 0) != 0)
        vantor::fuzzing::fail("a read replaced what the stream held");
    } catch (const ArchiveError&) {
      if (content != "kept") vantor::fuzzing::fail("a failed read changed the stream");
    }
    store.HasEntry(entry.name);

    // The entry a read by this name finds: the first one equal to it but for letter case.
    const auto& found = *std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
      return vantor::archive::sameEntryName(e.name, entry.name);
    });
    std::string streamed;
    bool streamedWhole = false;
    try {
      streamedWhole = store.streamEntry(entry.name, [&](const char* piece, std::size_t size) {
        if (size == 0) vantor::fuzzing::fail("an empty piece went to the sink");
        streamed.append(piece, size);
        if (streamed.size() > found.header.uncompressedSize)
          vantor::fuzzing::fail("more than the recorded size went to the sink");
      });
      if (streamedWhole && streamed.size() != found.header.uncompressedSize)
        vantor::fuzzing::fail("a streamed read ended short of the recorded size");
    } catch (const ArchiveError&) {
    }
    if (streamedWhole && content.size() > 4 && content.substr(4) != streamed)
      vantor::fuzzing::fail("the streamed content differs from the whole read's");
  }
  try {
    store.WriteEntry("added.txt", "new entry");
    std::string back;
    if (!store.ReadEntry("added.txt", back) || back != "new entry")
      vantor::fuzzing::fail("the written entry does not read back");
  } catch (const ArchiveError&) {
  }
  store.CloseStore();
  return 0;
}
