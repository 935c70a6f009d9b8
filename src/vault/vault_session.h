#pragma once
// The login vault of one run: where the vault archive is, whether the master password has
// been entered (MasterPassword, MasterAccepted) and the vault key it unlocked. The program
// owns one instance; the master password dialog, the login window and the copy buttons
// work through it.
//
// Every operation opens the vault archive, reads or writes, and closes it again. Entries
// are written in one update of the file, so a crash leaves either the old or the new state.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vault/master_record.h"
#include "vault/secret_bytes.h"
#include "vault/site_record.h"

namespace vantor::archive {
class ArchiveStore;
}

namespace vantor::vault {

// Which action the master password dialog offers when it opens (besides Close).
enum class MasterStart { Create, Check, Change };
enum class MasterAction { Create, Change, Check };
enum class MasterOutcome { Accepted, EmptyPassword, WrongPassword };

// The message an action of the master password dialog shows, or nullptr for none.
const char* masterActionMessage(MasterAction action, MasterOutcome outcome);

class VaultSession {
 public:
  explicit VaultSession(std::string programFolder);
  VaultSession(VaultSession&&) = default;
  VaultSession& operator=(VaultSession&&) = default;

  // "pwsafe" + BookID + ".zip". BookID arrives checked at start-up: it names no folder.
  static std::string vaultFileNameFor(std::string_view bookId);

  // The vault archive's file name without folder; set once BookID is known.
  std::string VaultFileName;
  // False when the master password dialog opens, true once it accepted a password.
  bool MasterAccepted = false;
  // Key derivation limits for master password records written from now on.
  KdfLimits kdfLimits = kDefaultKdfLimits;

  const std::string& programFolder() const { return programFolder_; }
  std::string vaultPath() const;
  bool vaultExists() const;

  // The master password entered in this run; empty while the vault is locked.
  std::string_view MasterPassword() const { return masterPassword_.view(); }
  bool unlocked() const { return !masterPassword_.empty(); }
  // Forgets the master password and wipes the vault key.
  void lock();

  // The dialog opens: MasterAccepted := false. A missing vault file locks the session.
  MasterStart startMasterDialog();
  // Makes the master.pwd that seals the vault key: a new key, or, when this run is unlocked
  // (master.pwd vanished after it was entered), the key the run holds, so the entries sealed
  // under it stay readable. Throws VaultError when the vault already has a master password.
  MasterOutcome createMaster(std::string_view password);
  // Re-seals the same vault key under a new password; only master.pwd is rewritten.
  MasterOutcome changeMaster(std::string_view password);
  // Accepts the password when it opens the vault key. A master.pwd in the older clear form
  // is compared exactly and, when it matches, rewritten in the sealed form.
  MasterOutcome checkMaster(std::string_view password);

  // The stored record of site 1 .. 10 (nothing read for a vault file that is missing).
  // Throws SealedEntryError, naming every field concerned, for entries that don't open.
  SiteRecord readSite(int site) { return readFields(site, kSiteFields); }
  SiteRecord readFields(int site, std::span<const SiteField> fields);
  // Writes the three entries, sealed, in one update; empty texts become empty entries.
  void applySite(int site, std::string_view id, std::string_view password, std::string_view note);
  void writeField(int site, SiteField field, std::string_view text);

 private:
  struct FieldText {
    SiteField field;
    std::string_view text;
  };
  // The password is accepted: the run is unlocked with `key`.
  MasterOutcome accept(std::string_view password, std::optional<SecretBytes> key);
  void requireUnlocked() const;
  void openVault(archive::ArchiveStore& store) const;
  SecretBytes keyForWriting(archive::ArchiveStore& store, bool& needsRecord);
  void writeFields(int site, std::span<const FieldText> fields);

  std::string programFolder_;
  SecretBytes masterPassword_;
  // Absent while unlocked only when a clear master.pwd could not yet be upgraded (the vault
  // file was read-only); the next write makes and records a key.
  std::optional<SecretBytes> vaultKey_;
};

// Which entries of which sites a vault file holds, for listings; never their contents.
struct StoredField {
  int site;
  SiteField field;
  bool sealed;
};
std::vector<StoredField> listStoredFields(const std::string& vaultPath);

}  // namespace vantor::vault
