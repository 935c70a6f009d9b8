/*
 * Builds the fill answer by checking, in this order, the page's site, the vault file, the lock and
 * then the stored fields, and moves what it reads into SecretBytes.
 */
#include "vault/login_fill.h"

#include "vault/vault_messages.h"

namespace vantor::vault {
namespace {

// Copies the text into SecretBytes, then overwrites the string's characters before clearing it,
// since clear alone does not overwrite them; an absent value gives empty bytes.
SecretBytes takeSecret(std::optional<std::string>& text) {
  if (!text) return {};
  SecretBytes secret = SecretBytes::copyOf(*text);
  for (char& c : *text) c = '\0';
  text->clear();
  return secret;
}

}  // namespace

LoginFillAnswer loginFillAnswer(VaultSession& session, int pageIndex) {
  LoginFillAnswer answer;
  const std::optional<int> site = siteFromPageIndex(pageIndex);
  if (!site) {
    answer.message = messages::kNoLogin;
    return answer;
  }
  // Existence is tested before the lock, so a missing file gives the create-master message instead
  // of a request for a password that could not open anything.
  if (!session.vaultExists()) {
    answer.message = messages::kCopyNeedsMaster;
    return answer;
  }
  if (!session.unlocked()) {
    answer.status = LoginFillAnswer::Status::NeedsMaster;
    return answer;
  }
  constexpr SiteField kLogin[] = {SiteField::Id, SiteField::Password};
  SiteRecord record = session.readFields(*site, kLogin);
  answer.userId = takeSecret(record.id);
  answer.password = takeSecret(record.password);
  // The answer is Ready when at least one of the two values is stored.
  if (answer.userId.empty() && answer.password.empty()) {
    answer.message = messages::kNoLogin;
    return answer;
  }
  answer.status = LoginFillAnswer::Status::Ready;
  return answer;
}

}  // namespace vantor::vault
