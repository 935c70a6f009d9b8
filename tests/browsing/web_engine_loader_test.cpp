// The web engine module loaded as the program loads it: this test program links the windows
// but not the module.

#include <dlfcn.h>

#include <filesystem>

#include <QQuickWindow>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "browsing/web_engine.h"
#include "browsing/web_engine_module.h"
#include "support/local_http_server.h"
#include "support/test_support.h"

using namespace vantor;
using namespace vantor::test;

TEST(WebEngineLoader, LoadsTheModuleOnFirstUseAndBrowsesWithIt) {
  ASSERT_EQ(dlsym(RTLD_DEFAULT, browsing::kWebEngineEntryName), nullptr) << "not linked in";
  EXPECT_FALSE(browsing::webEngineLoaded());
  browsing::WebEngine& engine = browsing::webEngine();
  EXPECT_TRUE(browsing::webEngineLoaded());
  EXPECT_EQ(&browsing::webEngine(), &engine) << "loaded once";

  LocalHttpServer server;
  server.routeBytes("/page", httpResponse(200, "<html><title>loaded</title></html>", "Content-Type: text/html\r\n"));
  TempDir dir;
  // Caches apart from cookies and storage, as an installed copy keeps them.
  auto profile = engine.makeProfile(QString::fromStdString(dir.file("web")),
                                    QString::fromStdString(dir.file("cache")));
  QWidget window;
  bool asked = false;
  browsing::WebViewHooks hooks;
  hooks.navigationRequested = [&](const QUrl&, const browsing::NavigationContext&, bool&) { asked = true; };
  auto view = engine.makeView(*profile, &window, hooks);
  const QUrl page(QString::fromStdString(server.url("/page")));
  view->load(page);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->url() == page && !server.requests().empty(); }, 20000));
  EXPECT_TRUE(asked) << "navigations reach the browser's rules";
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(dir.file("cache") + "/Cache"); }, 20000))
      << "the HTTP cache goes to the cache folder";
  EXPECT_FALSE(std::filesystem::exists(dir.file("web") + "/cache"));
  view.reset();  // pages go before their profile
}

// The module composites as the program told it, not as its own look at the machine would
// say: here the environment names Qt Quick's OpenGL backend, which the rule would follow.
TEST(WebEngineLoader, ModuleCompositesAsTheProgramDecided) {
  if (browsing::webEngineLoaded()) GTEST_SKIP() << "needs a fresh process (CTest runs each test alone)";
  qputenv("QSG_RHI_BACKEND", "opengl");
  browsing::setEngineCompositing(browsing::Compositing::Software);
  browsing::webEngine().prepare();
  qunsetenv("QSG_RHI_BACKEND");
  EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
}
