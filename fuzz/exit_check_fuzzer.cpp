// The exit check's rules on a downloaded page and on the stored length file: the page's
// text, whether it qualifies, the change in percent, and the stored length as read back.

#include <string>

#include "fuzz_support.h"
#include "update/exit_check.h"

using namespace vantor::update;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = vantor::fuzzing::asText(data, size);
  const std::string text = pageText(input);
  // Each line end becomes CR LF, so the text is at most twice the page.
  if (text.size() > 2 * input.size()) vantor::fuzzing::fail("page text grew past twice the page");
  pageQualifies(text);

  const std::string path = vantor::fuzzing::scratchFolder() + "/norlix.update";
  vantor::fuzzing::writeFile(path, input);
  const std::int64_t stored = readStoredLength(path);
  const std::int64_t percent = changePercentage(static_cast<std::int64_t>(text.size()), stored);
  if (percent < 0) vantor::fuzzing::fail("negative change");
  return 0;
}
