// The sites' notifications shown by a real notification daemon (dunst, on a virtual display
// and a session bus of the test's own, with a settings file of the test's): what arrives,
// a tag replacing the one shown, and a click on the daemon's window bringing the site to
// the front. The main window runs with live pages (offscreen web engine, pages from
// loopback); the daemon's record (dunstctl history) says what it showed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>
#include <memory>
#include <string>
#include <vector>

#include "browsing/browser/embedded_browser.h"
#include "browsing/permissions/permission_store.h"
#include "browsing/windows/site_pages.h"
#include "shell/windows/main_window.h"
#include "support/branded_copy.h"
#include "support/local_http_server.h"
#include "support/test_support.h"

using namespace vantor;
using namespace vantor::test;

namespace {

constexpr int kLoadTimeoutMs = 20000;
constexpr int kDaemonTimeoutMs = 30000;

// The daemon's settings: no time-outs (the test decides when one goes), markup read as
// the freedesktop rules say, and a left click doing the notification's action, as a
// desktop's daemon does.
constexpr const char* kDunstSettings = R"([global]
    font = DejaVu Sans 10
    markup = full
    format = "<b>%s</b>\n%b"
    mouse_left_click = do_action, close_current
    history_length = 20
    show_indicators = no
[urgency_low]
    timeout = 0
[urgency_normal]
    timeout = 0
[urgency_critical]
    timeout = 0
)";

// A virtual display, a session bus and dunst on both, all the test's own.
class NotificationDaemon {
 public:
  NotificationDaemon() {
    for (const char* tool : {"Xvfb", "dbus-daemon", "dunst", "dunstctl", "xdotool"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        missing = std::string(tool) +
                  " is missing (Debian packages xvfb, dbus-daemon, dunst, "
                  "xdotool)";
    if (!missing.empty()) return;

    display_.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
    if (!readLine(display_, &displayName)) return;
    displayName.prepend(QLatin1Char(':'));
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1")});
    if (!readLine(bus_, &busAddress)) return;

    writeFile(dir_.file("dunstrc"), kDunstSettings);
    dunst_.setProcessEnvironment(environment());
    dunst_.setProcessChannelMode(QProcess::MergedChannels);
    dunst_.start(QStringLiteral("dunst"),
                 {QStringLiteral("-config"), QString::fromStdString(dir_.file("dunstrc"))});
    // Ready once it answers on the bus.
    running =
        QTest::qWaitFor([&] { return control({QStringLiteral("count")}).ok; }, kDaemonTimeoutMs);
  }
  ~NotificationDaemon() {
    for (QProcess* p : {&dunst_, &bus_, &display_}) {
      p->kill();
      p->waitForFinished(10000);
    }
  }

  struct Answer {
    bool ok = false;
    QByteArray output;
  };
  // Runs a tool on the daemon's display and bus.
  Answer run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(program, arguments);
    if (!p.waitForFinished(kDaemonTimeoutMs)) return {};
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardOutput()};
  }
  Answer control(const QStringList& arguments) {
    return run(QStringLiteral("dunstctl"), arguments);
  }
  int displayed() {
    const Answer a = control({QStringLiteral("count"), QStringLiteral("displayed")});
    return a.ok ? a.output.trimmed().toInt() : -1;
  }
  // The notifications the daemon has closed, newest first: each field's value by its name.
  std::vector<QVariantMap> history() {
    // Asked on the bus itself: dunstctl's own way of asking differs between versions (it
    // needs systemd's busctl from version 1.10 on).
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress, QStringLiteral("dunst"));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.dunstproject.cmd0"),
        QStringLiteral("NotificationListHistory"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, kDaemonTimeoutMs);
    historyText = reply.errorMessage().toUtf8();
    std::vector<QVariantMap> entries;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return entries;
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
      QVariantMap fields;
      list >> fields;
      for (auto it = fields.begin(); it != fields.end(); ++it)
        if (it->canConvert<QDBusVariant>()) *it = it->value<QDBusVariant>().variant();
      entries.push_back(fields);
    }
    list.endArray();
    return entries;
  }
  // A click of the mouse on the daemon's window, as the user gives it.
  bool clickNotification() {
    const Answer found =
        run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--class"), QStringLiteral("Dunst")});
    const QByteArray window = found.output.split('\n').value(0).trimmed();
    if (window.isEmpty()) return false;
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--window"),
                QString::fromLatin1(window), QStringLiteral("20"), QStringLiteral("10"),
                QStringLiteral("click"), QStringLiteral("1")})
        .ok;
  }
  // The virtual display as a picture, for a person to look at.
  void screenshot(const QString& file) {
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
  }

  std::string missing;
  bool running = false;
  QString displayName;
  QString busAddress;

  QByteArray historyText;  // the bus's error, where asking for the history failed

 private:
  static bool readLine(QProcess& p, QString* line) {
    if (!p.waitForStarted(kDaemonTimeoutMs)) return false;
    if (!QTest::qWaitFor([&] { return p.canReadLine(); }, kDaemonTimeoutMs)) return false;
    *line = QString::fromUtf8(p.readLine()).trimmed();
    return !line->isEmpty();
  }
  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), displayName);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    return env;
  }

  TempDir dir_;
  QProcess display_, bus_, dunst_;
};

class NotificationDaemonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!daemon_.missing.empty()) GTEST_SKIP() << daemon_.missing;
    ASSERT_TRUE(daemon_.running) << "dunst did not start on " << daemon_.displayName.toStdString()
                                 << " and " << daemon_.busAddress.toStdString();
    // The program's session bus is the daemon's: set before the program first uses it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", daemon_.busAddress.toUtf8());

    server_.routeBytes("/news", page("<p>news</p>"));
    server_.routeBytes("/mail",
                       page("<p>mail</p><script>window.shown = 0; window.clicks = 0;"
                            "function notify(body) {"
                            "  var n = new Notification('New mail', {body: body, tag: 'inbox'});"
                            "  n.onshow = function () { window.shown++; };"
                            "  n.onclick = function () { window.clicks++; };"
                            "  return 'sent'; }</script>"));
    // Site 2 at a loopback name: a secure page, which may show notifications.
    const std::string port = server_.url("").substr(std::string("http://127.0.0.1:").size());
    const std::string sites = "Site1url=http://site.test:" + port +
                              "/news\r\nSite1text=News\r\nSite2url=http://localhost:" + port +
                              "/mail\r\nSite2text=My Mail\r\n";
    origin_ = "http://localhost:" + port;
    copy_.brand(
        {{"branding.txt", "BookID=daemon\r\nEnableStartButton=NO\r\n"}, {"siteinfo.txt", sites}});
    form_ = std::make_unique<shell::TForm1>(copy_.environment());
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }

  static std::string page(const std::string& body) {
    return httpResponse(200, "<html><body>" + body + "</body></html>",
                        "Content-Type: text/html\r\n");
  }

  bool showsSite(int n) {
    browsing::EmbeddedBrowser* browser = form_->sitePages().wbsite(n - 1);
    return QTest::qWaitFor(
        [&] {
          return form_->pages->currentWidget() == form_->s[static_cast<std::size_t>(n - 1)] &&
                 browser->hasView() && browser->currentAddress().endsWith(n == 1 ? "news" : "mail");
        },
        kLoadTimeoutMs);
  }

  // The value of a script expression in site n's page.
  QString inSite(int n, const QString& expression) {
    QString result;
    bool done = false;
    form_->sitePages().wbsite(n - 1)->view()->page()->runJavaScript(expression,
                                                                    [&](const QVariant& v) {
                                                                      result = v.toString();
                                                                      done = true;
                                                                    });
    if (!QTest::qWaitFor([&] { return done; }, kLoadTimeoutMs))
      return QStringLiteral("(no answer)");
    return result;
  }

  // Declared first, gone last: the program leaves the bus before the daemon does.
  NotificationDaemon daemon_;
  LocalHttpServer server_;
  BrandedCopy copy_;
  std::string origin_;
  std::unique_ptr<shell::TForm1> form_;
};

}  // namespace

// A page out of sight notifies twice under one tag: the daemon shows one notification, the
// second, headed with the site's name and with the page's text as text. A click on it
// brings the window back from the task bar with that site in front, and the page hears of
// the click. The panic button closes what is still shown.
TEST_F(NotificationDaemonTest, DaemonShowsReplacesAndAClickBringsTheSite) {
  QTest::keyClick(form_->btnstart, Qt::Key_Return);
  ASSERT_TRUE(showsSite(1));
  QTest::mouseClick(form_->siteButton(2), Qt::LeftButton);
  ASSERT_TRUE(showsSite(2));
  form_->sitePages().sitePermissions()->remember(origin_, browsing::PagePermission::Notifications,
                                                 true);
  inSite(2, QStringLiteral(
                "Notification.requestPermission().then(function (p) { window.answer = p; }); 0"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return inSite(2, QStringLiteral("window.answer")) == "granted"; }, kLoadTimeoutMs));
  QTest::mouseClick(form_->siteButton(1), Qt::LeftButton);
  ASSERT_TRUE(showsSite(1));

  EXPECT_EQ(inSite(2, QStringLiteral("notify('From <b>Bob</b> & co')")), QStringLiteral("sent"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return daemon_.displayed() == 1; }, kDaemonTimeoutMs))
      << "the daemon shows none";
  EXPECT_EQ(inSite(2, QStringLiteral("notify('From <i>Carol</i> & co')")), QStringLiteral("sent"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return inSite(2, QStringLiteral("window.shown")) == "2"; },
                              kDaemonTimeoutMs));
  EXPECT_EQ(daemon_.displayed(), 1) << "the tag did not replace the one shown";
  const QString shots = qEnvironmentVariable("VANTOR_SCREENSHOTS");
  if (!shots.isEmpty()) daemon_.screenshot(shots + QStringLiteral("/notification-daemon.png"));

  form_->showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_->isMinimized(); }, kLoadTimeoutMs));
  ASSERT_TRUE(daemon_.clickNotification()) << "no notification window on the display";
  EXPECT_TRUE(showsSite(2)) << "the click did not bring the site";
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return form_->isVisible() && !form_->isMinimized(); }, kLoadTimeoutMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return inSite(2, QStringLiteral("window.clicks")) == "1"; },
                              kDaemonTimeoutMs));

  // The click closed it into the daemon's history: one notification, the second.
  ASSERT_TRUE(QTest::qWaitFor([&] { return daemon_.displayed() == 0; }, kDaemonTimeoutMs));
  const std::vector<QVariantMap> history = daemon_.history();
  ASSERT_EQ(history.size(), 1u) << daemon_.historyText.toStdString();
  EXPECT_EQ(history[0][QStringLiteral("summary")].toString(), QStringLiteral("My Mail"));
  EXPECT_EQ(history[0][QStringLiteral("body")].toString(),
            QStringLiteral("New mail\nFrom &lt;i&gt;Carol&lt;/i&gt; &amp; co"));
  EXPECT_EQ(history[0][QStringLiteral("default_action_name")].toString(),
            QStringLiteral("default"));

  // The panic button takes what the sites show off the desktop.
  EXPECT_EQ(inSite(2, QStringLiteral("notify('Later')")), QStringLiteral("sent"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return daemon_.displayed() == 1; }, kDaemonTimeoutMs));
  QTest::mouseClick(form_->btnpanic, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form_->pages->currentWidget() == form_->phidden; },
                              kLoadTimeoutMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return daemon_.displayed() == 0; }, kDaemonTimeoutMs))
      << "the panic button left a notification on the desktop";
}
