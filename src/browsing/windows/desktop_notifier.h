#pragma once
// The desktop's notification service (org.freedesktop.Notifications on the session bus):
// sends notifications, closes them, and reports the ones the user clicks.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>

namespace vantor::browsing {

class DesktopNotifier : public QObject {
  Q_OBJECT

 public:
  explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(),
                           QObject* parent = nullptr);

  // Whether there is a bus to ask at all.
  bool connected() const { return bus_.isConnected(); }
  // Sends a notification of `appName` headed `summary`; `body` is plain text (it is escaped,
  // as services read markup in it). It replaces notification `replaces` when that is not 0.
  // `done` gets the service's id for it, or 0 when no service took it.
  void notify(const QString& appName, const QString& summary, const QString& body, quint32 replaces,
              std::function<void(quint32 id)> done);
  void close(quint32 id);

 signals:
  void clicked(quint32 id);
  void closed(quint32 id);

 private slots:
  void onActionInvoked(quint32 id, const QString& action);
  void onNotificationClosed(quint32 id, quint32 reason);

 private:
  QDBusConnection bus_;
};

}  // namespace vantor::browsing
