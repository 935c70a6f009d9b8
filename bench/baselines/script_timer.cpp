// Loads one page in a bare Qt WebEngine view and prints the page's own timing, which the page
// gives in its title as "done <ms> ..." (bench/pages/script_heavy.html); ends with 1 when no
// such title comes within a minute. Flags for the engine come from QTWEBENGINE_CHROMIUM_FLAGS.
//   script_timer URL

#include <QApplication>
#include <QTextStream>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (app.arguments().size() != 2) {
    QTextStream(stderr) << "usage: script_timer URL\n";
    return 2;
  }
  QWebEngineProfile profile;  // off the record: nothing kept between runs
  QWebEnginePage page(&profile);
  QWebEngineView view;
  view.setPage(&page);
  view.resize(1000, 700);
  view.show();
  QObject::connect(&page, &QWebEnginePage::titleChanged, [&](const QString& title) {
    if (!title.startsWith(QStringLiteral("done "))) return;
    QTextStream(stdout) << title.mid(5) << "\n";
    app.exit(0);
  });
  QTimer::singleShot(60000, [&] { app.exit(1); });
  page.load(QUrl(app.arguments()[1]));
  const int status = QApplication::exec();
  view.setPage(nullptr);
  return status;
}
