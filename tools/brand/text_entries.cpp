#include "text_entries.h"

#include <algorithm>
#include <stdexcept>

#include "platform/codepage.h"

namespace vantor::brand {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

bool isTextEntry(std::string_view fileName) {
  for (std::string_view text : {"branding.txt", "siteinfo.txt", "product.des"})
    if (equalsIgnoringCase(fileName, text)) return true;
  return false;
}

std::string textEntryToAnsi(std::string_view fileName, std::string_view utf8) {
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  try {
    return platform::utf8ToAnsi(utf8);
  } catch (const platform::CodepageError& e) {
    const auto line = 1 + std::count(utf8.begin(), utf8.begin() + static_cast<long>(e.offset()), '\n');
    throw std::runtime_error(std::string(fileName) + " line " + std::to_string(line) +
                             ": a character that is not UTF-8 or that " + platform::ansiCodepage() +
                             " cannot hold");
  }
}

}  // namespace vantor::brand
