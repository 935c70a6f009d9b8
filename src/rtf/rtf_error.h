#pragma once
// The error of the RTF reader: the text says what is wrong with the document and where.

#include <stdexcept>
#include <string>

namespace vantor::notes {

struct RtfError : std::runtime_error {
  explicit RtfError(const std::string& what) : std::runtime_error("RTF: " + what) {}
};

}  // namespace vantor::notes
