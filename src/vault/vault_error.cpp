/*
 * Builds the user-facing text of SealedEntryError from its site and fields.
 */
#include "vault/vault_error.h"

#include <utility>

namespace vantor::vault {
namespace {

// "The user ID and password of website 3 cannot be opened ..."
std::string describe(int site, const std::vector<SiteField>& fields) {
  std::string names;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The fields Id, Password and Note join as "user ID, password and notes". A single field gets
    // no separator.
    if (i > 0) names += (i + 1 == fields.size()) ? " and " : ", ";
    names += fieldDescription(fields[i]);
  }
  const bool several = fields.size() > 1;
  return "The " + names + " of website " + std::to_string(site) +
         " cannot be opened with this vault's master password: " +
         (several ? "they were" : "it was") +
         " sealed under another master password, or the vault file was altered. " +
         (several ? "The stored entries are left as they are."
                  : "The stored entry is left as it is.");
}

}  // namespace

// The base is built before the members, so describe reads fields before it is moved into fields_.
SealedEntryError::SealedEntryError(int site, std::vector<SiteField> fields)
    : VaultError(describe(site, fields)), site_(site), fields_(std::move(fields)) {}

}  // namespace vantor::vault
