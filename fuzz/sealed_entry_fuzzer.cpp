// A site entry of the login vault (.id, .pw, .note) as it is opened with the vault key.
// The input's first byte picks the entry name; the rest is the entry. Entries sealed with
// the fixed test key under that name are in the corpus, so mutations reach the decryption.

#include <string>

#include "fuzz_support.h"
#include "vault/sealed_entry.h"

using namespace vantor::vault;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const SecretBytes key = SecretBytes::copyOf(std::string(32, 'k'));
  static const char* const kNames[] = {"site1.id", "site1.pw", "site1.note", "SITE1.PW"};
  if (size == 0) return 0;
  const std::string_view name = kNames[data[0] % std::size(kNames)];
  const std::string_view content = vantor::fuzzing::asText(data + 1, size - 1);
  isSealedEntry(content);
  if (auto text = openSealedEntry(key, name, content)) {
    const std::string sealed = sealEntry(key, name, *text);
    if (openSealedEntry(key, name, sealed) != text)
      vantor::fuzzing::fail("a resealed entry does not open to its text");
  }
  return 0;
}
