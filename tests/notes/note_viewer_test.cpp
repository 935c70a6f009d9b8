// The content viewer with real widgets: what a double-click shows and copies, the notes
// window's state around it, and printing read back from a PDF.

#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPageSize>
#include <QPrintDialog>
#include <QTextEdit>
#include <QToolButton>

#include "notes/windows/note_viewer.h"
#include "notes_window_util.h"
#include "support/modal_watcher.h"
#include "support/print_queue.h"
#include "support/printer_dialog_user.h"
#include "support/test_support.h"

namespace vantor::notes::testing {
namespace {

using NoteViewer = NotesWindowTest;

// A double-click as the tree gets it: a click, then the second press.
void doubleClick(Tbizfrm& window, QTreeWidgetItem* node) {
  const QPoint at = window.tv->visualItemRect(node).center();
  QTest::mouseClick(window.tv->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(window.tv->viewport(), Qt::LeftButton, {}, at);
}

TEST_F(NoteViewer, DoubleClickShowsAndCopiesTheContent) {
  addNote(table_, note("Home", "Plain", "one\ntwo"));
  addNote(table_, note("Home", "Rich", "{\\rtf1\\ansi Caf\\'e9 \\b bold\\b0\\par second\\par}"));
  addNote(table_, note("Home", "Marked", "plain text that mentions {\\RTF1 in passing"));
  Tbizfrm& window = open();

  doubleClick(window, item(window, "Home", "Plain"));
  Tbizviewfrm* viewer = windows->viewer();
  ASSERT_TRUE(viewer);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Content"));
  EXPECT_EQ(viewer->Label1->text(),
            QStringLiteral("The Text below was copied into the clipboard. You can paste the Text "
                           "with CTRL-V into any Text Editor."));
  EXPECT_EQ(viewer->rv->toPlainText(), QStringLiteral("one\ntwo"));
  const QMimeData* data = QApplication::clipboard()->mimeData();
  EXPECT_EQ(data->text(), QStringLiteral("one\r\ntwo\r\n"));
  EXPECT_FALSE(data->hasFormat(QStringLiteral("text/rtf")));
  EXPECT_FALSE(window.tv->isEnabled());
  EXPECT_FALSE(window.btnadd->isEnabled());
  EXPECT_FALSE(window.hint);
  viewer->SpeedButton1->click();
  EXPECT_FALSE(viewer->isVisible());
  EXPECT_TRUE(window.tv->isEnabled());

  // The same viewer again, for an RTF note: text and RTF on the clipboard.
  doubleClick(window, item(window, "Home", "Rich"));
  EXPECT_EQ(windows->viewer(), viewer);
  EXPECT_EQ(viewer->Label1->text(),
            QStringLiteral("The RTF Text below was copied into the clipboard. You can paste the "
                           "RTF Text with CTRL-V into any RTF Compatible Editor."));
  EXPECT_TRUE(viewer->rv->toPlainText().startsWith(QStringLiteral("Caf\u00e9 bold\nsecond")));
  data = QApplication::clipboard()->mimeData();
  EXPECT_TRUE(data->text().startsWith(QStringLiteral("Caf\u00e9 bold\r\nsecond\r\n")));
  EXPECT_EQ(data->data(QStringLiteral("text/rtf")).toStdString(),
            "{\\rtf1\\ansi Caf\\'e9 \\b bold\\b0\\par second\\par}\r\n");
  viewer->close();  // the system menu
  EXPECT_TRUE(window.tv->isEnabled());

  // A plain note that only mentions the RTF marker is shown and copied as the text it is.
  {
    ModalScript script;
    doubleClick(window, item(window, "Home", "Marked"));
    EXPECT_TRUE(script.boxes.empty());
  }
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_TRUE(viewer->Label1->text().startsWith(QStringLiteral("The Text below")));
  EXPECT_EQ(viewer->rv->toPlainText(),
            QStringLiteral("plain text that mentions {\\RTF1 in passing"));
  data = QApplication::clipboard()->mimeData();
  EXPECT_EQ(data->text(), QStringLiteral("plain text that mentions {\\RTF1 in passing\r\n"));
  EXPECT_FALSE(data->hasFormat(QStringLiteral("text/rtf")));
  viewer->close();
  click(window, item(window, "Home", "Marked"));  // a single click copies it as text too
  EXPECT_EQ(QApplication::clipboard()->mimeData()->text(),
            QStringLiteral("plain text that mentions {\\RTF1 in passing\r\n"));

  // The viewer outlives the notes window.
  windows->closeAll();
  EXPECT_EQ(windows->viewer(), viewer);
}

TEST_F(NoteViewer, PrintsWithTheMarginsAndNoPageNumber) {
  addNote(table_, note("Home", "Print me",
                       "{\\rtf1\\ansi Printed words on the page\\par And a second line\\par}"));
  Tbizfrm& window = open();
  doubleClick(window, item(window, "Home", "Print me"));
  Tbizviewfrm* viewer = windows->viewer();
  ASSERT_TRUE(viewer);

  // Cancelling the setup prints nothing; confirming it prints to the file it names.
  const std::string pdf = folder_ + "/printed.pdf";
  viewer->printer().setOutputFormat(QPrinter::PdfFormat);
  viewer->printer().setOutputFileName(QString::fromStdString(pdf));
  ModalScript script;
  script.then(on<QPrintDialog>([](QPrintDialog& d) {
    d.reject();
    return true;
  }));
  viewer->btnprint->click();
  EXPECT_FALSE(std::filesystem::exists(pdf));
  script.then(on<QPrintDialog>([](QPrintDialog& d) {
    d.accept();
    return true;
  }));
  viewer->btnprint->click();
  ASSERT_TRUE(std::filesystem::exists(pdf));

  auto text = vantor::test::runCommand("pdftotext -layout " + vantor::test::shellQuote(pdf) + " -");
  ASSERT_EQ(text.exitCode, 0) << text.output;
  EXPECT_NE(text.output.find("Printed words on the page"), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("And a second line"), std::string::npos);
  EXPECT_EQ(text.output.find(" 1\n"), std::string::npos) << "a page number: " << text.output;
  // The text starts 20 mm (about 57 points) from the left and top edges.
  auto box = vantor::test::runCommand("pdftotext -bbox " + vantor::test::shellQuote(pdf) + " -");
  const auto at = box.output.find("xMin=\"");
  ASSERT_NE(at, std::string::npos) << box.output;
  const double xMin = std::stod(box.output.substr(at + 6));
  EXPECT_NEAR(xMin, 56.7, 3.0);
  viewer->close();
}

// To a real print queue (cupsd with cups-pdf, started here), picked in the printer dialog
// with Letter paper: the note comes out on that paper as text, 20 mm from its left edge
// whatever margins the dialog held.
TEST_F(NoteViewer, PrintsToARealQueueAsText) {
  vantor::test::PrintQueue queue;  // before the viewer's printer: Qt keeps the first server
  if (!queue.unavailable().empty()) GTEST_SKIP() << "No print queue: " << queue.unavailable();
  addNote(table_, note("Home", "Print me",
                       "{\\rtf1\\ansi Printed words on the page\\par And a second line\\par}"));
  Tbizfrm& window = open();
  doubleClick(window, item(window, "Home", "Print me"));
  Tbizviewfrm* viewer = windows->viewer();
  ASSERT_TRUE(viewer);

  vantor::test::PrinterDialogUser user(QString::fromLatin1(vantor::test::PrintQueue::kName),
                                       {QPageSize::Letter, 612, 792, 5, 5, 5, 5});
  vantor::test::ModalWatcher watcher([&](QWidget* modal) { return user.answer(modal); }, 60000);
  viewer->btnprint->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return queue.printed().size() == 1; }, 180000))
      << "nothing came out of the queue; " << queue.problems();
  const std::string pdf = queue.printed().front();

  const auto info = vantor::test::runCommand("pdfinfo " + vantor::test::shellQuote(pdf));
  EXPECT_NE(info.output.find("Page size:       612 x 792 pts"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("Pages:           1\n"), std::string::npos) << info.output;
  auto text = vantor::test::runCommand("pdftotext " + vantor::test::shellQuote(pdf) + " -");
  EXPECT_NE(text.output.find("Printed words on the page"), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("And a second line"), std::string::npos) << text.output;
  auto box = vantor::test::runCommand("pdftotext -bbox " + vantor::test::shellQuote(pdf) + " -");
  const auto at = box.output.find("xMin=\"");
  ASSERT_NE(at, std::string::npos) << box.output;
  EXPECT_NEAR(std::stod(box.output.substr(at + 6)), 56.7, 3.0);
  viewer->close();
}

}  // namespace
}  // namespace vantor::notes::testing
