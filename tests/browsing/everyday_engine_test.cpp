// A site browser's everyday tools with the real web engine (offscreen), on pages from a
// loopback server: full screen, printing, zoom, find in page, the right-click menu, spell
// checking and the page's script boxes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include <QCheckBox>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWheelEvent>

#include "browser_test_fixture.h"
#include "browsing/browser/find_bar.h"
#include "browsing/browser/site_tools.h"
#include "browsing/engine_api/web_engine.h"
#include "browsing/page_tools/page_menu.h"
#include "browsing/page_tools/user_words.h"
#include "support/modal_watcher.h"

using namespace vantor;
using namespace vantor::test;
using vantor::browsing::UserWords;

namespace {

// With VANTOR_SCREENSHOTS set (a run on Xvfb), the whole screen as a picture there.
void screenshot(const char* name) {
  const QString folder = qEnvironmentVariable("VANTOR_SCREENSHOTS");
  if (folder.isEmpty()) return;
  QTest::qWait(800);
  QProcess::execute(
      QStringLiteral("import"),
      {QStringLiteral("-window"), QStringLiteral("root"),
       folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png")});
}

void press(QWidget* target, const char* keys) {
  const QKeyCombination key = QKeySequence(QString::fromLatin1(keys))[0];
  QTest::keyClick(target, key.key(), key.keyboardModifiers());
}

class SiteBrowserTest : public BrowserTest {
 protected:
  SiteBrowserTest() { browser.useSiteTools(&tools); }

  QWebEnginePage* page() { return browser.view()->page(); }
  // The widget that takes the page's keyboard and mouse input.
  QWidget* pageInput() {
    QTest::qWait(500);  // painted and taking input
    return browser.view()->focusProxy();
  }

  browsing::SiteTools tools{dir.file("copy-zoom.txt")};
};

// Full screen, then back three ways: Escape, the page's own exit, and the program's (a site
// switch or the panic button). The browser's window keeps its place and size throughout.
TEST_F(SiteBrowserTest, FullScreenCoversTheScreenAndComesBackAsItWas) {
  server.routeBytes("/home",
                    html("<button id=b style='width:300px;height:80px' "
                         "onclick='document.documentElement.requestFullscreen()'>big</button>"
                         "<p>slides</p>"));
  browser.window()->setGeometry(40, 50, 640, 480);
  ASSERT_TRUE(load(at("site.test", "/home")));
  // The page itself: while it is full screen, its browser's view shows no page.
  QWebEnginePage* const shown = page();
  const QRect before = browser.window()->geometry();
  QSignalSpy changes(&browser, &browsing::EmbeddedBrowser::fullScreenChanged);

  const char* const ways[] = {"Escape", "page exits", "program leaves"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    clickCorner();
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.isFullScreen(); }, kEngineTimeoutMs));
    QWidget* full = browser.fullScreenWindow();
    EXPECT_TRUE(full->isWindow());
    EXPECT_TRUE(full->windowState().testFlag(Qt::WindowFullScreen));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return evaluate(shown, QStringLiteral("document.fullscreenElement !== null")) == "true";
        },
        kEngineTimeoutMs));
    if (way == ways[0]) screenshot("full-screen");

    if (way == ways[0])
      QTest::keyClick(full, Qt::Key_Escape);
    else if (way == ways[1])
      shown->runJavaScript(QStringLiteral("document.exitFullscreen()"));
    else
      browser.leaveFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser.isFullScreen(); }, kEngineTimeoutMs));
    EXPECT_EQ(browser.window()->geometry(), before);
    EXPECT_EQ(browser.view()->page(), shown);  // the page is back in its own view
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return evaluate(shown, QStringLiteral("document.fullscreenElement === null")) == "true";
        },
        kEngineTimeoutMs));
  }
  EXPECT_EQ(changes.count(), 6);
  EXPECT_EQ(evaluate(page(), QStringLiteral("document.querySelector('p').textContent")), "slides");
}

// Entering full screen says how to leave. After Escape the page can't go back by itself,
// here the moment it is out; a new click of the user's on it can.
TEST_F(SiteBrowserTest, FullScreenSaysHowToLeaveAndEscapeHolds) {
  server.routeBytes(
      "/home",
      html("<button id=b style='width:300px;height:80px' "
           "onclick='document.documentElement.requestFullscreen()'>big</button>"
           "<script>window.tries = 0; document.onfullscreenchange = function() {"
           "  if (document.fullscreenElement) return;"
           "  window.tries++; document.documentElement.requestFullscreen().catch(function() {});"
           "};</script>"));
  ASSERT_TRUE(load(at("site.test", "/home")));
  QWebEnginePage* const shown = page();
  clickCorner();
  ASSERT_TRUE(QTest::qWaitFor([&] { return browser.isFullScreen(); }, kEngineTimeoutMs));
  QWidget* full = browser.fullScreenWindow();
  auto* notice = full->findChild<QLabel*>(QStringLiteral("fullscreennotice"));
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->text(), QStringLiteral("Press Esc to leave full screen"));
  EXPECT_TRUE(full->rect().contains(notice->geometry()));

  QTest::keyClick(full, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !browser.isFullScreen(); }, kEngineTimeoutMs));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return evaluate(shown, QStringLiteral("window.tries")) == QStringLiteral("1"); },
      kEngineTimeoutMs))
      << "the page never asked again";
  QTest::qWait(1000);
  EXPECT_FALSE(browser.isFullScreen()) << "back in full screen without the user";

  clickCorner();
  EXPECT_TRUE(QTest::qWaitFor([&] { return browser.isFullScreen(); }, kEngineTimeoutMs));
}

// The page's keys work in full screen too: zoom in place, print and find after the page
// came back into its browser. Escape there still leaves full screen first.
TEST_F(SiteBrowserTest, PageKeysWorkInFullScreen) {
  server.routeBytes("/home",
                    html("<button id=b style='width:300px;height:80px' "
                         "onclick='document.documentElement.requestFullscreen()'>big</button>"
                         "<p>apple</p>"));
  ASSERT_TRUE(load(at("site.test", "/home")));
  int dialogs = 0;
  tools.choosePrinter = [&](QPrinter&, QWidget*) { return ++dialogs, false; };
  const auto enter = [&] {
    clickCorner();
    return QTest::qWaitFor([&] { return browser.isFullScreen(); }, kEngineTimeoutMs);
  };
  ASSERT_TRUE(enter());
  QTest::qWait(300);
  press(browser.fullScreenWindow(), "Ctrl+=");
  EXPECT_EQ(browser.zoomPercent(), 110);
  EXPECT_TRUE(browser.isFullScreen());
  press(browser.fullScreenWindow(), "Ctrl+0");
  EXPECT_EQ(browser.zoomPercent(), 100);

  press(browser.fullScreenWindow(), "Ctrl+P");
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(browser.isFullScreen());

  ASSERT_TRUE(enter());
  QTest::qWait(300);
  press(browser.fullScreenWindow(), "Ctrl+F");
  EXPECT_FALSE(browser.isFullScreen());
  auto* bar = browser.findChild<browsing::FindBar*>(QStringLiteral("findbar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  QTest::keyClick(bar->findChild<QLineEdit*>(QStringLiteral("findtext")), Qt::Key_Escape);

  ASSERT_TRUE(enter());
  QTest::qWait(300);
  QTest::keyClick(browser.fullScreenWindow(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !browser.isFullScreen(); }, kEngineTimeoutMs));
}

// window.print() reaches the printer dialog once, even when the page asks again while the
// dialog is open, and the page's text comes out in the PDF.
TEST_F(SiteBrowserTest, WindowPrintPrintsThePageOnce) {
  server.routeBytes("/home", html("<p>Statement of account 4711</p>"));
  ASSERT_TRUE(load(at("site.test", "/home")));
  const QString pdf = QString::fromStdString(dir.file("page.pdf"));
  int dialogs = 0;
  QSignalSpy printed(page(), &QWebEnginePage::pdfPrintingFinished);
  tools.choosePrinter = [&](QPrinter& printer, QWidget*) {
    ++dialogs;
    // The page asks again, and again from the keyboard, while the dialog is up.
    page()->runJavaScript(QStringLiteral("window.print()"));
    QTest::qWait(500);
    browser.print();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  };
  page()->runJavaScript(QStringLiteral("window.print()"));
  ASSERT_TRUE(printed.wait(kEngineTimeoutMs));
  EXPECT_TRUE(printed.first().at(1).toBool());
  QTest::qWait(1000);
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(tools.printing());

  QProcess text;
  text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(10000));
  EXPECT_TRUE(text.readAllStandardOutput().contains("Statement of account 4711"));

  // Cancelling the dialog prints nothing and leaves printing free again.
  tools.choosePrinter = [&](QPrinter&, QWidget*) { return ++dialogs, false; };
  press(pageInput(), "Ctrl+P");
  EXPECT_EQ(dialogs, 2);
  EXPECT_FALSE(tools.printing());
}

// A page calling print() in a loop gets one dialog: after a Cancel its print() is not heard
// until the user acts on the page again. Out of sight, a page's print() brings up nothing.
TEST_F(SiteBrowserTest, ACancelledPagePrintWaitsForTheUser) {
  server.routeBytes("/home", html("<p>bill</p><script>setInterval(function() { print(); }, 50);"
                                  "</script>"));
  int dialogs = 0;
  tools.choosePrinter = [&](QPrinter&, QWidget*) { return ++dialogs, false; };
  browser.hide();  // another site in front
  ASSERT_TRUE(load(at("site.test", "/home")));
  QTest::qWait(1500);
  EXPECT_EQ(dialogs, 0) << "a page out of sight brought the dialog up";

  browser.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs == 1; }, kEngineTimeoutMs));
  QTest::qWait(1500);
  EXPECT_EQ(dialogs, 1) << "the dialog came back after Cancel";

  clickCorner();  // the user acts on the page: its next print() is heard
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs == 2; }, kEngineTimeoutMs));
  QTest::qWait(1000);
  EXPECT_EQ(dialogs, 2);
  // The user's own print is never held back.
  press(pageInput(), "Ctrl+P");
  EXPECT_EQ(dialogs, 3);
}

// A page starting downloads in a loop gets one "Save File" at a time, and after a Cancel none
// until the user acts on the page again. Out of sight, a page's download asks nothing.
TEST_F(SiteBrowserTest, ACancelledSaveWaitsForTheUser) {
  server.routeBytes("/file",
                    httpResponse(200, "data",
                                 "Content-Type: application/octet-stream\r\n"
                                 "Content-Disposition: attachment; filename=\"f.bin\"\r\n"));
  server.routeBytes("/home", html("<p>file</p><script>setInterval(function () {"
                                  " var a = document.createElement('a'); a.href = '/file';"
                                  " a.download = 'f.bin'; document.body.appendChild(a); a.click();"
                                  " a.remove(); }, 50);</script>"));
  int dialogs = 0;
  ModalWatcher watcher([&](QWidget* modal) {
    if (modal->objectName() != QLatin1String("downloadsave")) return true;
    ++dialogs;
    static_cast<QDialog*>(modal)->reject();
    return true;
  });
  browser.hide();  // another site in front
  ASSERT_TRUE(load(at("site.test", "/home")));
  QTest::qWait(1500);
  EXPECT_EQ(dialogs, 0) << "a page out of sight asked where to save";

  browser.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs == 1; }, kEngineTimeoutMs));
  QTest::qWait(1500);
  EXPECT_EQ(dialogs, 1) << "the dialog came back after Cancel";

  clickCorner();  // the user acts on the page: its next download asks again
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs == 2; }, kEngineTimeoutMs));
  QTest::qWait(1000);
  EXPECT_EQ(dialogs, 2);
}

// The zoom keys and Ctrl+wheel step through the levels; the level is the site's and comes
// back in the next run, from the copy's file.
TEST_F(SiteBrowserTest, ZoomKeysStepAndTheSiteKeepsItsLevel) {
  server.routeBytes("/home", html("<p>small print</p>"));
  server.routeBytes("/other", html("<p>other site</p>"));
  ASSERT_TRUE(load(at("site.test", "/home")));
  struct Step {
    const char* keys;
    int percent;
  };
  const Step steps[] = {{"Ctrl+=", 110}, {"Ctrl++", 125}, {"Ctrl+-", 110}, {"Ctrl+-", 100},
                        {"Ctrl+-", 90},  {"Ctrl+0", 100}, {"Ctrl+=", 110}, {"Ctrl+=", 125}};
  for (const Step& step : steps) {
    press(pageInput(), step.keys);
    EXPECT_EQ(browser.zoomPercent(), step.percent) << step.keys;
  }
  auto* badge = browser.findChild<QLabel*>(QStringLiteral("zoomlevel"));
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(badge->isVisible());
  EXPECT_EQ(badge->text(), QStringLiteral("Zoom 125 %"));
  screenshot("zoom-level");
  EXPECT_NEAR(page()->zoomFactor(), 1.25, 0.001);

  QWheelEvent wheel(QPointF(50, 50), browser.view()->mapToGlobal(QPointF(50, 50)), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(pageInput(), &wheel);
  EXPECT_EQ(browser.zoomPercent(), 150);

  // Another site of the same browser has its own level.
  site.SiteUrl = at("site.test", "/home");
  ASSERT_TRUE(load(at("site.test", "/other")));  // same host: same level
  EXPECT_EQ(browser.zoomPercent(), 150);

  // The next run: new tools on the same file, a new browser.
  browsing::SiteTools nextRun{dir.file("copy-zoom.txt")};
  browsing::EmbeddedBrowser next{QStringLiteral("wbsite2"), [this] { return profile.get(); }};
  next.setNavigationRules(
      [this](std::string_view a) { return browsing::decideSiteNavigation(site, a); },
      [](const std::string&) {});
  next.useSiteTools(&nextRun);
  next.resize(800, 600);
  next.show();
  ASSERT_TRUE(load(next, at("site.test", "/home")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return next.zoomPercent() == 150; }, kEngineTimeoutMs));
  next.releaseView();
}

// Ctrl+F opens the bar; typing counts the matches, Enter and Shift+Enter move between them,
// F3 repeats, Escape closes the bar and leaves the page its keys.
TEST_F(SiteBrowserTest, FindBarCountsAndMovesBetweenMatches) {
  server.routeBytes("/home",
                    html("<p>apple pie</p><p>apple tart</p><p>pear</p><p>Apple juice</p>"));
  ASSERT_TRUE(load(at("site.test", "/home")));
  press(pageInput(), "Ctrl+F");
  auto* bar = browser.findChild<browsing::FindBar*>(QStringLiteral("findbar"));
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isVisible());
  auto* edit = bar->findChild<QLineEdit*>(QStringLiteral("findtext"));
  auto* count = bar->findChild<QLabel*>(QStringLiteral("findcount"));
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_GT(bar->geometry().top(), browser.view()->geometry().bottom());  // below the page

  QTest::keyClicks(edit, QStringLiteral("apple"));
  const auto shows = [&](const char* text) {
    return QTest::qWaitFor([&] { return count->text() == QLatin1String(text); }, kEngineTimeoutMs);
  };
  EXPECT_TRUE(shows("1 of 3"));
  screenshot("find-bar");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(shows("2 of 3")) << count->text().toStdString();
  QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_TRUE(shows("1 of 3")) << count->text().toStdString();
  press(edit, "F3");
  EXPECT_TRUE(shows("2 of 3")) << count->text().toStdString();
  QTest::keyClicks(edit, QStringLiteral("x"));
  EXPECT_TRUE(shows("No matches"));

  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_FALSE(bar->isVisible());
}

// The right-click menu holds exactly the browser's items, those for a link only on a link,
// and "Site permissions..." is passed on.
TEST_F(SiteBrowserTest, RightClickMenuHoldsExactlyTheItems) {
  server.routeBytes("/home", html(cornerLink("/next") + "<p style='margin-top:200px'>text</p>"));
  ASSERT_TRUE(load(at("site.test", "/home")));
  QSignalSpy permissions(&browser, &browsing::EmbeddedBrowser::sitePermissionsRequested);
  const QStringList expected = {"Back",
                                "Forward",
                                "Reload",
                                "",
                                "Cut",
                                "Copy",
                                "Paste",
                                "Select all",
                                "Fill login",
                                "",
                                "Copy link address",
                                "Save link as...",
                                "",
                                "Save image as...",
                                "Copy image",
                                "",
                                "Print...",
                                "Find...",
                                "Zoom",
                                "",
                                "Site permissions..."};
  struct Case {
    const char* where;
    QPoint at;
    bool linkItems;
  };
  const Case cases[] = {{"on the link", QPoint(20, 20), true},
                        {"on the text", QPoint(20, 230), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    QTest::mouseClick(pageInput(), Qt::RightButton, {}, c.at);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          menu = browser.findChild<QMenu*>(QStringLiteral("pagemenu"));
          return menu && menu->isVisible();
        },
        kEngineTimeoutMs));
    QStringList texts;
    QMap<QString, QAction*> byText;
    for (QAction* action : menu->actions()) {
      const QString text = action->text().remove(QLatin1Char('&'));
      texts << text;
      byText[text] = action;
    }
    EXPECT_EQ(texts, expected);
    if (c.linkItems) screenshot("page-menu");
    EXPECT_EQ(byText["Copy link address"]->isEnabled(), c.linkItems);
    EXPECT_EQ(byText["Save link as..."]->isEnabled(), c.linkItems);
    EXPECT_FALSE(byText["Save image as..."]->isEnabled());
    EXPECT_TRUE(byText["Print..."]->isEnabled());
    EXPECT_FALSE(byText["Fill login"]->isEnabled()) << "a browser that fills no login";
    byText["Site permissions..."]->trigger();
    menu->close();
    QTest::qWait(100);
  }
  EXPECT_EQ(permissions.count(), 2);
}

// A text field holding a misspelled word and a made-up one, in a monospaced font large
// enough to click each word: "Helo" around x 40, "zorbleflux" around x 180.
std::string spellingPage() {
  return html(
      "<textarea id=t spellcheck=true style='position:absolute;left:0;top:0;width:400px;"
      "height:100px;font:30px monospace'>Helo zorbleflux</textarea>");
}

constexpr QPoint kHelo(40, 20);
constexpr QPoint kZorbleflux(180, 20);

class SpellingTest : public SiteBrowserTest {
 protected:
  // Loads the spelling page and puts the caret in its field (the engine checks a field's
  // words once it has been edited or focused).
  void openField(const std::string& path = "/home") {
    server.routeBytes(path, spellingPage());
    ASSERT_TRUE(load(at("site.test", path)));
    if (browsing::spellCheckLanguage().isEmpty())
      GTEST_SKIP() << "no spelling dictionary beside the test (qtwebengine_dictionaries)";
    QTest::mouseClick(pageInput(), Qt::LeftButton, {}, QPoint(300, 80));
  }
  // Pixels of the engine's red wavy line in the field's first text line between x `from` and
  // `to` (the field's orange focus ring left out).
  int marksBetween(int from, int to) {
    const QImage shot = browser.view()->grab().toImage();
    int marks = 0;
    for (int y = 20; y < 50; ++y)
      for (int x = from; x < to; ++x) {
        const QColor c = shot.pixelColor(x, y);
        if (c.red() > 200 && c.green() < 170 && c.blue() < 170 &&
            std::abs(c.green() - c.blue()) < 30)
          ++marks;
      }
    return marks;
  }
  bool marked(int from, int to) {
    return QTest::qWaitFor([&] { return marksBetween(from, to) > 0; }, kEngineTimeoutMs);
  }
  // The browser's menu for a right-click at `at`, once it shows.
  QMenu* menuAt(QPoint at) {
    QTest::mouseClick(pageInput(), Qt::RightButton, {}, at);
    QMenu* menu = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
          menu = browser.findChild<QMenu*>(QStringLiteral("pagemenu"));
          return menu && menu->isVisible();
        },
        kEngineTimeoutMs);
    return shown ? menu : nullptr;
  }
  static void closeMenu(QMenu* menu) {
    menu->close();
    QTest::qWait(100);
  }
  QString fieldText() {
    return evaluate(page(), QStringLiteral("document.getElementById('t').value"));
  }
  // The user's spelling words, where the engine reads them when it starts.
  std::string wordsFile() { return dir.file("web") + "/storage/Custom Dictionary.txt"; }
};

// The word is marked; the menu offers the dictionary's corrections at its top, and the one
// chosen replaces the word in the field.
TEST_F(SpellingTest, MisspelledWordIsMarkedAndACorrectionReplacesIt) {
  ASSERT_NO_FATAL_FAILURE(openField());
  if (IsSkipped()) return;
  // The build's dictionary, found beside the program through a link: the engine is told the
  // folder the link leads to, which is the one that was checked.
  EXPECT_EQ(browsing::spellCheckLanguage(), QStringLiteral("en-US"));
  EXPECT_EQ(qEnvironmentVariable("QTWEBENGINE_DICTIONARIES_PATH"),
            QFileInfo(QCoreApplication::applicationDirPath() + "/qtwebengine_dictionaries")
                .canonicalFilePath());
  ASSERT_TRUE(marked(4, 80)) << "Helo is not marked";
  screenshot("spelling-marked");

  QMenu* menu = menuAt(kHelo);
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  QStringList corrections;
  int i = 0;
  for (; i < actions.size() && actions[i]->objectName() == QLatin1String("pagemenusuggestion"); ++i)
    corrections << actions[i]->text();
  EXPECT_GE(corrections.size(), 1);
  EXPECT_LE(corrections.size(), browsing::kMaxSpellingSuggestions);
  EXPECT_TRUE(corrections.contains(QStringLiteral("Help"))) << corrections.join(',').toStdString();
  ASSERT_LT(i + 2, actions.size());
  EXPECT_EQ(actions[i]->objectName(), QStringLiteral("pagemenuaddword"));
  EXPECT_TRUE(actions[i + 1]->isSeparator());
  EXPECT_EQ(actions[i + 2]->text().remove(QLatin1Char('&')), QStringLiteral("Back"));
  screenshot("spelling-menu");

  actions[corrections.indexOf(QStringLiteral("Help"))]->trigger();
  closeMenu(menu);
  EXPECT_TRUE(QTest::qWaitFor([&] { return fieldText() == QStringLiteral("Help zorbleflux"); },
                              kEngineTimeoutMs))
      << fieldText().toStdString();
  // The corrected word loses its mark; the other keeps its own.
  EXPECT_TRUE(QTest::qWaitFor([&] { return marksBetween(4, 80) == 0; }, kEngineTimeoutMs));
  EXPECT_GT(marksBetween(95, 270), 0);
}

// "Add to dictionary" writes the word where the engine reads it at its next start, and from
// then on the menu offers no corrections for it.
TEST_F(SpellingTest, AddedWordIsKeptAndNoLongerCorrected) {
  ASSERT_NO_FATAL_FAILURE(openField());
  if (IsSkipped()) return;
  ASSERT_TRUE(marked(95, 270)) << "zorbleflux is not marked";
  QMenu* menu = menuAt(kZorbleflux);
  ASSERT_NE(menu, nullptr);
  auto* add = menu->findChild<QAction*>(QStringLiteral("pagemenuaddword"));
  ASSERT_NE(add, nullptr);
  ASSERT_TRUE(add->isEnabled());
  add->trigger();
  closeMenu(menu);
  EXPECT_EQ(UserWords::parse(readFile(wordsFile())), std::set<std::string>{"zorbleflux"});

  menu = menuAt(kZorbleflux);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("pagemenuaddword")), nullptr);
  EXPECT_EQ(menu->actions().front()->text().remove(QLatin1Char('&')), QStringLiteral("Back"));
  closeMenu(menu);
  EXPECT_EQ(fieldText(), QStringLiteral("Helo zorbleflux"));
}

// Words added in an earlier run are the engine's own from the start: not marked, not taken
// for misspelled. The engine reads its list in the background while it starts, so a field
// checked in that moment keeps its marks until it is checked again: then the page is loaded
// once more.
TEST_F(SpellingTest, WordsAddedEarlierAreNotMarked) {
  std::filesystem::create_directories(dir.file("web") + "/storage");
  writeFile(wordsFile(), "Helo\n");
  bool heloMarked = true;
  for (int attempt = 0; attempt < 3 && heloMarked; ++attempt) {
    ASSERT_NO_FATAL_FAILURE(openField("/home" + std::to_string(attempt)));
    if (IsSkipped()) return;
    ASSERT_TRUE(marked(95, 270)) << "zorbleflux is not marked";
    heloMarked = marksBetween(4, 80) > 0;  // both words are checked and drawn together
  }
  EXPECT_FALSE(heloMarked);
  QMenu* menu = menuAt(kHelo);
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(browser.view()->lastContextMenuRequest(), nullptr);
  EXPECT_TRUE(browser.view()->lastContextMenuRequest()->misspelledWord().isEmpty());
  EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("pagemenuaddword")), nullptr);
  closeMenu(menu);
}

// With spelling off (the branding's SpellCheck=No), nothing is marked or corrected.
TEST_F(SpellingTest, NothingIsCheckedWhenSpellingIsOff) {
  profile.get()->checkSpelling(QString());
  ASSERT_NO_FATAL_FAILURE(openField());
  if (IsSkipped()) return;
  QMenu* menu = menuAt(kZorbleflux);
  ASSERT_NE(menu, nullptr);
  // The engine itself found no misspelling there.
  ASSERT_NE(browser.view()->lastContextMenuRequest(), nullptr);
  EXPECT_TRUE(browser.view()->lastContextMenuRequest()->misspelledWord().isEmpty());
  EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("pagemenuaddword")), nullptr);
  closeMenu(menu);
  EXPECT_EQ(marksBetween(4, 270), 0);
}

// alert, confirm and prompt name the site; from the fourth box in a row the page's boxes can
// be stopped, and are then answered as dismissed until the page loads again.
TEST_F(SiteBrowserTest, ScriptBoxesNameTheSiteAndCanBeStopped) {
  server.routeBytes("/home", html("<p>boxes</p>"));
  ASSERT_TRUE(load(at("site.test", "/home")));
  struct Box {
    QString title;
    bool stopOffered;
  };
  std::vector<Box> boxes;
  int ticks = 0;
  ModalWatcher watcher([&](QWidget* modal) {
    auto* stop = modal->findChild<QCheckBox*>(QStringLiteral("scriptdialogstop"));
    // On a screen, the box with its check box stays up for a picture.
    if (stop && !qEnvironmentVariableIsEmpty("VANTOR_SCREENSHOTS") && ticks >= 0) {
      if (++ticks < 80) return false;
      ticks = -1;
      screenshot("script-box-stop-offer");
    }
    boxes.push_back({modal->windowTitle(), stop != nullptr});
    if (stop) stop->setChecked(true);
    if (auto* box = qobject_cast<QMessageBox*>(modal))
      box->button(QMessageBox::Ok)->click();
    else
      static_cast<QDialog*>(modal)->accept();
    return true;
  });
  // Three alerts, a confirm that offers the stop and is answered with the box ticked, then
  // nothing shows: confirm and prompt come back as dismissed.
  EXPECT_EQ(
      evaluate(page(), QStringLiteral(
                           "alert(1); alert(2); alert(3);"
                           "var a = confirm('4'); var b = confirm('5'); var c = prompt('6', 'x');"
                           "[a, b, c].join(',')")),
      QStringLiteral("true,false,"));
  ASSERT_EQ(boxes.size(), 4u);
  for (const Box& box : boxes) EXPECT_EQ(box.title, QStringLiteral("site.test says"));
  EXPECT_FALSE(boxes[2].stopOffered);
  EXPECT_TRUE(boxes[3].stopOffered);

  // Loaded again, the page may show a box again; a prompt gives what was typed.
  browser.Refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("/home") == 2; }, kEngineTimeoutMs));
  QTest::qWait(500);
  EXPECT_EQ(evaluate(page(), QStringLiteral("prompt('name?', 'Ann')")), QStringLiteral("Ann"));
  EXPECT_EQ(boxes.size(), 5u);
}

// Behind the panic button's decoy no box names the site: the page's boxes come back as
// dismissed, and show again once the pages are back.
TEST_F(SiteBrowserTest, NoScriptBoxWhileThePagesAreHidden) {
  bool held = true;
  browser.setPermissionAsking([] { return nullptr; }, [&] { return held; });
  server.routeBytes("/home", html("<p>boxes</p>"));
  ASSERT_TRUE(load(at("site.test", "/home")));
  int shown = 0;
  ModalWatcher watcher([&](QWidget* modal) {
    ++shown;
    if (auto* box = qobject_cast<QMessageBox*>(modal))
      box->button(QMessageBox::Ok)->click();
    else
      static_cast<QDialog*>(modal)->accept();
    return true;
  });
  EXPECT_EQ(
      evaluate(page(), QStringLiteral("alert(1); [confirm('2'), prompt('3', 'x')].join(',')")),
      QStringLiteral("false,"));
  EXPECT_EQ(shown, 0);
  held = false;
  EXPECT_EQ(evaluate(page(), QStringLiteral("String(confirm('4'))")), QStringLiteral("true"));
  EXPECT_EQ(shown, 1);

  // Out of sight (another site in front), the page shows no box over the one in front.
  browser.hide();
  EXPECT_EQ(
      evaluate(page(), QStringLiteral("alert(5); [confirm('6'), prompt('7', 'x')].join(',')")),
      QStringLiteral("false,"));
  EXPECT_EQ(shown, 1);
  browser.show();
  EXPECT_EQ(evaluate(page(), QStringLiteral("String(confirm('8'))")), QStringLiteral("true"));
  EXPECT_EQ(shown, 2);
}

// A page that reloads itself after each box keeps its count: the fourth box offers the
// stop, and once it is taken the reloaded page's boxes stay stopped.
TEST_F(SiteBrowserTest, ScriptBoxesCountAcrossThePagesOwnReloads) {
  server.routeBytes("/home", html("<script>setTimeout(function() {"
                                  "  alert('again'); location.reload(); }, 50);</script>"));
  std::vector<bool> offered;  // per box: whether it offered the stop
  ModalWatcher watcher([&](QWidget* modal) {
    auto* stop = modal->findChild<QCheckBox*>(QStringLiteral("scriptdialogstop"));
    offered.push_back(stop != nullptr);
    if (stop) stop->setChecked(true);
    if (auto* box = qobject_cast<QMessageBox*>(modal)) box->button(QMessageBox::Ok)->click();
    return true;
  });
  ASSERT_TRUE(load(at("site.test", "/home")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return offered.size() >= 4; }, kEngineTimeoutMs))
      << offered.size() << " boxes";
  EXPECT_EQ(offered, (std::vector<bool>{false, false, false, true}));
  const int loads = requestsFor("/home");
  ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("/home") >= loads + 3; }, kEngineTimeoutMs));
  EXPECT_EQ(offered.size(), 4u) << "a reloaded page's boxes showed again";
}

}  // namespace
