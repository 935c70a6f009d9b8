// The key=value text of branding.txt and siteinfo.txt, and the numbers and colours read
// from it.

#include <string>

#include "fuzz_support.h"
#include "settings/settings_text.h"

using namespace vantor::settings;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = vantor::fuzzing::asText(data, size);
  const SettingsText text(input);
  // A few lookups of the names the file holds; more would make a run quadratic.
  std::size_t looked = 0;
  for (const auto& line : text.lines()) {
    if (looked++ == 16) break;
    if (!text.has(line.first)) vantor::fuzzing::fail("a line's own name is not found");
    text.number(line.first, 7);
    text.colour(line.first, 7);
    text.isYes(line.first);
    text.isNotNo(line.first);
  }
  if (auto n = parseNumber(input)) {
    // A number reads the same from its decimal form.
    if (parseNumber(std::to_string(*n)) != n) vantor::fuzzing::fail("number does not round-trip");
  }
  return 0;
}
