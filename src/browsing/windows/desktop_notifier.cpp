/*
 * Talks to the desktop's notification service over D-Bus. The constructor subscribes to the
 * service's ActionInvoked and NotificationClosed signals, and the two private slots turn them into
 * clicked and closed. notify sends Notify without waiting and hands the id from the reply to its
 * callback; close asks the service to take one away. With no bus connection nothing is subscribed,
 * notify reports 0 at once and close does nothing.
 */
#include "browsing/windows/desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace vantor::browsing {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The action a click on the notification itself invokes.
const QString kDefaultAction = QStringLiteral("default");

}  // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
  if (!bus_.isConnected()) return;
  bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
               SLOT(onActionInvoked(quint32, QString)));
  bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
               SLOT(onNotificationClosed(quint32, quint32)));
}

void DesktopNotifier::notify(const QString& appName, const QString& summary, const QString& body,
                             quint32 replaces, std::function<void(quint32)> done) {
  if (!bus_.isConnected()) {
    if (done) done(0);
    return;
  }
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  // Notify's arguments in the protocol's order: app name, the id to replace, an empty icon,
  // summary, the escaped body, the actions as key and label pairs (the default action labelled
  // Show), no hints, and -1, which leaves the timeout to the server.
  call << appName << replaces << QString() << summary << body.toHtmlEscaped()
       << QStringList{kDefaultAction, tr("Show")} << QVariantMap() << qint32(-1);
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [done = std::move(done)](QDBusPendingCallWatcher* w) {
            const QDBusPendingReply<quint32> reply = *w;
            // The watcher is freed once the reply is read; an error reply gives 0, the same as
            // having no bus.
            w->deleteLater();
            if (done) done(reply.isValid() ? reply.value() : 0);
          });
}

void DesktopNotifier::close(quint32 id) {
  if (!bus_.isConnected() || id == 0) return;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                     QStringLiteral("CloseNotification"));
  call << id;
  bus_.asyncCall(call);
}

void DesktopNotifier::onActionInvoked(quint32 id, const QString& action) {
  if (action == kDefaultAction) emit clicked(id);
}

void DesktopNotifier::onNotificationClosed(quint32 id, quint32) { emit closed(id); }

}  // namespace vantor::browsing
