#pragma once
// What a page may use of the machine when it asks: camera, microphone, location,
// notifications, screen capture, clipboard and the like. The one place that answers every
// such request of every browser; nothing is granted without the user's say.

#include <string_view>

namespace vantor::browsing {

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

enum class PermissionAnswer { Grant, Deny };

// The answer for a request of `origin` (the asking page's scheme, host and port; empty for
// a switch that holds for every page of a browser). The
// program has no way yet to ask the user, so every request is denied.
PermissionAnswer answerPermission(PagePermission permission, std::string_view origin);

}  // namespace vantor::browsing
