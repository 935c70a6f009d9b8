/*
 * Classifies the reported page fields as user, password or neither, picks one form and the fields
 * in it to fill, and builds the fill script's JSON arguments. loginRole is the base test used
 * throughout. chooseGroup picks a form by pointer distance, then by focus, then by the first
 * password or user field; chooseLoginFields then searches only that form, first for the password
 * field and then for the user field. wipeString and LoginValues overwrite secret bytes when done,
 * and loginFillArguments reserves all its room up front so the JSON is never moved with a value in
 * it.
 */
#include "browsing/page_tools/login_fields.h"

#include <string.h>
#include <array>
#include <cstdio>

#include "platform/ascii_case.h"

namespace vantor::browsing {
namespace {

// Words in a field's name or id that mark it as the user's login name.
constexpr std::array<std::string_view, 14> kUserWords = {
    "user",   "login",   "logon", "mail",   "account",  "acct", "ident",
    "signin", "sign-in", "uid",   "member", "customer", "nick", "benutzer"};

bool holds(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The autocomplete attribute's tokens are separated by blanks ("section-a username").
bool hasToken(std::string_view list, std::string_view token) {
  // Splits on single spaces only; doubled spaces give empty words, which match no token.
  std::size_t at = 0;
  while (at < list.size()) {
    const std::size_t end = list.find(' ', at);
    const std::string_view word =
        list.substr(at, end == std::string_view::npos ? list.npos : end - at);
    if (word == token) return true;
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return false;
}

bool textLike(const PageField& f) {
  return f.type == "text" || f.type == "email" || f.type == "tel";
}

bool marksUser(const PageField& f) {
  return hasToken(f.autocomplete, "username") || hasToken(f.autocomplete, "email");
}

bool namedLikeUser(const PageField& f) {
  // The space keeps name and id from joining into a word neither holds: name "us" with id "er"
  // doesn't match "user". Matching is by substring, so "nickname" or "e-mail" match.
  const std::string name = platform::lowerAscii(f.name) + ' ' + platform::lowerAscii(f.id);
  for (std::string_view word : kUserWords)
    if (holds(name, word)) return true;
  return false;
}

bool sameGroup(const PageField& a, const PageField& b) {
  // A form of -1 puts all form-less fields of one frame into one group.
  return a.frame == b.frame && a.form == b.form;
}

bool groupHasRole(const std::vector<PageField>& fields, const PageField& member, LoginRole role) {
  for (const PageField& f : fields)
    if (sameGroup(f, member) && loginRole(f) == role) return true;
  return false;
}

bool groupHasLogin(const std::vector<PageField>& fields, const PageField& member) {
  return groupHasRole(fields, member, LoginRole::Password) ||
         groupHasRole(fields, member, LoginRole::User);
}

// The index of the form (as one of its fields) the login goes into.
std::optional<std::size_t> chooseGroup(const std::vector<PageField>& fields) {
  std::optional<std::size_t> nearest;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const PageField& f = fields[i];
    // Fields at an unknown (negative) distance, farther than 24 pixels, or in a group without any
    // login field are skipped; the closest remaining field wins, the earlier one on ties.
    if (f.distance < 0 || f.distance > kNearPointerPixels || !groupHasLogin(fields, f)) continue;
    if (!nearest || f.distance < fields[*nearest].distance) nearest = i;
  }
  if (nearest) return nearest;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].focused && groupHasLogin(fields, fields[i])) return i;
  // As a last resort the first password field anywhere, then the first user field; the group of
  // that field is the choice.
  for (LoginRole role : {LoginRole::Password, LoginRole::User})
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (loginRole(fields[i]) == role) return i;
  return std::nullopt;
}

}  // namespace

LoginRole loginRole(const PageField& f) {
  if (f.type == "password")
    return hasToken(f.autocomplete, "new-password") ? LoginRole::None : LoginRole::Password;
  if (!textLike(f)) return LoginRole::None;
  // Type email alone makes a User; text and tel need an autocomplete token or a word from
  // kUserWords in the name or id.
  if (marksUser(f) || f.type == "email" || namedLikeUser(f)) return LoginRole::User;
  return LoginRole::None;
}

bool loginFieldNearPointer(const std::vector<PageField>& fields) {
  for (const PageField& f : fields)
    if (f.distance >= 0 && f.distance <= kNearPointerPixels && loginRole(f) != LoginRole::None)
      return true;
  return false;
}

LoginTargets chooseLoginFields(const std::vector<PageField>& fields) {
  LoginTargets targets;
  const std::optional<std::size_t> group = chooseGroup(fields);
  if (!group) return targets;
  const PageField& member = fields[*group];
  const auto inGroup = [&](std::size_t i) { return sameGroup(fields[i], member); };

  // A password field marked current-password is preferred; the next loop takes the group's first
  // password field only when none is marked.
  for (std::size_t i = 0; i < fields.size() && !targets.password; ++i)
    if (inGroup(i) && loginRole(fields[i]) == LoginRole::Password &&
        hasToken(fields[i].autocomplete, "current-password"))
      targets.password = i;
  for (std::size_t i = 0; i < fields.size() && !targets.password; ++i)
    if (inGroup(i) && loginRole(fields[i]) == LoginRole::Password) targets.password = i;

  // An explicitly marked user field wins over any guess by position or name.
  for (std::size_t i = 0; i < fields.size() && !targets.user; ++i)
    if (inGroup(i) && textLike(fields[i]) && marksUser(fields[i])) targets.user = i;
  if (!targets.user && targets.password) {
    // The text field right before the password field, whatever its name: the login's.
    for (std::size_t i = *targets.password; i-- > 0 && !targets.user;)
      if (inGroup(i) && textLike(fields[i])) targets.user = i;
  }
  // Without a password field, or with no text field before it, the group's first field whose role
  // is User.
  for (std::size_t i = 0; i < fields.size() && !targets.user; ++i)
    if (inGroup(i) && loginRole(fields[i]) == LoginRole::User) targets.user = i;
  return targets;
}

void wipeString(std::string& text) {
  // explicit_bzero is a write the compiler may not drop, even though the string is cleared right
  // after.
  if (!text.empty()) explicit_bzero(text.data(), text.size());
  text.clear();
}

LoginValues::~LoginValues() {
  wipeString(userId);
  wipeString(password);
}

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f || c == '<' || c == '>') {
      char escaped[7];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else if (c == 0xe2 && i + 2 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) & 0xfe) == 0xa8) {
      // U+2028 and U+2029 end a line in older scripts, even inside a string.
      out += static_cast<unsigned char>(text[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
      // Skips the two continuation bytes already written as part of the escape.
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

std::string loginFillArguments(
    int probe, std::string_view origin,
    const std::vector<std::pair<std::size_t, std::string_view>>& values) {
  // Room for every value escaped at its longest, so that no copy of a value is left behind
  // in memory a growing string gave up.
  std::size_t room = 64 + origin.size() * 6;
  for (const auto& [index, value] : values) room += 32 + value.size() * 6;
  std::string out;
  out.reserve(room);
  out += "{\"probe\":" + std::to_string(probe) + ",\"origin\":";
  appendJsonString(out, origin);
  out += ",\"values\":[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += '[';
    out += std::to_string(values[i].first);
    out += ',';
    appendJsonString(out, values[i].second);
    out += ']';
  }
  out += "]}";
  return out;
}

}  // namespace vantor::browsing
