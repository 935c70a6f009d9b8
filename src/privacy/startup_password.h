#pragma once
// The startup password of a branded copy (StartUpPassword in branding.txt). A plain value is
// the password itself, compared exactly. A value that begins with "$argon2id$" is an Argon2id
// hash of it (made by `vantor-brand hash-password`), so a distributor need not leave the
// password readable inside the settings archive. Texts are ANSI bytes.

#include <string>
#include <string_view>

namespace vantor::privacy {

// Whether `setting` holds a hash rather than the password itself.
bool isStartupPasswordHash(std::string_view setting);

// Whether `typed` opens a copy whose StartUpPassword is `setting`: exactly equal for a plain
// value (letter case and blanks counting), verified for a hash. A malformed hash matches
// nothing.
bool startupPasswordMatches(std::string_view setting, std::string_view typed);

// The "$argon2id$..." value for a password; throws std::invalid_argument for an empty one
// (an empty setting means no startup password) and std::runtime_error when hashing fails.
std::string hashStartupPassword(std::string_view password);

// Where a dialog of `length` pixels sits on a work area starting at `areaStart` and
// `areaLength` long: centred (the remainder of the halving dropped), or at 0 when the work
// area is too small to hold it.
int dialogOrigin(int areaStart, int areaLength, int length);

}  // namespace vantor::privacy
