// A site browser's permission requests with the real web engine (offscreen), against pages
// from a loopback server: each kind asks once and its answer is remembered, across browsers
// and runs; nothing is granted without an answer; no page gets a second question while one
// is open, nor more than a few per load, nor any while out of sight; forgotten answers ask
// again; a granted page's notifications reach the program.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <map>
#include <memory>
#include <vector>

#include "browser_test_fixture.h"
#include "browsing/permissions/permission_store.h"

using namespace vantor;
using namespace vantor::test;
using browsing::PagePermission;

namespace {

// Counts the permission questions that come up, and answers them when told to.
class QuestionWatcher : public QObject {
 public:
  QuestionWatcher() { qApp->installEventFilter(this); }
  ~QuestionWatcher() override { qApp->removeEventFilter(this); }

  int shown = 0;
  QDialog* open() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("permissionquestion") && w->isVisible())
        return qobject_cast<QDialog*>(w);
    return nullptr;
  }
  QDialog* waitForOpen() {
    QDialog* dialog = nullptr;
    // The caller checks what came: no dialog after the time is null.
    (void)QTest::qWaitFor([&] { return (dialog = open()) != nullptr; }, kEngineTimeoutMs);
    return dialog;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show &&
        watched->objectName() == QLatin1String("permissionquestion"))
      ++shown;
    return false;
  }
};

struct Kind {
  PagePermission permission;
  const char* key;
  const char* wants;    // what the question names
  const char* request;  // script that records 'granted' or 'denied:...' under window.results[key]
};

// Location may fail for want of a position source once allowed, and the screen for want of
// a display to capture: only a refusal counts as one.
const Kind kKinds[] = {
    {PagePermission::Notifications, "notifications", "show notifications",
     "Notification.requestPermission().then(function(p) { note(K, p == 'granted' ? 'granted' : "
     "'denied:' + p); });"},
    {PagePermission::Location, "location", "know your location",
     "navigator.geolocation.getCurrentPosition(function() { note(K, 'granted'); },"
     " function(e) { note(K, e.code == 1 ? 'denied:' + e.code : 'granted'); });"},
    {PagePermission::Camera, "camera", "use your camera",
     "navigator.mediaDevices.getUserMedia({video: true}).then(granted(K), refused(K));"},
    {PagePermission::Microphone, "microphone", "use your microphone",
     "navigator.mediaDevices.getUserMedia({audio: true}).then(granted(K), refused(K));"},
    {PagePermission::CameraAndMicrophone, "both", "use your camera and microphone",
     "navigator.mediaDevices.getUserMedia({audio: true, video: true}).then(granted(K), "
     "refused(K));"},
    {PagePermission::ScreenCapture, "screen", "see your screen",
     "navigator.mediaDevices.getDisplayMedia({video: true}).then(granted(K), captureFailed(K));"},
    {PagePermission::ScreenAndAudioCapture, "screenaudio", "see your screen and hear its sound",
     "navigator.mediaDevices.getDisplayMedia({video: true, audio: true})"
     ".then(granted(K), captureFailed(K));"},
};

const char kHelpers[] = R"(
  window.results = window.results || {};
  function note(key, value) { window.results[key] = value; }
  function refused(key) { return function(e) { note(key, 'denied:' + (e && (e.name || e.code))); }; }
  function granted(key) { return function(s) { note(key, 'granted'); }; }
  function captureFailed(key) {
    return function(e) { note(key, e.name == 'NotAllowedError' ? 'denied:' + e.name : 'granted:' + e.name); };
  }
)";

class PermissionTest : public BrowserTest {
 protected:
  PermissionTest() {
    // Devices are offered to secure pages only; a loopback name is one.
    site.SiteUrl = at("localhost", "/perm");
    for (const char* path :
         {"/perm", "/perm/1", "/perm/2", "/perm/3", "/perm/4", "/perm/5", "/perm/6"})
      server.routeBytes(path, html("permissions"));
    browser.setPermissionAsking([this] { return store.get(); }, [this] { return held; },
                                [] { return QStringLiteral("Mail"); });
  }

  // The question's text for `wants`, asked by this server's localhost page.
  QString questionText(const char* wants) const {
    return QStringLiteral("Mail (http://localhost:%1) wants to %2.")
        .arg(QString::fromStdString(port), QString::fromLatin1(wants));
  }

  // Runs `kind`'s request in `b`'s page, with its result under its key once it comes.
  void request(browsing::EmbeddedBrowser& b, const Kind& kind, const QString& key) {
    QString script = QString::fromLatin1(kHelpers) + QStringLiteral("(function(K) {") +
                     QString::fromLatin1(kind.request) + QStringLiteral("})('%1'); true;").arg(key);
    evaluate(b, script);
  }
  QString result(browsing::EmbeddedBrowser& b, const QString& key) {
    return evaluate(b, QStringLiteral("window.results && window.results['%1'] || ''").arg(key));
  }
  QString waitForResult(browsing::EmbeddedBrowser& b, const QString& key) {
    QString r;
    (void)QTest::qWaitFor([&] { return !(r = result(b, key)).isEmpty(); }, kEngineTimeoutMs);
    return r;  // empty when the page never answered
  }
  static void answer(QDialog* dialog, bool allow) {
    auto* button = dialog->findChild<QPushButton*>(allow ? QStringLiteral("permissionallow")
                                                         : QStringLiteral("permissionblock"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }

  std::unique_ptr<browsing::PermissionStore> store =
      std::make_unique<browsing::PermissionStore>(dir.file("book.permissions"));
  bool held = false;
  QuestionWatcher questions;
};

// Every kind asks once, naming the site, the origin and what it wants; Allow and Block are
// remembered, in this browser, in another one and in a new run (a store read from the file
// anew). Each kind asks in a load of its own, as a page gets only a few questions per load.
TEST_F(PermissionTest, EachKindAsksOnceAndRemembersTheAnswer) {
  int loads = 0;
  // The user's answer to each kind; camera and microphone together follow the two.
  std::map<PagePermission, bool> answers = {{PagePermission::Notifications, true},
                                            {PagePermission::Location, false},
                                            {PagePermission::Camera, true},
                                            {PagePermission::Microphone, true},
                                            {PagePermission::CameraAndMicrophone, true},
                                            {PagePermission::ScreenCapture, false},
                                            {PagePermission::ScreenAndAudioCapture, true}};
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.key);
    const int before = questions.shown;
    const bool allow = answers.at(kind.permission);
    ASSERT_TRUE(load(at("localhost", "/perm/" + std::to_string(++loads))));
    request(browser, kind, QString::fromLatin1(kind.key));
    if (kind.permission == PagePermission::CameraAndMicrophone) {
      EXPECT_TRUE(waitForResult(browser, QString::fromLatin1(kind.key))
                      .startsWith(QStringLiteral("granted")));
      EXPECT_EQ(questions.shown, before) << "no question of its own";
      continue;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (kind.permission == PagePermission::ScreenCapture ||
        kind.permission == PagePermission::ScreenAndAudioCapture) {
      // This engine wants a screen chosen before it asks, and offscreen there is none: the
      // request fails at once, without a question and without keeping the page waiting.
      const QString failed = waitForResult(browser, QString::fromLatin1(kind.key));
      EXPECT_TRUE(failed.startsWith(QStringLiteral("denied")) ||
                  failed == QStringLiteral("granted:AbortError"))
          << failed.toStdString();
      EXPECT_EQ(questions.shown, before);
      answers[kind.permission] = false;
      continue;
    }
#endif
    QDialog* dialog = questions.waitForOpen();
    ASSERT_NE(dialog, nullptr) << "no question";
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("permissiontext"))->text(),
              questionText(kind.wants));
    answer(dialog, allow);
    const QString first = waitForResult(browser, QString::fromLatin1(kind.key));
    EXPECT_EQ(first.startsWith(QStringLiteral("granted")), allow) << first.toStdString();
    EXPECT_EQ(store->allowed("http://localhost:" + port, kind.permission), allow);

    // Asked again: the same answer, no question.
    const QString again = QString::fromLatin1(kind.key) + QStringLiteral("2");
    request(browser, kind, again);
    EXPECT_EQ(waitForResult(browser, again).startsWith(QStringLiteral("granted")), allow);
    EXPECT_EQ(questions.shown, before + 1);
  }

  // A new run: the answers come from the file, in a new browser, without a question.
  browser.releaseView();
  store = std::make_unique<browsing::PermissionStore>(dir.file("book.permissions"));
  browsing::EmbeddedBrowser second{QStringLiteral("wbsite2"), [this] { return profile.get(); }};
  second.setPermissionAsking([this] { return store.get(); }, [] { return false; });
  second.resize(800, 600);
  second.show();
  ASSERT_TRUE(load(second, at("localhost", "/perm")));
  const int before = questions.shown;
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.key);
    request(second, kind, QString::fromLatin1(kind.key));
    const QString result = waitForResult(second, QString::fromLatin1(kind.key));
    if (result == QStringLiteral("granted:AbortError")) continue;  // no screen to capture (above)
    EXPECT_EQ(result.startsWith(QStringLiteral("granted")), answers[kind.permission])
        << result.toStdString();
  }
  // The page sees the kept notification answer before it asks.
  EXPECT_EQ(evaluate(second, QStringLiteral("Notification.permission")), QStringLiteral("granted"));
  EXPECT_EQ(questions.shown, before);
  second.releaseView();
}

// While the question is open nothing is granted; the page's further requests make no second
// question: the same one waits for the answer, another kind is refused at once. A page that
// goes while asked takes its question along, unanswered and not remembered.
TEST_F(PermissionTest, NothingGrantedWithoutAnswerAndNoSecondQuestion) {
  ASSERT_TRUE(load(at("localhost", "/perm")));
  const Kind& notifications = kKinds[0];
  const Kind& camera = kKinds[2];
  request(browser, notifications, QStringLiteral("first"));
  QDialog* dialog = questions.waitForOpen();
  ASSERT_NE(dialog, nullptr);
  request(browser, notifications, QStringLiteral("again"));
  request(browser, camera, QStringLiteral("camera"));
  EXPECT_TRUE(
      waitForResult(browser, QStringLiteral("camera")).startsWith(QStringLiteral("denied")));
  QTest::qWait(500);
  EXPECT_EQ(result(browser, QStringLiteral("first")), QString());
  EXPECT_EQ(result(browser, QStringLiteral("again")), QString());
  EXPECT_EQ(evaluate(browser, QStringLiteral("Notification.permission")),
            QStringLiteral("default"));
  EXPECT_EQ(questions.shown, 1);
  EXPECT_TRUE(store->answers().empty());

  answer(dialog, true);
  EXPECT_EQ(waitForResult(browser, QStringLiteral("first")), QStringLiteral("granted"));
  EXPECT_EQ(waitForResult(browser, QStringLiteral("again")), QStringLiteral("granted"));
  EXPECT_EQ(questions.shown, 1);
  // The refused camera was not remembered: it asks now.
  request(browser, camera, QStringLiteral("camera2"));
  ASSERT_NE(questions.waitForOpen(), nullptr);
  EXPECT_EQ(questions.shown, 2);
  browser.releaseView();  // the page goes while asked
  EXPECT_TRUE(QTest::qWaitFor([&] { return questions.open() == nullptr; }, kEngineTimeoutMs));
  EXPECT_EQ(store->allowed("http://localhost:" + port, PagePermission::Camera), std::nullopt);
}

// While the panic button hides the pages no question shows: requests are refused and nothing
// is remembered. A forgotten answer asks again, in the engine too.
TEST_F(PermissionTest, HeldQuestionsRefuseAndForgottenAnswersAskAgain) {
  ASSERT_TRUE(load(at("localhost", "/perm")));
  const Kind& notifications = kKinds[0];
  held = true;
  request(browser, notifications, QStringLiteral("held"));
  EXPECT_TRUE(waitForResult(browser, QStringLiteral("held")).startsWith(QStringLiteral("denied")));
  EXPECT_EQ(questions.shown, 0);
  EXPECT_TRUE(store->answers().empty());

  held = false;
  request(browser, notifications, QStringLiteral("asked"));
  QDialog* dialog = questions.waitForOpen();
  ASSERT_NE(dialog, nullptr);
  answer(dialog, true);
  EXPECT_EQ(waitForResult(browser, QStringLiteral("asked")), QStringLiteral("granted"));

  const std::string origin = "http://localhost:" + port;
  store->forget(origin, PagePermission::Notifications);
  browser.forgetPermission(origin, PagePermission::Notifications);
  EXPECT_EQ(evaluate(browser, QStringLiteral("Notification.permission")),
            QStringLiteral("default"));
  request(browser, notifications, QStringLiteral("after"));
  ASSERT_NE(questions.waitForOpen(), nullptr);
  EXPECT_EQ(questions.shown, 2);
  answer(questions.open(), false);
  EXPECT_TRUE(waitForResult(browser, QStringLiteral("after")).startsWith(QStringLiteral("denied")));

  // A device's forgotten answer asks again too, in the same page (loaded anew: it has had
  // its few questions for the load before).
  ASSERT_TRUE(load(at("localhost", "/perm/1")));
  const Kind& camera = kKinds[2];
  request(browser, camera, QStringLiteral("camera"));
  ASSERT_NE(questions.waitForOpen(), nullptr);
  answer(questions.open(), true);
  EXPECT_EQ(waitForResult(browser, QStringLiteral("camera")), QStringLiteral("granted"));
  store->forget(origin, PagePermission::Camera);
  browser.forgetPermission(origin, PagePermission::Camera);
  request(browser, camera, QStringLiteral("camera2"));
  ASSERT_NE(questions.waitForOpen(), nullptr) << "the forgotten camera answer was still kept";
  EXPECT_EQ(questions.shown, 4);
  answer(questions.open(), false);
  EXPECT_TRUE(
      waitForResult(browser, QStringLiteral("camera2")).startsWith(QStringLiteral("denied")));
}

// The answers file is the only record of answers: the engine keeps none of its own beyond
// the run (Qt 6.8 and later would keep them in the profile's folder), so a grant the file no
// longer holds asks again in the next run on the same profile folder.
TEST_F(PermissionTest, EngineKeepsNoAnswerBeyondTheRun) {
  const QString folder = QString::fromStdString(dir.file("runs"));
  const Kind& notifications = kKinds[0];
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    store = std::make_unique<browsing::PermissionStore>(
        dir.file("run" + std::to_string(run) + ".permissions"));
    browsing::BrowserProfile runProfile{[&] {
      return browsing::BrowserProfile::Folders{folder, folder + "/cache"};
    }};
    browsing::EmbeddedBrowser b{QStringLiteral("wbsite2"), [&] { return runProfile.get(); }};
    b.setPermissionAsking([this] { return store.get(); }, [] { return false; });
    b.resize(800, 600);
    b.show();
    ASSERT_TRUE(load(b, at("localhost", "/perm")));
    EXPECT_EQ(evaluate(b, QStringLiteral("Notification.permission")), QStringLiteral("default"));
    const int before = questions.shown;
    request(b, notifications, QStringLiteral("n"));
    QDialog* dialog = questions.waitForOpen();
    ASSERT_NE(dialog, nullptr) << "an answer of the run before was kept";
    EXPECT_EQ(questions.shown, before + 1);
    answer(dialog, true);
    EXPECT_EQ(waitForResult(b, QStringLiteral("n")), QStringLiteral("granted"));
    b.releaseView();  // pages go before their profile
  }
}

// A page of an allowed origin shows a notification: it reaches the program with its origin,
// title and text, and the page hears of its click.
TEST_F(PermissionTest, GrantedNotificationReachesTheProgram) {
  std::vector<browsing::PageNotification> received;
  profile.get()->setNotificationHandler(
      [&](browsing::PageNotification n) { received.push_back(std::move(n)); });
  const std::string origin = "http://localhost:" + port;
  store->remember(origin, PagePermission::Notifications, true);
  ASSERT_TRUE(load(at("localhost", "/perm")));
  evaluate(browser,
           QStringLiteral("window.clicked = 0;"
                          "var n = new Notification('New mail', {body: 'From Bob', tag: 't1'});"
                          "n.onclick = function() { window.clicked++; }; true;"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, kEngineTimeoutMs));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(browsing::permissionOrigin(received[0].origin.toString().toStdString()), origin);
  EXPECT_EQ(received[0].title, QStringLiteral("New mail"));
  EXPECT_EQ(received[0].message, QStringLiteral("From Bob"));
  EXPECT_EQ(received[0].tag, QStringLiteral("t1"));
  received[0].shown();
  received[0].clicked();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return evaluate(browser, QStringLiteral("window.clicked")) == QStringLiteral("1"); },
      kEngineTimeoutMs));
}

// A page out of sight asks nothing over the page in front: its request waits, without a
// question, until the page is shown. A question open when its page goes out of sight goes
// with it and comes back with the page; the answer then reaches the page as ever.
TEST_F(PermissionTest, AHiddenPageAsksOnlyOnceShown) {
  ASSERT_TRUE(load(at("localhost", "/perm")));
  const Kind& camera = kKinds[2];
  browser.hide();
  request(browser, camera, QStringLiteral("hidden"));
  QTest::qWait(1000);
  EXPECT_EQ(questions.shown, 0);
  EXPECT_EQ(result(browser, QStringLiteral("hidden")), QString()) << "refused or granted unasked";

  browser.show();
  QDialog* dialog = questions.waitForOpen();
  ASSERT_NE(dialog, nullptr) << "the page came to the front, its question did not";
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("permissiontext"))->text(),
            questionText(camera.wants));
  EXPECT_EQ(dialog->windowModality(), Qt::NonModal) << "the window's bar and keys are blocked";

  browser.hide();
  EXPECT_TRUE(QTest::qWaitFor([&] { return questions.open() == nullptr; }, kEngineTimeoutMs));
  EXPECT_EQ(result(browser, QStringLiteral("hidden")), QString());
  browser.show();
  dialog = questions.waitForOpen();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(questions.shown, 2);
  answer(dialog, true);
  EXPECT_EQ(waitForResult(browser, QStringLiteral("hidden")), QStringLiteral("granted"));
  EXPECT_EQ(store->allowed("http://localhost:" + port, PagePermission::Camera), true);
}

// However the questions are answered, a page gets a few per load: further requests are
// refused unasked and nothing is remembered of them; loaded again, it may ask again.
TEST_F(PermissionTest, AFewQuestionsPerLoad) {
  ASSERT_TRUE(load(at("localhost", "/perm")));
  const Kind* kinds[] = {&kKinds[0], &kKinds[1], &kKinds[2], &kKinds[3]};
  for (const Kind* kind : kinds) {
    SCOPED_TRACE(kind->key);
    const QString key = QString::fromLatin1(kind->key);
    request(browser, *kind, key);
    if (kind == kinds[3]) {
      EXPECT_TRUE(waitForResult(browser, key).startsWith(QStringLiteral("denied")));
      break;
    }
    QDialog* dialog = questions.waitForOpen();
    ASSERT_NE(dialog, nullptr);
    answer(dialog, false);
    EXPECT_TRUE(waitForResult(browser, key).startsWith(QStringLiteral("denied")));
  }
  EXPECT_EQ(questions.shown, 3);
  const std::string origin = "http://localhost:" + port;
  EXPECT_EQ(store->allowed(origin, kinds[3]->permission), std::nullopt);

  ASSERT_TRUE(load(at("localhost", "/perm/1")));
  request(browser, *kinds[3], QStringLiteral("again"));
  QDialog* dialog = questions.waitForOpen();
  ASSERT_NE(dialog, nullptr) << "a new load asks again";
  answer(dialog, true);
  EXPECT_EQ(waitForResult(browser, QStringLiteral("again")), QStringLiteral("granted"));
  EXPECT_EQ(questions.shown, 4);
}

}  // namespace
