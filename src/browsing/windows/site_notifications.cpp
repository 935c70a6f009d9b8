/*
 * Routes each page notification to the desktop service or the tray balloon and keeps track of the
 * open ones. present checks permission, the panic state and the route, applies the per-origin
 * rate, builds the text and a replace key, then hands it on. A desktop send is answered later in
 * shownOnDesktop, which remembers it, falls back to the tray, or closes it when withdrawAll ran in
 * the meantime. sending_ counts the sends still waiting for an answer, so the per-origin open
 * limit includes them, and withdrawn_ is a generation number that each answer is checked against.
 */
#include "browsing/windows/site_notifications.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <algorithm>
#include <string_view>

#include "browsing/permissions/notification_route.h"
#include "browsing/permissions/page_permissions.h"
#include "browsing/permissions/permission_store.h"
#include "browsing/windows/desktop_notifier.h"

namespace vantor::browsing {
namespace {

std::int64_t steadyNow() {
  // The clock starts on the first call, so the values count milliseconds from then, not from
  // program start.
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return clock.elapsed();
}

// `text` cut to `most` code units, with an ellipsis where something was cut.
QString cut(const QString& text, std::size_t most) {
  // The view reads QString's UTF-16 storage directly. notificationCut decides how many units to
  // keep, and when it keeps them all the text comes back unchanged, with no ellipsis.
  const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                  static_cast<std::size_t>(text.size()));
  const std::size_t keep = notificationCut(units, most);
  if (keep == units.size()) return text;
  return text.left(static_cast<qsizetype>(keep)) + QChar(0x2026);
}

}  // namespace

SiteNotifications::SiteNotifications(Hooks hooks, DesktopNotifier* notifier, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)) {
  setNotifier(notifier);
}

void SiteNotifications::setNotifier(DesktopNotifier* notifier) {
  notifier_ = notifier;
  if (!notifier_) return;
  connect(notifier_, &DesktopNotifier::clicked, this, &SiteNotifications::desktopClicked);
  connect(notifier_, &DesktopNotifier::closed, this, &SiteNotifications::desktopClosed);
}

void SiteNotifications::setTrayBalloon(std::function<bool(const QString&, const QString&)> show) {
  trayBalloon_ = std::move(show);
}

NotificationCircumstances SiteNotifications::circumstances(const std::string& origin) const {
  const PermissionStore* store = hooks_.permissions ? hooks_.permissions() : nullptr;
  NotificationCircumstances c;
  c.panicActive = hooks_.panicActive && hooks_.panicActive();
  // An empty origin or a missing store means not allowed, and so does an origin with no remembered
  // answer.
  c.allowed = !origin.empty() && store &&
              store->allowed(origin, PagePermission::Notifications).value_or(false);
  c.desktopService = notifier_ && notifier_->connected();
  c.trayExists = static_cast<bool>(trayBalloon_);
  return c;
}

void SiteNotifications::present(PageNotification notification) {
  const std::string origin =
      permissionOrigin(notification.origin.toString(QUrl::FullyEncoded).toStdString());
  // A refused notification returns before the rate limit, so it does not use up the origin's
  // allowance.
  const NotificationRoute route = routeNotification(circumstances(origin));
  if (route == NotificationRoute::Nowhere) return;
  if (!rate_.admit(origin, hooks_.now ? hooks_.now() : steadyNow())) return;

  const auto [site, heading] = hooks_.siteOf ? hooks_.siteOf(origin) : std::pair(-1, QString());
  QString text = cut(notification.title, kNotificationTitleLength);
  if (!notification.message.isEmpty())
    text += QLatin1Char('\n') + cut(notification.message, kNotificationTextLength);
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
  // An open notification with the same key leaves the list, and its id goes out as `replaces`, so
  // the service updates it in place instead of adding another.
  if (!shown.key.empty()) {
    const auto same = std::find_if(shown_.begin(), shown_.end(),
                                   [&](const Shown& s) { return s.key == shown.key; });
    if (same != shown_.end()) {
      replaces = same->id;
      shown_.erase(same);
    }
  }
  // A replacement takes the old one's place, so only a new notification may need room made for it.
  if (!replaces) closeOldestBeyondLimit(shown.origin);
  ++sending_[shown.origin];
  // The callback gets the notification through a shared pointer and moves it out once. It captures
  // withdrawn_ as it is now, so shownOnDesktop can tell whether withdrawAll ran while the send was
  // pending, and a QPointer, so an answer that comes after this object is gone does nothing.
  auto pending = std::make_shared<Shown>(std::move(shown));
  notifier_->notify(
      QGuiApplication::applicationDisplayName(), title, text, replaces,
      [self = QPointer(this), pending, withdrawn = withdrawn_, title, text](quint32 id) {
        if (self) self->shownOnDesktop(std::move(*pending), id, withdrawn, title, text);
      });
}

// Room for one more of `origin`'s, counting those on their way: the oldest ones open go.
void SiteNotifications::closeOldestBeyondLimit(const std::string& origin) {
  const auto sameOrigin = [&](const Shown& s) { return s.origin == origin; };
  const int sending = sending_.count(origin) ? sending_.at(origin) : 0;
  // Example with a limit of 3: two open and one sending give 3, so the oldest open one is closed;
  // then 1 + 1 = 2 and the loop stops, leaving room for the new one. If only sends still waiting
  // for an answer fill the limit, no open one is found and the new one goes out anyway.
  while (std::count_if(shown_.begin(), shown_.end(), sameOrigin) + sending >= kMostOpenPerOrigin) {
    const auto oldest = std::find_if(shown_.begin(), shown_.end(), sameOrigin);
    if (oldest == shown_.end()) return;
    Shown gone = std::move(*oldest);
    shown_.erase(oldest);
    if (notifier_) notifier_->close(gone.id);
    if (gone.page.closed) gone.page.closed();
  }
}

void SiteNotifications::shownOnDesktop(Shown shown, quint32 id, quint64 withdrawn,
                                       const QString& title, const QString& text) {
  // Counted down first, whatever the answer, so a failed or late send frees its place in the
  // limit.
  if (const auto it = sending_.find(shown.origin); it != sending_.end() && --it->second <= 0)
    sending_.erase(it);
  if (withdrawn != withdrawn_) {  // sent before the panic button was pressed: it goes too
    if (id != 0 && notifier_) notifier_->close(id);
    if (shown.page.closed) shown.page.closed();
    return;
  }
  // The tray route is checked again with the desktop marked absent, since the panic state or the
  // permission may have changed while the send was pending.
  if (id == 0) {  // no service took it: the tray, if it may still show
    NotificationCircumstances c = circumstances(shown.origin);
    c.desktopService = false;
    if (routeNotification(c) == NotificationRoute::TrayBalloon)
      showInTray(std::move(shown), title, text);
    return;
  }
  shown.id = id;
  if (shown.page.shown) shown.page.shown();
  remember(std::move(shown));
}

void SiteNotifications::showInTray(Shown shown, const QString& title, const QString& text) {
  // When the balloon reports false (no tray), the notification is dropped and the page is not
  // told.
  if (!trayBalloon_ || !trayBalloon_(title, text)) return;
  if (shown.page.shown) shown.page.shown();
  balloon_ = std::move(shown);
}

// Every one is kept until it goes, so the panic button can take it off the desktop; the
// limit per origin keeps the list short.
void SiteNotifications::remember(Shown shown) { shown_.push_back(std::move(shown)); }

void SiteNotifications::trayBalloonClicked() {
  if (!balloon_) return;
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
  // Raising the generation first makes every send still waiting for an answer close its
  // notification when the answer comes.
  ++withdrawn_;
  for (Shown& s : shown_) {
    if (notifier_) notifier_->close(s.id);
    if (s.page.closed) s.page.closed();
  }
  shown_.clear();
  balloon_.reset();
}

}  // namespace vantor::browsing
