// The about box with real widgets found by object name: its texts for a branded copy, its
// place over the main window, its two links and its close button.

#include "shell/windows/about_box.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "shell/windows/main_window.h"
#include "support/branded_copy.h"

// The window library's pictures live in a static library: register them for the tests that
// build an about box without a main window.
static void initShellAssets() { Q_INIT_RESOURCE(shell_assets); }

using namespace vantor;
using namespace vantor::test;

namespace {

// Returns a placeholder naming the missing label instead of dereferencing null, so a renamed or
// absent label shows up as a readable mismatch in the comparison that uses it.
QString labelText(const QWidget& box, const char* name) {
  auto* label = box.findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

}  // namespace

// btnaboutClick runs the box modally and returns only after it closes, so every check is queued on
// a zero-delay timer that fires inside that modal loop; the opener lambda records the addresses
// instead of opening them.
TEST(AboutBox, OpensModallyOverTheMainWindowWithTheBrandedTexts) {
  BrandedCopy copy;
  copy.brand(
      {{"branding.txt",
        "BookID=about\r\nMainTitle=Caf\xE9 Reader\r\nSubTitle=Books and more\r\nVersion=2.5\r\n"
        "Copyright=(c) Lantern Club\r\n"},
       {"siteinfo.txt", "Site1url=http://127.0.0.1/one\r\n"}});
  ErrorCapture errors;
  shell::TForm1 form(copy.environment());
  // gtest streams the message only when the assertion fails, so front() is reached only when the
  // list is not empty.
  ASSERT_TRUE(errors.messages.empty()) << errors.messages.front();
  // This geometry feeds the centring check below: x = 100 + (790 - 335) / 2 = 327.
  form.setGeometry(100, 50, 790, 585);
  std::vector<QString> opened;

  bool inspected = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<shell::Taboutfrm*>(QApplication::activeModalWidget());
    // Rejecting every open dialog lets btnaboutClick return, so a missing box fails the test
    // instead of hanging it.
    if (!box) {
      ADD_FAILURE() << "no modal about box";
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
      return;
    }
    // The flag is checked after btnaboutClick returns, which proves the timer ran while the box
    // was open.
    inspected = true;
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(labelText(*box, "lbltitle"), QStringLiteral("Caf\u00e9 Reader"));
    EXPECT_EQ(labelText(*box, "lblsubtitle"), QStringLiteral("Books and more"));
    EXPECT_EQ(labelText(*box, "lblversion"), QStringLiteral("Version 2.5"));
    EXPECT_EQ(labelText(*box, "lblcopyright"), QStringLiteral("(c) Lantern Club"));
    // The engine's versions under the banner; the box grows by their lines, the close
    // button goes below them.
    auto* engine = box->findChild<QLabel*>(QStringLiteral("lblengine"));
    auto* close = box->findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
    ASSERT_TRUE(engine && close);
    EXPECT_TRUE(engine->text().startsWith(QStringLiteral("Web engine: Qt WebEngine ")))
        << engine->text().toStdString();
    EXPECT_TRUE(engine->text().contains(QStringLiteral("security patch level Chromium ")));
    // heightForWidth gives the height the wrapped text needs at the label's width, so a shorter
    // label would clip its last line.
    EXPECT_GE(engine->height(), engine->heightForWidth(engine->width())) << "no line cut off";
    EXPECT_GT(close->y(), engine->geometry().bottom());
    // 247 is the close button's base y: a button moved down to y 275 by the engine's lines gives a
    // height of 280 + 28 = 308, with the width fixed at 335.
    EXPECT_EQ(box->size(), QSize(335, 280 + close->y() - 247))
        << "grown by the engine's lines only";
    // With a height of 280, y = 50 + (585 - 280) / 2 = 202.
    EXPECT_EQ(box->pos(), QPoint(100 + (790 - 335) / 2, 50 + (585 - box->height()) / 2));
    EXPECT_EQ(box->minimumSize(), box->maximumSize()) << "the box can't be resized";
    EXPECT_TRUE(box->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(box->windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    // Label2 and the banner are the two links; they are clicked in this order, so the first
    // address recorded comes from Label2 and the second from the banner.
    QTest::mouseClick(box->findChild<QLabel*>(QStringLiteral("Label2")), Qt::LeftButton);
    QTest::mouseClick(box->findChild<QLabel*>(QStringLiteral("aboutbanner")), Qt::LeftButton);
    EXPECT_TRUE(box->isVisible()) << "the links leave the box open";
    QTest::mouseClick(box->findChild<QToolButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
  });
  // The form's branding supplies the texts checked above, and the lambda collects each address a
  // link asks to open.
  shell::Taboutfrm::btnaboutClick(&form, form.branding(),
                                  [&](const QString& address) { opened.push_back(address); });

  EXPECT_TRUE(inspected);
  EXPECT_EQ(opened, (std::vector<QString>{QStringLiteral("https://www.vantorsoft.example/"),
                                          QStringLiteral("https://shop.vantorsoft.example/")}));
  // Finding no child after the modal call returns shows the box was destroyed, not just hidden.
  EXPECT_TRUE(form.findChildren<shell::Taboutfrm*>().isEmpty())
      << "the box is destroyed once closed";
}

// With empty texts the box is 335 × 280: for 790 × 585, (790 - 335) / 2 = 227 and (585 - 280) / 2
// = 152; for 1030 × 701, 347 and 210.
TEST(AboutBox, CentresWithIntegerDivisionAlsoOverASmallerWindow) {
  const struct {
    QRect mainWindow;
    QPoint expected;
  } cases[] = {
      {QRect(0, 0, 790, 585), QPoint(227, 152)},
      {QRect(-40, 30, 1030, 701), QPoint(-40 + 347, 30 + 210)},
      // Negative odd differences truncate towards zero: -235 / 2 = -117, -199 / 2 = -99.
      {QRect(10, 20, 100, 81), QPoint(10 - 117, 20 - 99)},
  };
  initShellAssets();
  for (const auto& c : cases) {
    SCOPED_TRACE(QDebug::toString(c.mainWindow).toStdString());
    // The position is set in the constructor, so the box is never shown here.
    shell::Taboutfrm box({}, c.mainWindow, nullptr);
    EXPECT_EQ(box.pos(), c.expected);
  }
}

TEST(AboutBox, CreditsEndWhereTheLinkToTheMakersToolBegins) {
  initShellAssets();
  // The engine text is left empty, so no engine line is added under the banner.
  shell::Taboutfrm box({"T", "S", "1.0", "C", ""}, QRect(0, 0, 790, 585), nullptr);
  box.show();
  auto* credits = box.findChild<QLabel*>(QStringLiteral("Label1"));
  auto* link = box.findChild<QLabel*>(QStringLiteral("Label2"));
  auto* banner = box.findChild<QLabel*>(QStringLiteral("aboutbanner"));
  ASSERT_TRUE(credits && link && banner);

  const QStringList lines = credits->text().split(QLatin1Char('\n'));
  // Exactly three lines, the third naming C++ and Qt.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[2].contains(QStringLiteral("C++")) && lines[2].contains(QStringLiteral("Qt")));
  EXPECT_TRUE(credits->alignment() & Qt::AlignHCenter);

  // Both labels centre their text: the first line's right end must stay left of the link.
  const int lineWidth = credits->fontMetrics().horizontalAdvance(lines[0]);
  // For centred text the right end is x + (width + textWidth) / 2, e.g. x 10, width 200, text 120
  // gives 170.
  const int lineEnd = credits->x() + (credits->width() + lineWidth) / 2;
  // The link's text starts at x + (width - textWidth) / 2 for the same reason.
  const int linkStart =
      link->x() + (link->width() - link->fontMetrics().horizontalAdvance(link->text())) / 2;
  EXPECT_LT(lineEnd + 2, linkStart) << "credits overlap the link";
  EXPECT_EQ(link->y(), credits->y());
  EXPECT_LE(link->geometry().right(), box.width());
  EXPECT_TRUE(link->font().underline());
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);

  // The built-in banner fills its place.
  EXPECT_EQ(banner->pixmap().size(), QSize(300, 60));
  EXPECT_EQ(banner->cursor().shape(), Qt::PointingHandCursor);
}
