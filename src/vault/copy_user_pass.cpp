/*
 * Answers from the vault session alone: a locked or missing vault, an empty stored field, or the
 * stored text to copy.
 */
#include "vault/copy_user_pass.h"

#include "vault/vault_messages.h"

namespace vantor::vault {

CopyAnswer copyUserPassAnswer(VaultSession& session, int pageIndex, int senderTag) {
  // The vault file is tested first so that a click never creates it.
  if (!session.unlocked() || !session.vaultExists())
    return {std::nullopt, messages::kCopyNeedsMaster};
  // Stays empty for a page with no site.
  SiteRecord record;
  if (std::optional<int> site = siteFromPageIndex(pageIndex)) {
    constexpr SiteField kLogin[] = {SiteField::Id, SiteField::Password};
    record = session.readFields(*site, kLogin);
  }
  // Only tag 0 selects the ID; tags such as 1 or -1 both select the password.
  const bool wantsId = senderTag == 0;
  const std::optional<std::string>& value = wantsId ? record.id : record.password;
  if (!value || value->empty())
    return {std::nullopt, wantsId ? messages::kNoUserId : messages::kNoPassword};
  return {*value, {}};
}

}  // namespace vantor::vault
