#pragma once
// The start-up step that asks for the startup password of a branded copy.

#include <string>

namespace vantor::privacy {

// Asks until the entry matches `expected` (true) or the user cancels (false); true at once
// when no startup password is set. A fresh dialog for every attempt, with no message for a
// wrong entry and no limit on the attempts.
bool startupPasswordAccepted(const std::string& expected);

}  // namespace vantor::privacy
