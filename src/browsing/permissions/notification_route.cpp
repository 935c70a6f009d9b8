/*
 * Suppression wins first, then the desktop service is preferred over the tray balloon, with
 * nowhere as the fallback.
 */
#include "browsing/permissions/notification_route.h"

namespace vantor::browsing {

NotificationRoute routeNotification(const NotificationCircumstances& c) {
  if (c.panicActive || !c.allowed) return NotificationRoute::Nowhere;
  if (c.desktopService) return NotificationRoute::Desktop;
  if (c.trayExists) return NotificationRoute::TrayBalloon;
  return NotificationRoute::Nowhere;
}

}  // namespace vantor::browsing
