#include "vault/vault_session.h"

#include <sodium.h>
#include <filesystem>
#include <utility>

#include "archive/archive_store.h"
#include "build_config.h"
#include "vault/sealed_entry.h"
#include "vault/vault_error.h"
#include "vault/vault_messages.h"

namespace vantor::vault {
namespace {

// The vault archive is readable by its owner only: anyone who can copy it can try master
// passwords offline.
constexpr unsigned kVaultFileMode = 0600;

constexpr char kReplacedMessage[] =
    "The login vault's master password was created or changed elsewhere after it was entered "
    "in this run, so nothing was saved. Please enter the master password again.";

// The entry's bytes. An entry that the vault archive password does not decrypt has been
// altered; it is reported instead of reading as empty.
std::string readEntryBytes(archive::ArchiveStore& store, std::string_view name) {
  std::string bytes;
  if (!store.ReadEntry(name, bytes))
    throw VaultError("The entry \"" + std::string(name) +
                     "\" of the login vault does not open with the vault archive password.");
  return bytes;
}

std::optional<std::string> readOptionalEntry(archive::ArchiveStore& store, std::string_view name) {
  if (!store.HasEntry(name)) return std::nullopt;
  return readEntryBytes(store, name);
}

void wipe(std::string& s) {
  sodium_memzero(s.data(), s.size());
  s.clear();
}

// A master password record ready to store: the vault key sealed under `password`.
std::string masterRecordFor(const SecretBytes& key, std::string_view password, KdfLimits limits) {
  return formatMasterRecord(sealVaultKey(key, password, limits));
}

}  // namespace

const char* masterActionMessage(MasterAction action, MasterOutcome outcome) {
  switch (outcome) {
    case MasterOutcome::EmptyPassword:
      return messages::kEnterMasterPassword;
    case MasterOutcome::WrongPassword:
      return messages::kWrongPassword;
    case MasterOutcome::Accepted:
      if (action == MasterAction::Create) return messages::kMasterCreated;
      if (action == MasterAction::Change) return messages::kPasswordChanged;
      return nullptr;
  }
  return nullptr;
}

VaultSession::VaultSession(std::string programFolder) : programFolder_(std::move(programFolder)) {}

std::string VaultSession::vaultFileNameFor(std::string_view bookId) {
  return "pwsafe" + std::string(bookId) + ".zip";
}

std::string VaultSession::vaultPath() const { return programFolder_ + "/" + VaultFileName; }

bool VaultSession::vaultExists() const {
  std::error_code ec;
  return std::filesystem::exists(vaultPath(), ec);
}

void VaultSession::lock() {
  masterPassword_.reset();
  vaultKey_.reset();
}

void VaultSession::requireUnlocked() const {
  if (!unlocked()) throw VaultError("The login vault is locked: please enter the master password.");
}

void VaultSession::openVault(archive::ArchiveStore& store) const {
  store.FileName = vaultPath();
  store.Password = build::kVaultPassword;
  store.maxFileMode = kVaultFileMode;
  store.OpenStore();
}

MasterStart VaultSession::startMasterDialog() {
  MasterAccepted = false;
  if (!vaultExists()) {
    lock();
    return MasterStart::Create;
  }
  archive::ArchiveStore store;
  openVault(store);
  const bool hasMaster = store.HasEntry(kMasterEntryName);
  store.CloseStore();
  if (!hasMaster) return MasterStart::Create;
  return unlocked() ? MasterStart::Change : MasterStart::Check;
}

MasterOutcome VaultSession::accept(std::string_view password, std::optional<SecretBytes> key) {
  masterPassword_ = SecretBytes::copyOf(password);
  vaultKey_ = std::move(key);
  MasterAccepted = true;
  return MasterOutcome::Accepted;
}

MasterOutcome VaultSession::createMaster(std::string_view password) {
  if (password.empty()) return MasterOutcome::EmptyPassword;
  archive::ArchiveStore store;
  openVault(store);
  // A second key would leave every entry sealed under the first one unreadable.
  if (store.HasEntry(kMasterEntryName))
    throw VaultError("This login vault already has a master password.");
  // A run that is unlocked still holds the key its entries were sealed with, even when
  // master.pwd has vanished meanwhile: the new master.pwd seals that same key.
  SecretBytes key = vaultKey_ ? SecretBytes::copyOf(vaultKey_->view()) : newVaultKey();
  store.WriteEntryText(kMasterEntryName, masterRecordFor(key, password, kdfLimits));
  store.CloseStore();
  return accept(password, std::move(key));
}

MasterOutcome VaultSession::changeMaster(std::string_view password) {
  if (password.empty()) return MasterOutcome::EmptyPassword;
  requireUnlocked();
  archive::ArchiveStore store;
  openVault(store);
  bool needsRecord = true;
  SecretBytes key = keyForWriting(store, needsRecord);
  store.WriteEntryText(kMasterEntryName, masterRecordFor(key, password, kdfLimits));
  store.CloseStore();
  return accept(password, std::move(key));
}

MasterOutcome VaultSession::checkMaster(std::string_view password) {
  if (password.empty()) return MasterOutcome::EmptyPassword;
  // Checking must not leave a new empty vault file behind.
  if (!vaultExists()) throw VaultError("The login vault \"" + vaultPath() + "\" does not exist.");
  archive::ArchiveStore store;
  openVault(store);
  std::string stored = readEntryBytes(store, kMasterEntryName);
  std::optional<SecretBytes> key;
  if (isSealedMasterRecord(stored)) {
    key = openVaultKey(parseMasterRecord(stored), password);
    if (!key) return MasterOutcome::WrongPassword;
  } else {
    const bool same = sameSecret(stored, password);
    wipe(stored);
    if (!same) return MasterOutcome::WrongPassword;
    // The older clear form: from now on the vault has a key, and master.pwd seals it. A vault
    // that can only be read stays as it is until a write can record the key.
    if (!store.isReadOnly()) {
      key = newVaultKey();
      store.WriteEntryText(kMasterEntryName, masterRecordFor(*key, password, kdfLimits));
    }
  }
  store.CloseStore();
  return accept(password, std::move(key));
}

// The vault key to seal with, after making sure master.pwd belongs to it: a master.pwd
// that another program created or changed meanwhile would not open what is written now,
// so the write is refused and the session locked. `needsRecord` comes back true when
// master.pwd must be (re)written for the key (it is missing, or still in clear form).
SecretBytes VaultSession::keyForWriting(archive::ArchiveStore& store, bool& needsRecord) {
  std::optional<std::string> stored = readOptionalEntry(store, kMasterEntryName);
  bool ours;
  if (!stored)
    ours = true;
  else if (vaultKey_)
    ours =
        isSealedMasterRecord(*stored) && parseMasterRecord(*stored).keyId == vaultKeyId(*vaultKey_);
  else
    ours = !isSealedMasterRecord(*stored) && sameSecret(*stored, masterPassword_.view());
  if (stored) wipe(*stored);
  if (!ours) {
    lock();
    throw VaultError(kReplacedMessage);
  }
  needsRecord = needsRecord || !stored || !vaultKey_;
  return vaultKey_ ? SecretBytes::copyOf(vaultKey_->view()) : newVaultKey();
}

SiteRecord VaultSession::readFields(int site, std::span<const SiteField> fields) {
  requireUnlocked();
  siteEntryName(site, SiteField::Id);  // range check
  SiteRecord record;
  if (!vaultExists()) return record;
  archive::ArchiveStore store;
  openVault(store);
  std::vector<SiteField> unopened;
  for (SiteField field : fields) {
    const std::string name = siteEntryName(site, field);
    std::optional<std::string> content = readOptionalEntry(store, name);
    if (!content) continue;
    if (!isSealedEntry(*content)) {
      record.field(field) = std::move(content);
      continue;
    }
    std::optional<std::string> text =
        vaultKey_ ? openSealedEntry(*vaultKey_, name, *content) : std::nullopt;
    if (text)
      record.field(field) = std::move(text);
    else
      unopened.push_back(field);
  }
  store.CloseStore();
  if (!unopened.empty()) throw SealedEntryError(site, std::move(unopened));
  return record;
}

void VaultSession::applySite(int site, std::string_view id, std::string_view password,
                             std::string_view note) {
  const FieldText fields[] = {
      {SiteField::Id, id}, {SiteField::Password, password}, {SiteField::Note, note}};
  writeFields(site, fields);
}

void VaultSession::writeField(int site, SiteField field, std::string_view text) {
  const FieldText fields[] = {{field, text}};
  writeFields(site, fields);
}

void VaultSession::writeFields(int site, std::span<const FieldText> fields) {
  requireUnlocked();
  siteEntryName(site, SiteField::Id);  // range check
  archive::ArchiveStore store;
  openVault(store);
  bool needsRecord = false;
  SecretBytes key = keyForWriting(store, needsRecord);

  std::vector<std::pair<std::string, std::string>> entries;
  if (needsRecord)
    entries.emplace_back(kMasterEntryName, masterRecordFor(key, masterPassword_.view(), kdfLimits));
  for (const FieldText& f : fields) {
    std::string name = siteEntryName(site, f.field);
    std::string sealed = sealEntry(key, name, f.text);
    entries.emplace_back(std::move(name), std::move(sealed));
  }
  std::vector<std::pair<std::string, std::string_view>> update;
  for (const auto& [name, content] : entries) update.emplace_back(name, content);
  store.WriteEntries(update);
  store.CloseStore();
  vaultKey_ = std::move(key);
}

std::vector<StoredField> listStoredFields(const std::string& vaultPath) {
  std::error_code ec;
  if (!std::filesystem::exists(vaultPath, ec))
    throw VaultError("The login vault \"" + vaultPath + "\" does not exist.");
  archive::ArchiveStore store;
  store.FileName = vaultPath;
  store.Password = build::kVaultPassword;
  store.maxFileMode = kVaultFileMode;
  store.OpenStore();
  std::vector<StoredField> found;
  for (int site = 1; site <= kSiteCount; ++site)
    for (SiteField field : kSiteFields) {
      const std::string name = siteEntryName(site, field);
      if (!store.HasEntry(name)) continue;
      found.push_back({site, field, isSealedEntry(readEntryBytes(store, name))});
    }
  store.CloseStore();
  return found;
}

}  // namespace vantor::vault
