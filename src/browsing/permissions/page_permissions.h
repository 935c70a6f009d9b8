#pragma once
// What a page may use of the machine when it asks: camera, microphone, location,
// notifications, screen capture, clipboard and the like. The one place that answers every
// such request of every browser; nothing is granted without the user's say.

#include <optional>
#include <string>
#include <string_view>

namespace vantor::browsing {

class PermissionStore;

enum class PagePermission {
  Notifications,
  Location,
  Microphone,
  Camera,
  CameraAndMicrophone,
  ScreenCapture,
  ScreenAndAudioCapture,
  PointerLock,
  ClipboardRead,
  ProtocolHandler,   // the page would become the handler of a scheme
  FileSystemAccess,  // the page would read or write the user's files directly
  Other,             // anything the engine may add
};

enum class PermissionAnswer {
  Grant,
  Deny,
  Ask,  // the user decides; their answer is then remembered
};

// Whether the user is ever asked about this kind: notifications, location, camera and
// microphone (apart or together), screen capture (with or without its sound). Every other
// kind is refused without asking.
bool isAskable(PagePermission permission);

// The name of an askable kind in the answers file ("notifications", "camera", ...), empty for
// the others; and the kind of such a name.
std::string_view permissionName(PagePermission permission);
std::optional<PagePermission> permissionNamed(std::string_view name);

// What an askable kind lets a site do, for the question ("use your camera"), and its name in
// lists ("Camera"); empty for the other kinds.
std::string_view permissionRequestText(PagePermission permission);
std::string_view permissionTitle(PagePermission permission);

// `origin` the way answers are kept: "scheme://host" or "scheme://host:port" in lower case,
// for http and https addresses whose host is a plain (ASCII, punycode) name, an IPv4 or a
// bracketed IPv6 address; a default port (80, 443) is left out and a path ignored. Empty for
// anything else: another scheme, a user name, a bad port, a host with other characters.
std::string permissionOrigin(std::string_view origin);

// The host part of a permission origin ("mail.example.test", "[::1]").
std::string_view originHost(std::string_view permissionOrigin);

// The answer for a request of `origin` (the asking page's scheme, host and port; empty for a
// switch that holds for every page of a browser). `remembered` holds the user's answers in a
// browser that may ask (the site browsers); a browser without (null) never asks and is
// refused everything. An askable kind from an http(s) origin gets the answer remembered for
// it, else Ask (camera and microphone together, unanswered, follow the answers for each);
// everything else is refused.
PermissionAnswer answerPermission(PagePermission permission, std::string_view origin,
                                  const PermissionStore* remembered);

}  // namespace vantor::browsing
