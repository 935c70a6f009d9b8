// A windows bench: the main window with real browsers against pages served from loopback.
// Prints the time to the start page and to the first site page loaded, and the memory
// (PSS of the whole process tree) with 0, 1 and 10 site pages loaded. With --chromium it
// then shows the same ten pages as tabs of one Chromium window, fresh profile, same server,
// and prints Chromium's figure and the ratio.
// Run it through bench/run_browsing_bench.sh, which gives it a display and a private network.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

#include "archive/archive_attach.h"
#include "archive/archive_store.h"
#include "browsing/embedded_browser.h"
#include "browsing/site_pages.h"
#include "build_config.h"
#include "shell/main_window.h"

namespace {

// PSS in KiB of `root` and every process below it.
long treePssKiB(int root) {
  std::map<int, int> parent;
  // Entries of /proc that are not numbers fail toInt and are skipped; a process that ends between
  // the listing and the open fails the open and is skipped too.
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool ok = false;
    const int p = pid.toInt(&ok);
    if (!ok) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(p));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromLatin1(stat.readAll());
    // After the first ')' of /proc/PID/stat the text reads like " S 1234 ...": field 0 is empty,
    // field 1 the state, field 2 the parent PID, here 1234.
    parent[p] = text.section(QLatin1Char(')'), 1).section(QLatin1Char(' '), 2, 2).toInt();
  }
  std::set<int> tree{root};
  // Passes repeat until one adds nothing, so grandchildren are found whatever order the map gives,
  // since a child may be listed before its parent joins the tree.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [p, pp] : parent)
      if (tree.count(pp) && !tree.count(p)) grew = tree.insert(p).second;
  }
  long total = 0;
  for (int p : tree) {
    // A process that has ended or cannot be read opens as an empty stream and adds nothing to the
    // total.
    std::ifstream in("/proc/" + std::to_string(p) + "/smaps_rollup");
    std::string key;
    long value;
    std::string unit;
    while (in >> key) {
      // Lines read "Key: value kB"; on the exact key "Pss:" the number is taken and the file left;
      // any other key has the rest of its line skipped by getline.
      if (key == "Pss:") {
        in >> value >> unit;
        total += value;
        break;
      }
      std::getline(in, unit);
    }
  }
  return total;
}

// Loaded means the browser has a view, its address ends with the expected path and the page is not
// loading; after 30 s it gives up and returns false, which callers only report.
bool waitLoaded(vantor::browsing::EmbeddedBrowser* browser, const QString& path) {
  return QTest::qWaitFor([&] { return browser->hasView() && browser->currentAddress().endsWith(path) &&
                                      !browser->view()->page()->isLoading(); },
                         30000);
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  // As root the engine's sandbox is turned off through the environment, which has to happen before
  // QApplication starts the engine.
  if (::getuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // Shared OpenGL contexts have to be requested before the QApplication is constructed for Qt
  // WebEngine to use them.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  const bool withChromium = app.arguments().contains(QStringLiteral("--chromium"));

  // Ten small pages with text and a picture, served by Python's HTTP server on loopback.
  QTemporaryDir site;
  // Each page has its number in title and heading, 40 paragraphs and an inline SVG, so it loads
  // with nothing but itself from the server.
  for (int n = 1; n <= 10; ++n) {
    QFile page(site.filePath(QStringLiteral("site%1.html").arg(n)));
    page.open(QIODevice::WriteOnly);
    QByteArray body = "<html><head><title>Site " + QByteArray::number(n) + "</title></head><body><h1>Site " +
                      QByteArray::number(n) + "</h1>";
    for (int p = 0; p < 40; ++p) body += "<p>Paragraph " + QByteArray::number(p) + " of a small page, some text to lay out.</p>";
    body += "<svg width='300' height='100'><rect width='300' height='100' fill='teal'/></svg></body></html>";
    page.write(body);
  }
  QProcess server;
  // The port follows the process ID: PID 43210 gives 18000 + 210 = 18210, so two runs at once most
  // likely get different ports.
  const int port = 18000 + (::getpid() % 1000);
  server.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port),
                                          QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                          QStringLiteral("--directory"), site.path()});
  // waitForStarted only confirms that the process was launched; the fixed 500 ms lets the server
  // bind its port before any page is asked for.
  server.waitForStarted();
  QTest::qWait(500);
  auto address = [&](int n) { return QStringLiteral("http://127.0.0.1:%1/site%2.html").arg(port).arg(n); };

  // A branded copy in a folder of its own.
  QTemporaryDir copy;
  std::string sites;
  for (int n = 1; n <= 10; ++n)
    sites += "Site" + std::to_string(n) + "url=" + address(n).toStdString() + "\r\nSite" + std::to_string(n) + "text=S\r\n";
  {
    vantor::archive::ArchiveStore store;
    store.FileName = copy.filePath(QStringLiteral("settings.zip")).toStdString();
    store.Password = vantor::build::kSettingsPassword;
    store.OpenStore();
    store.WriteEntryText("branding.txt", "BookID=bench\r\nEnableStartButton=NO\r\n");
    store.WriteEntryText("siteinfo.txt", sites);
    store.CloseStore();
    // A 4096-byte file of 'x' that attachArchive joins with settings.zip into the file
    // env.executablePath names.
    QFile stub(copy.filePath(QStringLiteral("stub")));
    stub.open(QIODevice::WriteOnly);
    stub.write(QByteArray(4096, 'x'));
    stub.close();
    QFile pwd(copy.filePath(QStringLiteral("hiddenpassword.pwd")));
    pwd.open(QIODevice::WriteOnly);
    pwd.write("bench\r\n");
  }
  vantor::archive::attachArchive(copy.filePath(QStringLiteral("stub")).toStdString(),
                                 copy.filePath(QStringLiteral("settings.zip")).toStdString(),
                                 copy.filePath(QStringLiteral("vantor-bench")).toStdString());
  vantor::shell::ShellEnvironment env;
  env.executablePath = copy.filePath(QStringLiteral("vantor-bench")).toStdString();
  env.programFolder = copy.path().toStdString();
  env.appDataFolder = copy.filePath(QStringLiteral("appdata")).toStdString();
  // Opening outside the window does nothing, so no other program starts during the bench.
  env.openOutside = [](const QString&) {};

  QElapsedTimer windowTimer;
  windowTimer.start();
  vantor::shell::TForm1 form(env);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) std::fprintf(stderr, "the window was not shown\n");
  // startPageMs spans the form's construction to the window being exposed; sinceMainMs also counts
  // the server start and its 500 ms wait.
  const qint64 startPageMs = windowTimer.elapsed();
  const qint64 sinceMainMs = sinceStart.elapsed();
  QTest::qWait(500);
  // The 500 ms pause lets the start page settle before the PSS with no site loaded is sampled.
  const long pss0 = treePssKiB(static_cast<int>(::getpid()));

  QElapsedTimer firstSite;
  firstSite.start();
  form.findChild<QPushButton*>(QStringLiteral("btnstart"))->click();
  // Site n is held by wbsite(n - 1), so the start button's first site is index 0.
  if (!waitLoaded(form.sitePages().wbsite(0), QStringLiteral("/site1.html"))) std::fprintf(stderr, "site 1 did not load\n");
  const qint64 firstSiteMs = firstSite.elapsed();
  // The 1.5 s and 3 s pauses let renderer processes settle before memory is sampled.
  QTest::qWait(1500);
  const long pss1 = treePssKiB(static_cast<int>(::getpid()));

  for (int n = 2; n <= 10; ++n) {
    form.siteButton(n)->click();
    if (!waitLoaded(form.sitePages().wbsite(n - 1), QStringLiteral("/site%1.html").arg(n)))
      std::fprintf(stderr, "site %d did not load\n", n);
  }
  QTest::qWait(3000);
  const long pss10 = treePssKiB(static_cast<int>(::getpid()));

  std::printf("start page shown after      %6lld ms (from the window's creation; %lld ms from main,\n"
              "                                       test server start-up included)\n",
              static_cast<long long>(startPageMs), static_cast<long long>(sinceMainMs));
  std::printf("first site page loaded in   %6lld ms (from the start button)\n", static_cast<long long>(firstSiteMs));
  std::printf("PSS, 0 site pages:          %6.1f MiB\n", pss0 / 1024.0);
  std::printf("PSS, 1 site page:           %6.1f MiB\n", pss1 / 1024.0);
  std::printf("PSS, 10 site pages:         %6.1f MiB\n", pss10 / 1024.0);
  // Flushed before the browser starts, so the figures are out even if that step hangs or is
  // stopped.
  std::fflush(stdout);

  if (withChromium) {
    QTemporaryDir profile;
    // A new temporary profile folder and flags that stop background traffic, so the browser starts
    // with no kept state.
    QStringList args = {QStringLiteral("--user-data-dir=") + profile.path(), QStringLiteral("--no-first-run"),
                        QStringLiteral("--no-default-browser-check"), QStringLiteral("--disable-background-networking"),
                        QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                        QStringLiteral("--disable-gpu"), QStringLiteral("--new-window")};
    if (::getuid() == 0) args << QStringLiteral("--no-sandbox");
    for (int n = 1; n <= 10; ++n) args << address(n);
    QProcess chromium;
    chromium.start(QStringLiteral("chromium"), args);
    if (!chromium.waitForStarted()) {
      std::printf("chromium did not start\n");
      return 1;
    }
    // A fixed 15 s wait, with no check that the ten tabs have loaded, before memory is sampled.
    QTest::qWait(15000);
    // Sampled from the browser's own process ID, so its child processes are counted the same way
    // as ours.
    const long chromiumPss = treePssKiB(static_cast<int>(chromium.processId()));
    std::printf("Chromium, 10 tabs:          %6.1f MiB\n", chromiumPss / 1024.0);
    std::printf("ratio ours / Chromium:      %6.2f\n", static_cast<double>(pss10) / chromiumPss);
    chromium.terminate();
    chromium.waitForFinished(5000);
  }
  // The temporary folders are removed by their destructors after this.
  server.terminate();
  server.waitForFinished(2000);
  return 0;
}
