// The file of the user's permission answers (BookID.permissions), as a damaged disk or a hand
// edit may leave it, and the origins pages report. A file read as answers must be exactly
// what writing those answers gives back; an origin's kept form must keep its own form.

#include <string>

#include "browsing/permissions/page_permissions.h"
#include "browsing/permissions/permission_store.h"
#include "fuzz_support.h"

using namespace vantor::browsing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = vantor::fuzzing::asText(data, size);
  if (const auto answers = parsePermissionFile(text)) {
    if (formatPermissionFile(*answers) != text)
      vantor::fuzzing::fail("answers read from a file do not write back the same file");
  }
  const std::string origin = permissionOrigin(text);
  if (!origin.empty() && permissionOrigin(origin) != origin)
    vantor::fuzzing::fail("an origin's kept form is not kept as it is");
  if (!origin.empty() && originHost(origin).empty())
    vantor::fuzzing::fail("a kept origin has no host");
  return 0;
}
