// The web engine module loaded as the program loads it: this test program links the windows
// but not the module.

#include <dlfcn.h>

#include <filesystem>

#include <gtest/gtest.h>
#include <QQuickWindow>
#include <QTest>
#include <QWidget>

#include "browsing/engine_api/web_engine.h"
#include "browsing/engine_api/web_engine_module.h"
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
  server.routeBytes("/page", httpResponse(200, "<html><title>loaded</title></html>",
                                          "Content-Type: text/html\r\n"));
  TempDir dir;
  // Caches apart from cookies and storage, as an installed copy keeps them.
  auto profile = engine.makeProfile(QString::fromStdString(dir.file("web")),
                                    QString::fromStdString(dir.file("cache")));
  QWidget window;
  bool asked = false;
  browsing::WebViewHooks hooks;
  hooks.navigationRequested = [&](const QUrl&, const browsing::NavigationContext&, bool&) {
    asked = true;
  };
  auto view = engine.makeView(*profile, &window, hooks);
  const QUrl page(QString::fromStdString(server.url("/page")));
  view->load(page);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return view->url() == page && !server.requests().empty(); }, 20000));
  EXPECT_TRUE(asked) << "navigations reach the browser's rules";
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return std::filesystem::exists(dir.file("cache") + "/Cache"); }, 20000))
      << "the HTTP cache goes to the cache folder";
  EXPECT_FALSE(std::filesystem::exists(dir.file("web") + "/cache"));
  view.reset();  // pages go before their profile
}

// The module composites as the program told it, not as its own look at the machine would
// say: here the environment names Qt Quick's OpenGL backend, which the rule would follow.
TEST(WebEngineLoader, ModuleCompositesAsTheProgramDecided) {
  if (browsing::webEngineLoaded())
    GTEST_SKIP() << "needs a fresh process (CTest runs each test alone)";
  qputenv("QSG_RHI_BACKEND", "opengl");
  browsing::setEngineCompositing(browsing::Compositing::Software);
  browsing::webEngine().prepare();
  qunsetenv("QSG_RHI_BACKEND");
  EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
}

namespace {

// What `typeof WebAssembly` says in a page of the loaded engine: "undefined" when V8 runs
// without its JIT, which WebAssembly needs. The page tells by the address it goes to next.
std::string webAssemblyInAPage() {
  LocalHttpServer server;
  server.routeBytes(
      "/page",
      httpResponse(200,
                   "<html><script>location.href = '/wasm-' + typeof WebAssembly;</script></html>",
                   "Content-Type: text/html\r\n"));
  TempDir dir;
  browsing::WebEngine& engine = browsing::webEngine();
  auto profile = engine.makeProfile(QString::fromStdString(dir.file("web")));
  QWidget window;
  auto view = engine.makeView(*profile, &window, {});
  view->load(QUrl(QString::fromStdString(server.url("/page"))));
  std::string seen;
  const bool told = QTest::qWaitFor(
      [&] {
        for (const std::string& head : server.requests())
          if (head.rfind("GET /wasm-", 0) == 0) seen = head.substr(10, head.find(' ', 4) - 10);
        return !seen.empty();
      },
      20000);
  view.reset();
  return told ? seen : "no answer";
}

}  // namespace

// Scripts run without V8's JIT on an engine whose security fixes are old, unless the branding
// says otherwise; each case needs a fresh process, since the engine reads its flags once.
TEST(WebEngineLoader, ScriptJitFollowsTheEngineAge) {
  if (browsing::webEngineLoaded())
    GTEST_SKIP() << "needs a fresh process (CTest runs each test alone)";
  const browsing::EngineVersions versions = browsing::webEngineVersions();
  EXPECT_EQ(webAssemblyInAPage(), browsing::engineIsOld(versions) ? "undefined" : "object")
      << browsing::engineVersionLine(versions);
}

TEST(WebEngineLoader, ScriptJitForcedOnByTheBranding) {
  if (browsing::webEngineLoaded())
    GTEST_SKIP() << "needs a fresh process (CTest runs each test alone)";
  browsing::setScriptJitChoice(browsing::JitChoice::On);
  EXPECT_EQ(webAssemblyInAPage(), "object");
}

TEST(WebEngineLoader, ScriptJitForcedOffByTheBranding) {
  if (browsing::webEngineLoaded())
    GTEST_SKIP() << "needs a fresh process (CTest runs each test alone)";
  browsing::setScriptJitChoice(browsing::JitChoice::Off);
  EXPECT_EQ(webAssemblyInAPage(), "undefined");
}
