// The user's spelling word list, as the engine wrote it, another program left it or it was
// edited by hand. Reading never fails; every word it keeps is one the list can hold, and what
// it writes reads back as the same words.

#include <set>
#include <string>

#include "browsing/page_tools/user_words.h"
#include "fuzz_support.h"

using namespace vantor::browsing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::set<std::string> words = UserWords::parse(vantor::fuzzing::asText(data, size));
  for (const std::string& word : words)
    if (!isUserWord(word)) vantor::fuzzing::fail("a word the list can't hold was kept");
  if (UserWords::parse(UserWords::text(words)) != words)
    vantor::fuzzing::fail("written words read back differently");
  return 0;
}
