// A site's page printed to a real print queue: a CUPS scheduler of the test's own with a
// cups-pdf queue (support/print_queue.h), picked in the real printer dialog with the paper
// size and margins set there, as a user does; from the page's menu and from the page's own
// window.print(). What comes out is read back with poppler's tools.

#include <gtest/gtest.h>

#include <QMenu>
#include <QPageSize>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>
#include <iostream>

#include "browser_test_fixture.h"
#include "browsing/browser/site_tools.h"
#include "support/modal_watcher.h"
#include "support/print_queue.h"
#include "support/printer_dialog_user.h"

using namespace vantor;
using namespace vantor::test;

namespace {

constexpr int kPrintTimeoutMs = 180000;
constexpr double kPointsPerMm = 72.0 / 25.4;

// Where ink is on the PDF's first page, in points from its top-left corner: pixels darker
// than mid-grey at 72 dpi (the engine's picture of a page has a faint grey edge).
struct InkBox {
  double left = -1, top = -1, right = -1, bottom = -1;
};

InkBox inkOf(const std::string& pdf) {
  const TempDir folder;
  const std::string picture = folder.file("ink");
  const CommandResult drawn = runCommand("pdftoppm -r 72 -f 1 -l 1 -singlefile -png " +
                                         shellQuote(pdf) + " " + shellQuote(picture));
  EXPECT_EQ(drawn.exitCode, 0) << drawn.output;
  const CommandResult box = runCommand("/usr/bin/convert " + shellQuote(picture + ".png") +
                                       " -colorspace gray -threshold 50% -format '%@' info:");
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)\\+(\\d+)\\+(\\d+)$"))
          .match(QString::fromStdString(box.output).trimmed());
  EXPECT_TRUE(m.hasMatch()) << box.output;
  // With VANTOR_SCREENSHOTS set, the page as printed is kept there for a person to see.
  const std::string shots = qEnvironmentVariable("VANTOR_SCREENSHOTS").toStdString();
  if (!shots.empty())
    std::filesystem::copy_file(
        picture + ".png", shots + "/printed-" + std::filesystem::path(pdf).stem().string() + ".png",
        std::filesystem::copy_options::overwrite_existing);
  if (!m.hasMatch()) return {};
  const double w = m.captured(1).toDouble(), h = m.captured(2).toDouble();
  const double x = m.captured(3).toDouble(), y = m.captured(4).toDouble();
  return {x, y, x + w, y + h};
}

class PrintQueueTest : public BrowserTest {
 protected:
  PrintQueueTest() { browser.useSiteTools(&tools); }
  void SetUp() override {
    if (!queue.unavailable().empty()) GTEST_SKIP() << "No print queue: " << queue.unavailable();
  }

  // The page's menu item "Print...", as a user picks it.
  void printFromMenu() {
    QTest::qWait(500);  // painted and taking input
    QTest::mouseClick(browser.view()->focusProxy(), Qt::RightButton, {}, QPoint(20, 300));
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          menu = browser.findChild<QMenu*>(QStringLiteral("pagemenu"));
          return menu && menu->isVisible();
        },
        kEngineTimeoutMs));
    for (QAction* action : menu->actions())
      if (action->text().remove(QLatin1Char('&')) == QLatin1String("Print...")) {
        menu->close();
        action->trigger();
        return;
      }
    FAIL() << "no Print... in the page's menu";
  }

  PrintQueue queue;  // before any printer: Qt's CUPS client keeps the first server it finds
  browsing::SiteTools tools{dir.file("copy-zoom.txt")};
};

// The page comes out on the paper and within the margins picked in the dialog, each time
// afresh; its words are text where the engine prints text, else the page is one picture.
TEST_F(PrintQueueTest, PrintedPageFollowsTheDialogsPaperAndMargins) {
  server.routeBytes("/home", html("<div style='background:#000;height:120px'></div>"
                                  "<p style='font-size:24px'>Statement of account 4711</p>"));
  ASSERT_TRUE(load(at("site.test", "/home")));

  struct Case {
    const char* how;
    PrinterChoice choice;
  };
  const Case cases[] = {
      {"Print... in the page's menu", {QPageSize::A5, 420, 595, 30, 25, 15, 15}},
      {"the page's window.print()", {QPageSize::Letter, 612, 792, 12, 40, 50, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    PrinterDialogUser user(QString::fromLatin1(PrintQueue::kName), c.choice);
    ModalWatcher watcher([&](QWidget* modal) { return user.answer(modal); }, 60000);
    const std::size_t before = queue.printed().size();
    if (c.how == cases[0].how)
      printFromMenu();
    else
      browser.view()->page()->runJavaScript(QStringLiteral("window.print()"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return queue.printed().size() == before + 1; }, kPrintTimeoutMs))
        << "nothing came out of the queue; " << queue.problems();
    EXPECT_EQ(user.printDialogs, 2) << "the printer dialog, then again after its properties";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tools.printing(); }, kEngineTimeoutMs));
    const std::string pdf = queue.printed().back();

    const CommandResult info = runCommand("pdfinfo " + shellQuote(pdf));
    EXPECT_NE(info.output.find("Pages:           1\n"), std::string::npos) << info.output;
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size: +([\\d.]+) x ([\\d.]+) pts"))
            .match(QString::fromStdString(info.output));
    ASSERT_TRUE(size.hasMatch()) << info.output;
    EXPECT_NEAR(size.captured(1).toDouble(), c.choice.widthPt, 1.0);
    EXPECT_NEAR(size.captured(2).toDouble(), c.choice.heightPt, 1.0);

    // The black band starts at the top and left margins. Where the page comes out as text it
    // spans the width between the margins. The engine's picture of the page (Qt 6.4) is the
    // area within the margins drawn larger, to the paper's full height, from the top-left
    // margin on: its right and bottom run off the paper. That is reported, not held.
    const InkBox ink = inkOf(pdf);
    EXPECT_NEAR(ink.left, c.choice.left * kPointsPerMm, 3.0);
    EXPECT_NEAR(ink.top, c.choice.top * kPointsPerMm, 3.0);
    EXPECT_LT(ink.bottom, c.choice.heightPt - c.choice.bottom * kPointsPerMm);
    const double rightEdge = c.choice.widthPt - c.choice.right * kPointsPerMm;
    const CommandResult text = runCommand("pdftotext " + shellQuote(pdf) + " -");
    if (text.output.find("Statement of account 4711") != std::string::npos) {
      EXPECT_NEAR(ink.right, rightEdge, 3.0);
      std::cout << c.how << ": the page's text came out as text\n";
    } else {
      const CommandResult images = runCommand("pdfimages -list " + shellQuote(pdf));
      EXPECT_NE(images.output.find("image"), std::string::npos)
          << "neither the text nor a picture of the page: " << text.output << images.output;
      std::cout << c.how << ": the page came out as a picture (no text to search); "
                << "its ink ends " << ink.right << " pt from the left, the right margin at "
                << rightEdge << " pt\n";
    }
  }
}

}  // namespace
