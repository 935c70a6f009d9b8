#pragma once
// The sites' notifications on the desktop: a page's notification shows, headed with its
// site's button text, as a desktop notification, or as a balloon of the tray icon where no
// notification service runs; never while the panic button hides the pages, and only for an
// origin the user allowed. A click brings the window forward with that site (siteWanted).
// Each origin gets a few in a while and a few open at once, cut to a readable length
// (notification_limits.h); the panic button takes every one off the desktop, those the
// service has not confirmed yet too.

#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "browsing/engine_api/web_engine.h"
#include "browsing/permissions/notification_limits.h"
#include "browsing/permissions/notification_route.h"

namespace vantor::browsing {

class DesktopNotifier;
class PermissionStore;

class SiteNotifications : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<const PermissionStore*()> permissions;
    std::function<bool()> panicActive;
    // The site (0 .. 9, or -1 for none of the ten) of a notification of `origin`
    // (permissionOrigin's form), and the heading it shows with.
    std::function<std::pair<int, QString>(const std::string& origin)> siteOf;
    // A steady clock in milliseconds, for the rate limit; the system's when not given.
    std::function<std::int64_t()> now;
  };
  // Without a notifier, notifications go to the tray until one is given.
  explicit SiteNotifications(Hooks hooks, DesktopNotifier* notifier = nullptr,
                             QObject* parent = nullptr);
  void setNotifier(DesktopNotifier* notifier);

  // Shows a page's notification where it may show.
  void present(PageNotification notification);
  // The tray icon's balloon: `show` shows one and says false where there is no tray.
  void setTrayBalloon(std::function<bool(const QString& title, const QString& text)> show);
  void trayBalloonClicked();
  // Closes every notification on the desktop (the panic button was pressed).
  void withdrawAll();

  // Notifications in sight, for the tests.
  int shownCount() const { return static_cast<int>(shown_.size()) + (balloon_ ? 1 : 0); }

 signals:
  // The user clicked a notification of site `site` (-1: of none of the ten).
  void siteWanted(int site);

 private:
  struct Shown {
    PageNotification page;
    std::string origin;
    std::string key;  // origin and tag: a later one with the same key replaces it
    int site = -1;
    quint32 id = 0;
  };
  NotificationCircumstances circumstances(const std::string& origin) const;
  void showInTray(Shown shown, const QString& title, const QString& text);
  void showOnDesktop(Shown shown, const QString& title, const QString& text);
  void shownOnDesktop(Shown shown, quint32 id, quint64 withdrawn, const QString& title,
                      const QString& text);
  void closeOldestBeyondLimit(const std::string& origin);
  void desktopClicked(quint32 id);
  void desktopClosed(quint32 id);
  void remember(Shown shown);

  Hooks hooks_;
  DesktopNotifier* notifier_ = nullptr;
  std::function<bool(const QString&, const QString&)> trayBalloon_;
  std::deque<Shown> shown_;  // on the desktop, oldest first
  NotificationRate rate_;
  std::map<std::string, int> sending_;  // per origin: sent, the service's answer awaited
  quint64 withdrawn_ = 0;  // how often withdrawAll ran, so a late answer of the service to
                           // a notification sent before it closes that one
  std::optional<Shown> balloon_;
};

}  // namespace vantor::browsing
