#pragma once
// Errors of the login vault. Their text is what the program shows the user. Errors of the
// archive underneath (a damaged or unreadable vault file) arrive as archive::ArchiveError.

#include <stdexcept>
#include <string>
#include <vector>

#include "vault/site_record.h"

namespace vantor::vault {

class VaultError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One or more entries of a site's record exist but do not open with this vault's key: they
// were sealed under another vault key, or the file was altered. They are left as they are.
class SealedEntryError : public VaultError {
 public:
  SealedEntryError(int site, std::vector<SiteField> fields);
  int site() const { return site_; }
  const std::vector<SiteField>& fields() const { return fields_; }

 private:
  int site_;
  std::vector<SiteField> fields_;
};

}  // namespace vantor::vault
