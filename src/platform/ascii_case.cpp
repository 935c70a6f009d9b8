#include "platform/ascii_case.h"

namespace vantor::browsing {

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = lowerAscii(c);
  return lower;
}

}  // namespace vantor::browsing
