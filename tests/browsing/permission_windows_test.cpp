// The permission windows and the notifications without the web engine: the question's
// keys, the "Site permissions" list of one site with its Forget buttons, and the sites'
// notifications sent to a notification service on a private session bus.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVariantMap>
#include <vector>

#include "browsing/browser/embedded_browser.h"
#include "browsing/engine/permission_question_dialog.h"
#include "browsing/permissions/permission_store.h"
#include "browsing/windows/desktop_notifier.h"
#include "browsing/windows/site_notifications.h"
#include "browsing/windows/site_pages.h"
#include "browsing/windows/site_permissions_dialog.h"
#include "support/test_support.h"

using namespace vantor;
using namespace vantor::test;
using browsing::PagePermission;

namespace {

QPushButton* button(QWidget* in, const char* name) {
  return in->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Enter answers Block unless the user moved to Allow; Escape blocks.
TEST(PermissionQuestionDialog, KeysBlockUnlessAllowIsChosen) {
  struct Case {
    std::vector<Qt::Key> keys;
    int result;
  };
  const Case cases[] = {
      {{Qt::Key_Return}, QDialog::Rejected},
      {{Qt::Key_Escape}, QDialog::Rejected},
      {{Qt::Key_Backtab, Qt::Key_Return}, QDialog::Accepted},
      {{Qt::Key_Tab, Qt::Key_Return}, QDialog::Accepted},
      {{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, QDialog::Rejected},
      {{Qt::Key_Tab, Qt::Key_Space}, QDialog::Accepted},
  };
  for (const Case& c : cases) {
    browsing::PermissionQuestionDialog dialog(
        QStringLiteral("Mail"), QStringLiteral("https://mail.test"), PagePermission::Camera);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    EXPECT_EQ(QApplication::focusWidget(), button(&dialog, "permissionblock"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("permissiontext"))->text(),
              QStringLiteral("Mail (https://mail.test) wants to use your camera."));
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
      EXPECT_FALSE(b->accessibleName().isEmpty());
    for (Qt::Key key : c.keys) QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000));
    EXPECT_EQ(dialog.result(), c.result) << c.keys.size() << " keys, first " << c.keys[0];
  }
}

// A page of no site is named by its origin alone.
TEST(PermissionQuestionDialog, OriginAloneWithoutASite) {
  browsing::PermissionQuestionDialog dialog(
      QString(), QStringLiteral("https://xn--mil-ula.test:8443"), PagePermission::Location);
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("permissiontext"))->text(),
            QStringLiteral("https://xn--mil-ula.test:8443 wants to know your location."));
}

// The site pages with their controls and a copy's files, without loading any page.
class SitePagesTest : public ::testing::Test {
 protected:
  SitePagesTest() {
    for (auto*& page : controls.s) page = new QWidget(&pages);
    for (QWidget* page : controls.s) pages.addWidget(page);
    controls.pages = &pages;
    controls.pf = new QWidget(&pages);
    controls.pc = new QWidget(&pages);
    controls.pstartbutton = new QWidget(&pages);
    controls.phidden = new QWidget(&pages);
    controls.btnwbback = &back;
    controls.btnwbfor = &forward;
    branding.site(1).SiteUrl = "https://www.mail.test/inbox";
    branding.site(1).SiteText = "My Mail";
    branding.site(2).SiteUrl = "https://other.test/";
    pages.resize(800, 600);
  }
  browsing::SitePagesContext context() {
    return {branding, bookId, dir.file("vantor"),      dir.path(), dir.file("config"),
            {},       {},     [this] { return panic; }};
  }

  TempDir dir;
  settings::BrandingSettings branding;
  std::string bookId = "book";
  bool panic = false;
  QStackedWidget pages;
  QToolButton back, forward;
  browsing::SitePagesControls controls;
};

// "Site permissions..." lists only the answers of the browser's own site; Forget drops one
// from the file and the list, and the keyboard reaches every button.
TEST_F(SitePagesTest, SitePermissionsListsTheSitesAnswersAndForgets) {
  {
    browsing::PermissionStore store(dir.file("book.permissions"));
    store.remember("https://mail.test", PagePermission::Notifications, true);
    store.remember("https://mail.test", PagePermission::Camera, false);
    store.remember("https://other.test", PagePermission::Location, true);
  }
  browsing::SitePages sitePages(controls, context());
  // The menu item's signal and the entry open the same list.
  emit sitePages.wbsite(0)->sitePermissionsRequested();
  QDialog* fromMenu = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("sitepermissions") && w->isVisible())
      fromMenu = qobject_cast<QDialog*>(w);
  ASSERT_NE(fromMenu, nullptr);
  fromMenu->close();

  browsing::SitePermissionsDialog* dialog = sitePages.openSitePermissions(sitePages.wbsite(0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("sitepermissionsheading"))->text(),
            QStringLiteral("What My Mail may use:"));
  ASSERT_EQ(dialog->answers().size(), 2u);
  QList<QPushButton*> forgets =
      dialog->findChildren<QPushButton*>(QStringLiteral("permissionforget"));
  ASSERT_EQ(forgets.size(), 2);
  EXPECT_EQ(forgets[0]->accessibleName(),
            QStringLiteral("Forget Allowed: Notifications for mail.test"));

  // Tab goes Forget, Forget, Close.
  dialog->activateWindow();
  forgets[0]->setFocus();
  QTest::keyClick(forgets[0], Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), forgets[1]);
  QTest::keyClick(forgets[1], Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), button(dialog, "sitepermissionsclose"));

  QTest::keyClick(forgets[0], Qt::Key_Space);  // forgets notifications
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return dialog->findChildren<QPushButton*>(QStringLiteral("permissionforget")).size() == 1;
      },
      2000));
  browsing::PermissionStore reread(dir.file("book.permissions"));
  EXPECT_EQ(reread.allowed("https://mail.test", PagePermission::Notifications), std::nullopt);
  EXPECT_EQ(reread.allowed("https://mail.test", PagePermission::Camera), false);
  EXPECT_EQ(reread.allowed("https://other.test", PagePermission::Location), true);
  // The focus stays in the list, on the row that moved up.
  EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("permissionforget"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 2000));

  // A site with no answers says so.
  browsing::SitePermissionsDialog* empty = sitePages.openSitePermissions(sitePages.wbsite(5));
  EXPECT_NE(empty->findChild<QLabel*>(QStringLiteral("sitepermissionsnone")), nullptr);
  EXPECT_TRUE(empty->findChildren<QPushButton*>(QStringLiteral("permissionforget")).isEmpty());
  empty->close();
}

}  // namespace

// A stand-in for the desktop's notification service, on its own bus connection.
class FakeNotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Call {
    QString appName;
    quint32 replaces;
    QString summary;
    QString body;
    QStringList actions;
  };
  std::vector<Call> calls;
  std::vector<quint32> closedIds;

 public slots:
  quint32 Notify(const QString& appName, quint32 replaces, const QString&, const QString& summary,
                 const QString& body, const QStringList& actions, const QVariantMap&, qint32) {
    calls.push_back({appName, replaces, summary, body, actions});
    return replaces ? replaces : static_cast<quint32>(calls.size() + 100);
  }
  void CloseNotification(quint32 id) { closedIds.push_back(id); }

 signals:
  void ActionInvoked(quint32 id, const QString& action);
  void NotificationClosed(quint32 id, quint32 reason);
};

namespace {

// A session bus of the test's own, so the user's desktop never sees a notification.
class PrivateBus {
 public:
  PrivateBus() {
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (daemon_.waitForReadyRead(10000)) address = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    daemon_.kill();
    daemon_.waitForFinished();
  }
  QDBusConnection connect(const QString& name) {
    return QDBusConnection::connectToBus(address, name);
  }

  QString address;

 private:
  QProcess daemon_;
};

class NotificationsTest : public ::testing::Test {
 protected:
  NotificationsTest() {
    store.remember("https://mail.test", PagePermission::Notifications, true);
    store.remember("https://blocked.test", PagePermission::Notifications, false);
  }
  // Serves the fake service on the bus, as a desktop with a notification service does.
  void serve() {
    QDBusConnection c = bus.connect(QStringLiteral("service"));
    ASSERT_TRUE(
        c.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                         QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(c.registerService(QStringLiteral("org.freedesktop.Notifications")));
  }
  browsing::PageNotification notification(const char* origin, const char* tag = "") {
    browsing::PageNotification n;
    n.origin = QUrl(QString::fromLatin1(origin));
    n.title = QStringLiteral("New mail");
    n.message = QStringLiteral("From <b>Bob</b> & co");
    n.tag = QString::fromLatin1(tag);
    n.shown = [this] { ++shown; };
    n.clicked = [this] { ++clicked; };
    n.closed = [this] { ++closed; };
    return n;
  }
  browsing::SiteNotifications::Hooks hooks() {
    return {[this] { return &store; }, [this] { return panic; },
            [](const std::string& origin) {
              return origin == "https://mail.test" ? std::pair(2, QStringLiteral("My Mail"))
                                                   : std::pair(-1, QStringLiteral("elsewhere"));
            },
            [this] { return nowMs; }};
  }

  TempDir dir;
  browsing::PermissionStore store{dir.file("p")};
  bool panic = false;
  std::int64_t nowMs = 0;
  int shown = 0, clicked = 0, closed = 0;
  PrivateBus bus;
  FakeNotificationService service;
};

TEST_F(NotificationsTest, AllowedSitesShowOnTheDesktopAndAClickShowsTheSite) {
  ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
  serve();
  browsing::DesktopNotifier notifier(bus.connect(QStringLiteral("program")));
  browsing::SiteNotifications notifications(hooks(), &notifier);
  std::vector<int> wanted;
  QObject::connect(&notifications, &browsing::SiteNotifications::siteWanted,
                   [&](int site) { wanted.push_back(site); });

  notifications.present(notification("https://mail.test/", "t1"));
  notifications.present(notification("https://blocked.test"));  // the user blocked it
  notifications.present(notification("https://never.test"));    // never allowed
  panic = true;
  notifications.present(notification("https://mail.test"));
  panic = false;
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown == 1; }, 5000));
  QTest::qWait(200);
  ASSERT_EQ(service.calls.size(), 1u);
  EXPECT_EQ(service.calls[0].summary, QStringLiteral("My Mail"));
  // The page's text is shown as text, never read as markup.
  EXPECT_EQ(service.calls[0].body,
            QStringLiteral("New mail\nFrom &lt;b&gt;Bob&lt;/b&gt; &amp; co"));
  EXPECT_TRUE(service.calls[0].actions.contains(QStringLiteral("default")));

  // The same tag replaces the one shown.
  notifications.present(notification("https://mail.test", "t1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown == 2; }, 5000));
  EXPECT_EQ(service.calls[1].replaces, 101u);
  EXPECT_EQ(notifications.shownCount(), 1);

  // A click: the page hears of it and the program shows the site.
  emit service.ActionInvoked(101, QStringLiteral("default"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !wanted.empty(); }, 5000));
  EXPECT_EQ(wanted, std::vector<int>{2});
  EXPECT_EQ(clicked, 1);

  // The panic button takes the rest off the desktop.
  notifications.present(notification("https://mail.test"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown == 3; }, 5000));
  notifications.withdrawAll();
  EXPECT_TRUE(QTest::qWaitFor([&] { return service.closedIds.size() == 1; }, 5000));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(notifications.shownCount(), 0);
}

// However fast a page sends them, an origin gets a few in a while and a few open at once
// (the oldest go), each cut to a readable length. The panic button takes every one off the
// desktop, those the service has not answered yet too.
TEST_F(NotificationsTest, LimitedPerOriginAndEveryOneWithdrawn) {
  ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
  serve();
  browsing::DesktopNotifier notifier(bus.connect(QStringLiteral("program")));
  browsing::SiteNotifications notifications(hooks(), &notifier);
  using browsing::NotificationRate;

  for (int i = 0; i < 400; ++i) notifications.present(notification("https://mail.test"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown == NotificationRate::kPerWindow; }, 5000));
  QTest::qWait(300);
  EXPECT_EQ(service.calls.size(), static_cast<std::size_t>(NotificationRate::kPerWindow));

  nowMs += NotificationRate::kWindowMs;
  notifications.present(notification("https://mail.test"));
  notifications.present(notification("https://mail.test"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown == 7; }, 5000));
  EXPECT_EQ(service.closedIds, (std::vector<quint32>{101, 102}));
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(notifications.shownCount(), browsing::kMostOpenPerOrigin);

  nowMs += NotificationRate::kWindowMs;
  browsing::PageNotification huge = notification("https://mail.test");
  huge.title = QString(1000, QLatin1Char('T'));
  huge.message = QString(600001, QLatin1Char('x'));
  notifications.present(std::move(huge));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown == 8; }, 5000));
  EXPECT_EQ(service.calls.back().summary, QStringLiteral("My Mail"));
  EXPECT_EQ(service.calls.back().body, QString(100, QLatin1Char('T')) + QChar(0x2026) +
                                           QLatin1Char('\n') + QString(400, QLatin1Char('x')) +
                                           QChar(0x2026));

  nowMs += NotificationRate::kWindowMs;
  for (int i = 0; i < 3; ++i) notifications.present(notification("https://mail.test"));
  notifications.withdrawAll();  // before the service answered these three
  std::vector<quint32> every(11);
  std::iota(every.begin(), every.end(), 101u);
  EXPECT_TRUE(QTest::qWaitFor([&] { return service.closedIds.size() == every.size(); }, 5000));
  QTest::qWait(300);
  std::vector<quint32> closedIds = service.closedIds;
  std::sort(closedIds.begin(), closedIds.end());
  EXPECT_EQ(closedIds, every);
  EXPECT_EQ(closed, 11);
  EXPECT_EQ(notifications.shownCount(), 0);
}

// No service on the bus: the tray's balloon shows it, and a click on it shows the site.
TEST_F(NotificationsTest, WithoutAServiceTheTrayShowsThem) {
  ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
  browsing::DesktopNotifier notifier(bus.connect(QStringLiteral("program")));
  browsing::SiteNotifications notifications(hooks(), &notifier);
  std::vector<std::pair<QString, QString>> balloons;
  notifications.setTrayBalloon([&](const QString& title, const QString& text) {
    balloons.emplace_back(title, text);
    return true;
  });
  std::vector<int> wanted;
  QObject::connect(&notifications, &browsing::SiteNotifications::siteWanted,
                   [&](int site) { wanted.push_back(site); });
  notifications.present(notification("https://mail.test"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !balloons.empty(); }, 5000));
  EXPECT_EQ(balloons[0].first, QStringLiteral("My Mail"));
  EXPECT_EQ(balloons[0].second, QStringLiteral("New mail\nFrom <b>Bob</b> & co"));
  notifications.trayBalloonClicked();
  EXPECT_EQ(wanted, std::vector<int>{2});
  EXPECT_EQ(clicked, 1);

  // While the panic button is active not even the tray shows one.
  panic = true;
  notifications.present(notification("https://mail.test"));
  QTest::qWait(300);
  EXPECT_EQ(balloons.size(), 1u);
}

}  // namespace

#include "permission_windows_test.moc"
