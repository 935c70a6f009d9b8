// The master password record (master.pwd) of the login vault. A record that parses must
// format to a text that parses to the same record. The key derivation itself is not run:
// its cost is what the parser's limits bound.

#include <string>

#include "fuzz_support.h"
#include "vault/master_record.h"
#include "vault/vault_error.h"

using namespace vantor::vault;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = vantor::fuzzing::asText(data, size);
  isSealedMasterRecord(input);
  MasterRecord record;
  try {
    record = parseMasterRecord(input);
  } catch (const VaultError&) {
    return 0;
  }
  if (record.kdf.memLimit > (std::size_t{1} << 30) || record.kdf.opsLimit > 32)
    vantor::fuzzing::fail("limits beyond what the vault accepts");
  const MasterRecord again = parseMasterRecord(formatMasterRecord(record));
  if (again.salt != record.salt || again.keyId != record.keyId || again.nonce != record.nonce ||
      again.sealedKey != record.sealedKey || again.kdf.opsLimit != record.kdf.opsLimit ||
      again.kdf.memLimit != record.kdf.memLimit)
    vantor::fuzzing::fail("a record does not survive formatting");
  return 0;
}
