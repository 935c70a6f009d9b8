// Baseline for the browsing benches: a bare Qt WebEngine program with one view per site, on a
// persistent profile in the folder given, as the main window keeps its sites. It loads its
// first argument at once; each line "N URL" on standard input then shows site N's view,
// created and loaded the first time, as the main window's site buttons do.
//
// --hidden-views=MODE tries a way of keeping a view that is not shown (bench/backend_check.py
// measures each):
//   keep         the stack hides it, nothing more (what a plain program does)
//   release      the project's releaseBuffersWhileHidden(): the view's scene graph and
//                drawing buffers go when it is hidden (and the freed memory back to the
//                system soon after) and come back when it is shown
//   page-hidden  the page is also marked invisible (QWebEnginePage::setVisible(false))
//   detach       the view is deleted while hidden and a new one takes the page when shown

#include <unistd.h>
#include <QApplication>
#include <QSocketNotifier>
#include <QStackedWidget>
#include <QTextStream>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <map>

#include "browsing/engine/hidden_view_memory.h"

namespace {

struct Site {
  QWebEnginePage* page = nullptr;
  QWebEngineView* view = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QStringList args = app.arguments();
  QString mode = QStringLiteral("keep");
  for (const QString& arg : args) {
    if (arg.startsWith(QStringLiteral("--hidden-views="))) mode = arg.section(QLatin1Char('='), 1);
  }
  args.removeIf([](const QString& arg) { return arg.startsWith(QStringLiteral("--")); });
  const QStringList modes = {QStringLiteral("keep"), QStringLiteral("release"),
                             QStringLiteral("page-hidden"), QStringLiteral("detach")};
  if (args.size() < 3 || !modes.contains(mode)) {
    QTextStream(stderr) << "usage: bare_webengine [--hidden-views=keep|release|page-hidden|detach]"
                           " PROFILE_FOLDER URL\n";
    return 2;
  }
  QWebEngineProfile profile(QStringLiteral("bench"));
  profile.setPersistentStoragePath(args[1] + QStringLiteral("/storage"));
  profile.setCachePath(args[1] + QStringLiteral("/cache"));
  profile.setHttpCacheType(QWebEngineProfile::DiskHttpCache);

  QStackedWidget window;
  window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  window.setGeometry(0, 0, 1030, 730);
  std::map<int, Site> sites;
  int current = 0;
  auto makeView = [&](Site& site) {
    site.view = new QWebEngineView(&window);
    if (mode == QStringLiteral("release")) vantor::browsing::releaseBuffersWhileHidden(site.view);
    site.view->setPage(site.page);
    window.addWidget(site.view);
  };
  auto show = [&](int number, const QString& url) {
    Site& site = sites[number];
    if (!site.page) {
      site.page = new QWebEnginePage(&profile);
      makeView(site);
      site.page->load(QUrl(url));
    } else if (!site.view) {
      makeView(site);
    }
    if (mode == QStringLiteral("page-hidden")) site.page->setVisible(true);
    window.setCurrentWidget(site.view);
    if (current != number && sites.count(current)) {
      Site& old = sites[current];
      if (mode == QStringLiteral("page-hidden")) old.page->setVisible(false);
      if (mode == QStringLiteral("detach")) {
        window.removeWidget(old.view);
        delete old.view;  // the page stays, with its renderer, history and scripts
        old.view = nullptr;
      }
    }
    current = number;
  };
  show(1, args[2]);
  window.show();

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QTextStream in(stdin);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    const QString line = in.readLine();
    if (line.isNull()) {
      input.setEnabled(false);
      return;
    }
    show(line.section(QLatin1Char(' '), 0, 0).toInt(), line.section(QLatin1Char(' '), 1));
  });
  const int status = QApplication::exec();
  for (auto& [number, site] : sites) {
    delete site.view;
    delete site.page;  // pages go before their profile
  }
  return status;
}
