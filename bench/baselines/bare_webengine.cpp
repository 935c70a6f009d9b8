// Baseline for the browsing bench: a bare Qt WebEngine program with one view per site, on a
// persistent profile in the folder given, as the main window keeps its sites. It loads its
// first argument at once; each line "N URL" on standard input then shows site N's view,
// created and loaded the first time, as the main window's site buttons do.

#include <QApplication>
#include <QSocketNotifier>
#include <QStackedWidget>
#include <QTextStream>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <map>
#include <unistd.h>

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) {
    QTextStream(stderr) << "usage: bare_webengine PROFILE_FOLDER URL\n";
    return 2;
  }
  QWebEngineProfile profile(QStringLiteral("bench"));
  profile.setPersistentStoragePath(args[1] + QStringLiteral("/storage"));
  profile.setCachePath(args[1] + QStringLiteral("/cache"));
  profile.setHttpCacheType(QWebEngineProfile::DiskHttpCache);

  QStackedWidget window;
  window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  window.setGeometry(0, 0, 1030, 730);
  std::map<int, QWebEngineView*> views;
  auto show = [&](int site, const QString& url) {
    QWebEngineView*& view = views[site];
    if (!view) {
      view = new QWebEngineView(&profile, &window);
      window.addWidget(view);
      view->load(QUrl(url));
    }
    window.setCurrentWidget(view);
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
  for (auto& [site, view] : views) delete view;  // pages go before their profile
  return status;
}
