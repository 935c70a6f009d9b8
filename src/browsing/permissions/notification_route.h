#pragma once
// Where a page's notification shows: as a desktop notification where the desktop's
// notification service answers, else as a balloon of the tray icon, and nowhere while the
// panic button hides the program's pages or for a site the user did not allow.

namespace vantor::browsing {

enum class NotificationRoute { Nowhere, Desktop, TrayBalloon };

struct NotificationCircumstances {
  bool panicActive = false;     // the decoy page is in front
  bool allowed = false;         // the user allowed this origin's notifications
  bool desktopService = false;  // the notification service can be reached (and did not fail)
  bool trayExists = false;
};

NotificationRoute routeNotification(const NotificationCircumstances& c);

}  // namespace vantor::browsing
