// What pages hand the program about themselves: titles read for the bar's news marks, and
// the fields a page reports for "Fill login" (one field per line: type, name, id,
// autocomplete, form, frame, distance, separated by tabs). The count of a title is 1 to 9999
// or none; the fields chosen are the page's own, of one form, and never a new-password
// field; any text written as a JSON string stays one string.

#include <sstream>
#include <string>
#include <vector>

#include "browsing/page_tools/activity_badge.h"
#include "browsing/page_tools/login_fields.h"
#include "fuzz_support.h"

using namespace vantor::browsing;
using vantor::fuzzing::fail;

namespace {

std::vector<PageField> fieldsOf(std::string_view text) {
  std::vector<PageField> fields;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line) && fields.size() < 64) {
    std::vector<std::string> cells;
    std::istringstream split(line);
    for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
    cells.resize(7);
    PageField f;
    f.type = cells[0];
    f.name = cells[1];
    f.id = cells[2];
    f.autocomplete = cells[3];
    f.form =
        cells[4].empty() ? -1 : static_cast<int>(static_cast<unsigned char>(cells[4][0]) % 4) - 1;
    f.frame = cells[5].empty() ? 0 : static_cast<unsigned char>(cells[5][0]) % 3;
    f.distance = cells[6].empty() ? -1 : static_cast<unsigned char>(cells[6][0]) % 60;
    f.focused = cells[6].size() > 1;
    fields.push_back(f);
  }
  return fields;
}

// Whether `json` is one JSON string: quotes only at its ends, nothing a script reads as the
// end of a line or of the string.
bool oneJsonString(const std::string& json) {
  if (json.size() < 2 || json.front() != '"') return false;
  std::size_t i = 1;
  while (i + 1 < json.size()) {
    const auto c = static_cast<unsigned char>(json[i]);
    if (c < 0x20 || c == 0x7f || c == '"') return false;
    i += c == '\\' ? 2 : 1;  // an escape takes the next character with it
  }
  return i == json.size() - 1 && json.back() == '"';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = vantor::fuzzing::splitParts(vantor::fuzzing::asText(data, size), 2);
  const std::optional<int> count = titleCount(parts[0]);
  if (count && (*count < 1 || *count > 9999)) fail("a count out of range");
  ActivityBadge badge;
  badge.titleChanged(parts[0], false, false);
  if (badge.marked() != count.has_value()) fail("a mark without a count, or a count unmarked");

  const std::vector<PageField> fields = fieldsOf(parts[1]);
  const LoginTargets t = chooseLoginFields(fields);
  for (const auto& index : {t.user, t.password}) {
    if (index && *index >= fields.size()) fail("a field the page did not report");
  }
  if (t.password && loginRole(fields[*t.password]) != LoginRole::Password)
    fail("the password into a field that is not for it");
  if (t.user && t.password &&
      (fields[*t.user].form != fields[*t.password].form ||
       fields[*t.user].frame != fields[*t.password].frame))
    fail("the user ID and password into two forms");

  std::string json;
  appendJsonString(json, parts[1]);
  if (!oneJsonString(json)) fail("a value got out of its JSON string");
  return 0;
}
