#pragma once
// Which fields of a page get the site's stored user ID and password when the user asks for
// the login to be filled in. The page's fields are found by a small script (in the engine
// module), which reports each text-like input of the page and its same-origin frames; the
// choice is made here: fields marked with `autocomplete` (username, current-password)
// first, then by type and name. A form with only a user field (the first step of a two-step
// login) gets the user ID, one with only a password field the password. A field for a new
// password (sign-up, change of password) is never filled.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantor::browsing {

// An input of the page as the script reports it. Only inputs a user could type into are
// reported: visible, enabled, not read-only, of a text-like type or password.
struct PageField {
  int frame = 0;             // 0 the page itself, then its frames in document order
  int form = -1;             // the index of its form in its frame's document; -1 for none
  std::string type;          // lower case, "text" when the page gave none
  std::string name;          // its name attribute
  std::string id;            // its id attribute
  std::string autocomplete;  // its autocomplete attribute, lower case
  bool focused = false;      // it has the keyboard's focus
  double distance = -1;      // CSS pixels from the pointer of a right-click; < 0 unknown
};

enum class LoginRole { None, User, Password };

// What a field is for: a password field is a Password unless it asks for a new password; a
// text, email or tel field is a User when its autocomplete, type, name or id says so (user,
// login, email, account ...). A search box or any other text field is None.
LoginRole loginRole(const PageField& field);

// How close to the pointer a field counts as near it, in CSS pixels.
inline constexpr double kNearPointerPixels = 24;

// Whether a user or password field is under or near the pointer (right-click menu).
bool loginFieldNearPointer(const std::vector<PageField>& fields);

// The fields to fill, as indexes into the reported fields.
struct LoginTargets {
  std::optional<std::size_t> user;
  std::optional<std::size_t> password;
  bool empty() const { return !user && !password; }
};

// Chooses one form (the one near the pointer, else the one with the focus, else the first
// with a password field, else the first with a user field) and in it the user and password
// fields. A form with a password field takes as its user field the one marked as such or,
// failing that, the nearest text-like field before the password field.
LoginTargets chooseLoginFields(const std::vector<PageField>& fields);

// The user ID and password on their way from the vault to the page, UTF-8; wiped when they
// go. Made once and shared, never copied.
struct LoginValues {
  std::string userId;
  std::string password;
  LoginValues() = default;
  LoginValues(const LoginValues&) = delete;
  LoginValues& operator=(const LoginValues&) = delete;
  ~LoginValues();
};

// Overwrites a string's bytes and empties it.
void wipeString(std::string& text);

// The arguments of the fill script as JSON: the probe it acts on, the origin every field's
// frame must still have, and each field's index with its value (UTF-8). Values are written
// as JSON strings with every character a script could read otherwise escaped, so no value
// can end the string.
std::string loginFillArguments(int probe, std::string_view origin,
                               const std::vector<std::pair<std::size_t, std::string_view>>& values);

// Appends `text` (UTF-8) to `out` as a JSON string literal, quotes included.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace vantor::browsing
