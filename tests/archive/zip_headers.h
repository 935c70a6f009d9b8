#pragma once
// Reads the raw header fields of an archive's first entry, to check what the store wrote.

#include <cstdint>
#include <string>

#include "archive/zip_format.h"

namespace vantor::test {

struct FirstEntryHeaders {
  archive::zip::LocalHeader local;
  archive::zip::CentralHeader central;
};

inline FirstEntryHeaders firstEntryHeaders(const std::string& bytes) {
  using namespace archive::zip;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  FirstEntryHeaders h;
  h.local = parseLocalHeader(p);
  const auto* end = p + bytes.size() - kEndRecordSize;
  h.central = parseCentralHeader(p + parseEndRecord(end).centralOffset);
  return h;
}

}  // namespace vantor::test
