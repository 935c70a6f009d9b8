#pragma once
// Which names a branded package may take. Installing a package under the name of one the
// system already has replaces that one: BookID=dash would replace the shell. So a name is
// refused when the toolkit uses it, when it is in Debian's essential set, or when dpkg or
// apt-cache know a package of that name that is not itself a branded copy (one that depends
// on the toolkit: building a new version of one's own copy stays possible). A name taken from
// BookID may not start with "vantor", which the toolkit's names hold; --package may name such
// a one when it is free.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantor::brand {

// What the system says of a package name.
struct KnownPackage {
  bool essential = false;
  bool dependsOnToolkit = false;  // a branded copy
};

// Why `name` can't be taken without asking the system: a toolkit name, an essential package,
// or (`fromBookId`) a "vantor" name. Nothing when it may.
std::optional<std::string> reservedNameProblem(std::string_view name, bool fromBookId);

// Reads the fields of one package as dpkg-query or apt-cache print them ("Essential: yes",
// "Depends: ...").
KnownPackage knownPackageFromFields(std::string_view fields);

// Asks dpkg-query, then apt-cache, about `name`, running them in `scratch`. Nothing when
// neither knows it (or neither is there to ask).
std::optional<KnownPackage> lookUpPackage(const std::string& name,
                                          const std::filesystem::path& scratch);

// Why `name` can't be the package's name, asking the system where needed; nothing when free.
std::optional<std::string> packageNameTaken(const std::string& name, bool fromBookId,
                                            const std::filesystem::path& scratch);

}  // namespace vantor::brand
