/*
 * Holds the one table of askable kinds, which every name, text, title and reverse lookup scans
 * linearly, so a kind missing from it is unaskable everywhere. permissionOrigin turns a page
 * origin into the canonical key that answers are stored under, and rejects anything that is not
 * plain http(s) with a name or address host. answerPermission builds that key and consults the
 * PermissionStore, falling back on the separate camera and microphone answers for the combined
 * kind.
 */
#include "browsing/permissions/page_permissions.h"

#include <array>

#include "browsing/permissions/permission_store.h"
#include "platform/ascii_case.h"

namespace vantor::browsing {
namespace {

struct AskableKind {
  PagePermission permission;
  std::string_view name;         // in the answers file
  std::string_view requestText;  // in the question
  std::string_view title;        // in lists
};

// The names are what the answers file holds, so renaming one makes a file saved under the old name
// fail to parse.
constexpr std::array<AskableKind, 7> kAskable{{
    {PagePermission::Notifications, "notifications", "show notifications", "Notifications"},
    {PagePermission::Location, "location", "know your location", "Location"},
    {PagePermission::Microphone, "microphone", "use your microphone", "Microphone"},
    {PagePermission::Camera, "camera", "use your camera", "Camera"},
    {PagePermission::CameraAndMicrophone, "camera+microphone", "use your camera and microphone",
     "Camera and microphone"},
    {PagePermission::ScreenCapture, "screen", "see your screen", "Screen"},
    {PagePermission::ScreenAndAudioCapture, "screen+audio", "see your screen and hear its sound",
     "Screen and its sound"},
}};

const AskableKind* askableKind(PagePermission permission) {
  for (const AskableKind& kind : kAskable)
    if (kind.permission == permission) return &kind;
  return nullptr;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) {
  return isDigit(c) || (platform::lowerAscii(c) >= 'a' && platform::lowerAscii(c) <= 'f');
}
bool isNameChar(char c) {
  return isDigit(c) || (platform::lowerAscii(c) >= 'a' && platform::lowerAscii(c) <= 'z') ||
         c == '-' || c == '.';
}

// "[...]" of hex digits, ':' and '.' (an IPv4 tail).
bool isBracketedAddress(std::string_view host) {
  // Needs at least one character between the brackets; the check is on characters only, not on
  // address structure.
  if (host.size() < 3 || host.front() != '[' || host.back() != ']') return false;
  for (char c : host.substr(1, host.size() - 2))
    if (!isHex(c) && c != ':' && c != '.') return false;
  return true;
}

bool isHostName(std::string_view host) {
  // 253 bytes is the longest DNS name. Dots and hyphens pass anywhere, while '@' or '_' fail, so
  // an authority with a user name gives an empty origin.
  if (host.empty() || host.size() > 253) return false;
  for (char c : host)
    if (!isNameChar(c)) return false;
  return true;
}

// The port's value, 1 .. 65535; nothing for anything else.
std::optional<int> portValue(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (!isDigit(c)) return std::nullopt;
    // At most five digits keep this within int: 99999 at worst, which the range check then
    // rejects.
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 65535) return std::nullopt;
  return value;
}

}  // namespace

bool isAskable(PagePermission permission) { return !permissionName(permission).empty(); }

std::string_view permissionName(PagePermission permission) {
  const AskableKind* kind = askableKind(permission);
  return kind ? kind->name : std::string_view();
}

std::string_view permissionRequestText(PagePermission permission) {
  const AskableKind* kind = askableKind(permission);
  return kind ? kind->requestText : std::string_view();
}

std::string_view permissionTitle(PagePermission permission) {
  const AskableKind* kind = askableKind(permission);
  return kind ? kind->title : std::string_view();
}

std::optional<PagePermission> permissionNamed(std::string_view name) {
  for (const AskableKind& kind : kAskable)
    if (kind.name == name) return kind.permission;
  return std::nullopt;
}

std::string permissionOrigin(std::string_view origin) {
  const std::size_t schemeEnd = origin.find("://");
  if (schemeEnd == std::string_view::npos) return {};
  const std::string scheme = platform::lowerAscii(origin.substr(0, schemeEnd));
  if (scheme != "http" && scheme != "https") return {};
  std::string_view authority = origin.substr(schemeEnd + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));

  std::string_view host = authority;
  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return {};
    // The host keeps its brackets; anything after ']' must be a ':' and a port.
    host = authority.substr(0, close + 1);
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return {};
      port = rest.substr(1);
    }
    if (!isBracketedAddress(host)) return {};
  } else {
    // An unbracketed host splits at the first colon, so a second colon lands in the port and fails
    // portValue.
    const std::size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
    }
    if (!isHostName(host)) return {};
  }

  std::string out = scheme + "://" + platform::lowerAscii(host);
  if (!port.empty()) {
    const std::optional<int> value = portValue(port);
    if (!value) return {};
    const int standard = scheme == "http" ? 80 : 443;
    if (*value != standard) out += ":" + std::to_string(*value);
  } else if (authority.size() != host.size()) {
    return {};  // "host:" with nothing after the colon
  }
  return out;
}

std::string_view originHost(std::string_view origin) {
  const std::size_t start = origin.find("://");
  if (start == std::string_view::npos) return {};
  std::string_view authority = origin.substr(start + 3);
  if (!authority.empty() && authority.front() == '[')
    return authority.substr(0, authority.find(']') + 1);
  return authority.substr(0, authority.find(':'));
}

PermissionAnswer answerPermission(PagePermission permission, std::string_view origin,
                                  const PermissionStore* remembered) {
  // A missing store or an unaskable kind refuses first. An origin with no canonical key refuses
  // next. Only then is the stored answer looked up under that key.
  if (!remembered || !isAskable(permission)) return PermissionAnswer::Deny;
  const std::string key = permissionOrigin(origin);
  if (key.empty()) return PermissionAnswer::Deny;
  std::optional<bool> allowed = remembered->allowed(key, permission);
  if (!allowed && permission == PagePermission::CameraAndMicrophone) {
    // Without an answer of its own, camera and microphone together follow the answers for
    // each: refused when either was, granted when both were (as newer engines decide).
    const std::optional<bool> camera = remembered->allowed(key, PagePermission::Camera);
    const std::optional<bool> microphone = remembered->allowed(key, PagePermission::Microphone);
    // With the camera allowed and the microphone unanswered, allowed stays empty and the user is
    // asked. A blocked camera refuses whatever the microphone answer is.
    if (camera == false || microphone == false)
      allowed = false;
    else if (camera && microphone)
      allowed = true;
  }
  if (!allowed) return PermissionAnswer::Ask;
  return *allowed ? PermissionAnswer::Grant : PermissionAnswer::Deny;
}

}  // namespace vantor::browsing
