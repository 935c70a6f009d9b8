/*
 * Routes a page's notification to the desktop service or the tray balloon, by panic state, the
 * remembered Notifications permission and which outlets exist. Desktop notifications are kept with
 * their service id in a bounded list, so a later click or close can reach the page's callbacks and
 * name the site. Only the latest tray balloon is kept. When the service hands back no id, the
 * notification is retried in the tray if routing still allows it. withdrawAll closes everything
 * held.
 */
#include "browsing/site_notifications.h"

#include <QGuiApplication>
#include <QPointer>
#include <algorithm>

#include "browsing/desktop_notifier.h"
#include "browsing/notification_route.h"
#include "browsing/page_permissions.h"
#include "browsing/permission_store.h"

namespace vantor::browsing {
namespace {

// Notifications kept to pass on a click; services that never say a notification went would
// otherwise make the list grow.
constexpr std::size_t kMostShown = 50;

}  // namespace

SiteNotifications::SiteNotifications(Hooks hooks, DesktopNotifier* notifier, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)) {
  setNotifier(notifier);
}

void SiteNotifications::setNotifier(DesktopNotifier* notifier) {
  notifier_ = notifier;
  // A null notifier leaves desktop routing off, as circumstances then reports no service.
  if (!notifier_) return;
  connect(notifier_, &DesktopNotifier::clicked, this, &SiteNotifications::desktopClicked);
  connect(notifier_, &DesktopNotifier::closed, this, &SiteNotifications::desktopClosed);
}

void SiteNotifications::setTrayBalloon(std::function<bool(const QString&, const QString&)> show) {
  trayBalloon_ = std::move(show);
}

NotificationCircumstances SiteNotifications::circumstances(const std::string& origin) const {
  // Every call asks the hooks again, so a permission or panic change applies from the next
  // notification. An empty origin, a missing store or no remembered answer all count as not
  // allowed.
  const PermissionStore* store = hooks_.permissions ? hooks_.permissions() : nullptr;
  NotificationCircumstances c;
  c.panicActive = hooks_.panicActive && hooks_.panicActive();
  c.allowed = !origin.empty() && store &&
              store->allowed(origin, PagePermission::Notifications).value_or(false);
  c.desktopService = notifier_ && notifier_->connected();
  c.trayExists = static_cast<bool>(trayBalloon_);
  return c;
}

void SiteNotifications::present(PageNotification notification) {
  // Brought to the same form the permission store keys its answers by, so the lookup can find
  // them.
  const std::string origin =
      permissionOrigin(notification.origin.toString(QUrl::FullyEncoded).toStdString());
  const NotificationRoute route = routeNotification(circumstances(origin));
  if (route == NotificationRoute::Nowhere) return;

  // Without a siteOf hook, the site is -1 and the heading is empty.
  const auto [site, heading] = hooks_.siteOf ? hooks_.siteOf(origin) : std::pair(-1, QString());
  QString text = notification.title;
  if (!notification.message.isEmpty()) text += QLatin1Char('\n') + notification.message;
  Shown shown{std::move(notification), origin, {}, site, 0};
  // Untagged ones never replace each other.
  if (!shown.page.tag.isEmpty()) shown.key = origin + ' ' + shown.page.tag.toStdString();
  if (route == NotificationRoute::Desktop)
    showOnDesktop(std::move(shown), heading, text);
  else
    showInTray(std::move(shown), heading, text);
}

void SiteNotifications::showOnDesktop(Shown shown, const QString& title, const QString& text) {
  quint32 replaces = 0;
  if (!shown.key.empty()) {
    const auto same = std::find_if(shown_.begin(), shown_.end(),
                                   [&](const Shown& s) { return s.key == shown.key; });
    // The older entry leaves the list without its closed callback, and its service id goes out as
    // the one to replace.
    if (same != shown_.end()) {
      replaces = same->id;
      shown_.erase(same);
    }
  }
  // Kept in a shared pointer because the callback may run after this returns. The QPointer skips
  // the callback if this object is gone by then.
  auto pending = std::make_shared<Shown>(std::move(shown));
  notifier_->notify(QGuiApplication::applicationDisplayName(), title, text, replaces,
                    [self = QPointer(this), pending, title, text](quint32 id) {
                      if (self) self->shownOnDesktop(std::move(*pending), id, title, text);
                    });
}

void SiteNotifications::shownOnDesktop(Shown shown, quint32 id, const QString& title,
                                       const QString& text) {
  if (id == 0) {  // no service took it: the tray, if it may still show
    NotificationCircumstances c = circumstances(shown.origin);
    // Only the desktop service is ruled out, so panic and permission are checked afresh before
    // falling back.
    c.desktopService = false;
    if (routeNotification(c) == NotificationRoute::TrayBalloon)
      showInTray(std::move(shown), title, text);
    return;
  }
  shown.id = id;
  // The page hears it was shown only once the service gave an id.
  if (shown.page.shown) shown.page.shown();
  remember(std::move(shown));
}

void SiteNotifications::showInTray(Shown shown, const QString& title, const QString& text) {
  if (!trayBalloon_ || !trayBalloon_(title, text)) return;
  if (shown.page.shown) shown.page.shown();
  // A new balloon replaces the last, whose click can then no longer reach its page.
  balloon_ = std::move(shown);
}

void SiteNotifications::remember(Shown shown) {
  shown_.push_back(std::move(shown));
  // Past kMostShown, the oldest entry is dropped without its closed callback.
  if (shown_.size() > kMostShown) shown_.pop_front();
}

void SiteNotifications::trayBalloonClicked() {
  if (!balloon_) return;
  // Moved out and reset first, so one balloon's click is passed on at most once.
  Shown clicked = std::move(*balloon_);
  balloon_.reset();
  if (clicked.page.clicked) clicked.page.clicked();
  emit siteWanted(clicked.site);
}

void SiteNotifications::desktopClicked(quint32 id) {
  const auto it =
      std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.id == id; });
  if (it == shown_.end()) return;
  Shown clicked = std::move(*it);
  shown_.erase(it);
  if (clicked.page.clicked) clicked.page.clicked();
  emit siteWanted(clicked.site);
}

void SiteNotifications::desktopClosed(quint32 id) {
  const auto it =
      std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.id == id; });
  if (it == shown_.end()) return;
  if (it->page.closed) it->page.closed();
  shown_.erase(it);
}

void SiteNotifications::withdrawAll() {
  for (Shown& s : shown_) {
    // Without a notifier, the entries are only forgotten, but each page still hears it was closed.
    if (notifier_) notifier_->close(s.id);
    if (s.page.closed) s.page.closed();
  }
  shown_.clear();
  balloon_.reset();
}

}  // namespace vantor::browsing
