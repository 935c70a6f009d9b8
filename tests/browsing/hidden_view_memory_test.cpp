// A hidden web view gives back its scene's graphics and keeps its page: the real web engine
// on a virtual X display with OpenGL, pages served from 127.0.0.1 under two site names.

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QLabel>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QStackedWidget>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "browsing/engine/hidden_view_memory.h"
#include "support/local_http_server.h"

using namespace vantor;
using namespace vantor::test;

namespace {

constexpr int kTimeoutMs = 20000;

// A page whose script counts in window.ticks, every 20 ms, for as long as it runs.
std::string tickingPage(const std::string& links) {
  return httpResponse(200,
                      "<html><body><script>window.ticks = 0; setInterval(() => ticks++, 20);"
                      "</script>" +
                          links + "</body></html>",
                      "Content-Type: text/html\r\n");
}

class HiddenViewMemoryTest : public ::testing::Test {
 protected:
  LocalHttpServer server;
  std::string port = server.url("").substr(std::string("http://127.0.0.1:").size());
  QWebEngineProfile profile;  // off the record: nothing stays behind
  QStackedWidget stack;
  QLabel other{QStringLiteral("another site's view")};
  QWebEngineView* view = nullptr;
  int loads = 0;

  QString at(const std::string& host, const std::string& path) {
    return QString::fromStdString("http://" + host + ":" + port + path);
  }

  void SetUp() override {
    // The buffers in question are OpenGL ones: offscreen there is no OpenGL, and Qt Quick's
    // software backend keeps its image whatever the view asks. CTest runs these tests again
    // on a virtual X display (Mesa's software OpenGL), where they count.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
      GTEST_SKIP() << "needs OpenGL on an X display (HiddenViewMemory.OnXvfb runs them there)";
    server.routeBytes("/one", tickingPage("<a id='two' href='/two'>two</a>"));
    server.routeBytes("/two", tickingPage(""));
    server.routeBytes("/elsewhere", tickingPage(""));
    view = new QWebEngineView(&profile, &stack);
    stack.addWidget(view);
    stack.addWidget(&other);
    stack.resize(400, 300);
    QObject::connect(view, &QWebEngineView::loadFinished, [this](bool ok) { loads += ok; });
  }

  void TearDown() override {
    stack.removeWidget(&other);
    delete view;  // the page goes before its profile
  }

  bool load(const QString& url) {
    const int before = loads;
    view->load(QUrl(url));
    return QTest::qWaitFor([&] { return loads > before; }, kTimeoutMs);
  }

  // The scenes that draw the view's page: one per renderer the view has had.
  QList<QQuickWidget*> scenes() const { return view->findChildren<QQuickWidget*>(); }

  QQuickWindow* shownScene() const {
    for (auto* scene : scenes())
      if (scene->isVisible()) return scene->quickWindow();
    return nullptr;
  }

  int ticks() {
    int value = -1;
    view->page()->runJavaScript(QStringLiteral("ticks"),
                                [&](const QVariant& result) { value = result.toInt(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return value >= 0; }, kTimeoutMs));
    return value;
  }

  // Shows the view, hides it behind the other widget, and says whether its scene still held
  // its graphics while hidden.
  bool sceneKeptWhileHidden() {
    stack.setCurrentWidget(view);
    QQuickWindow* scene = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (scene = shownScene()); }, kTimeoutMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return scene->isSceneGraphInitialized(); }, kTimeoutMs));
    stack.setCurrentWidget(&other);
    QTest::qWait(200);
    return scene->isSceneGraphInitialized();
  }
};

TEST_F(HiddenViewMemoryTest, PlainViewKeepsItsSceneWhileHidden) {
  // The case the release is for: without it, a hidden view holds on to its graphics.
  stack.show();
  ASSERT_TRUE(load(at("site.test", "/one")));
  EXPECT_TRUE(sceneKeptWhileHidden());
}

TEST_F(HiddenViewMemoryTest, HiddenViewReleasesItsSceneAndKeepsItsPage) {
  browsing::releaseBuffersWhileHidden(view);
  browsing::releaseBuffersWhileHidden(view);  // a second call changes nothing
  stack.show();
  ASSERT_TRUE(load(at("site.test", "/one")));
  ASSERT_TRUE(load(at("site.test", "/two")));
  const int loadsBefore = loads;

  EXPECT_FALSE(sceneKeptWhileHidden());
  // Hidden, the page lives on: its script runs (its timers at most once a second, as the
  // engine does for every hidden page), and nothing is loaded again.
  const int hiddenTicks = ticks();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks() > hiddenTicks; }, 3000));

  stack.setCurrentWidget(view);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return shownScene() && shownScene()->isSceneGraphInitialized(); }, kTimeoutMs));
  QTest::qWait(300);
  EXPECT_EQ(loads, loadsBefore);
  EXPECT_EQ(view->url(), QUrl(at("site.test", "/two")));
  EXPECT_TRUE(view->history()->canGoBack());
  EXPECT_EQ(view->history()->count(), 2);
}

TEST_F(HiddenViewMemoryTest, SceneOfANewRendererIsReleasedToo) {
  // A page of another site gets a renderer of its own, and the view a new scene for it.
  browsing::releaseBuffersWhileHidden(view);
  stack.show();
  ASSERT_TRUE(load(at("site.test", "/one")));
  ASSERT_TRUE(load(at("elsewhere.test", "/elsewhere")));
  ASSERT_FALSE(scenes().isEmpty());
  EXPECT_FALSE(sceneKeptWhileHidden());
  for (auto* scene : scenes()) EXPECT_FALSE(scene->quickWindow()->isPersistentSceneGraph());
}

}  // namespace
