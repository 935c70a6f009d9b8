// The program's windows as a screen reader and a keyboard user meet them: every visible
// control has a name, and no label cuts its text off (this
// program also runs at QT_SCALE_FACTOR=2 with a large application font, see CMakeLists).

#include <gtest/gtest.h>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "browsing/browser/page_keys.h"
#include "notes/windows/notes_window.h"
#include "notes/windows/notes_windows.h"
#include "privacy/windows/startup_password_dialog.h"
#include "settings/windows/site_links_dialog.h"
#include "shell/windows/about_box.h"
#include "shell/windows/bar_texts.h"
#include "shell/windows/main_window.h"
#include "support/accessible_tree.h"
#include "support/branded_copy.h"
#include "support/label_fit.h"
#include "vault/vault_session.h"
#include "vault/windows/login_window.h"
#include "vault/windows/master_password_dialog.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// Site 1 has a text and site 2 has none, which yields the two accessible names checked in
// NamesFollowTheSettingsAndTheTooltips.
const std::string kSites =
    "Site1url=http://127.0.0.1/one\r\nSite1text=Library "
    "catalogue\r\nSite2url=http://127.0.0.1/two\r\n";

// One window of the program, built fresh for each check.
struct WindowCase {
  const char* what;
  // Receives the fresh copy and vault session that forEachWindow makes for each case; the caller
  // owns the returned window.
  std::function<std::unique_ptr<QWidget>(BrandedCopy&, vault::VaultSession&)> make;
};

// Showing Panel1 makes its buttons visible controls, so the name and label checks cover them.
std::unique_ptr<QWidget> mainWindow(BrandedCopy& copy, bool withBar) {
  copy.brand({{"branding.txt", "BookID=a11y\r\nMainTitle=Test Title\r\nVersion=Version 9.9\r\n"},
              {"siteinfo.txt", kSites},
              {"product.des", "A line of description"}});
  auto form = std::make_unique<shell::TForm1>(copy.environment());
  if (withBar) form->Panel1->show();
  return form;
}

const WindowCase kWindows[] = {
    {"main window, start page",
     [](BrandedCopy& c, vault::VaultSession&) { return mainWindow(c, false); }},
    {"main window with its bar",
     [](BrandedCopy& c, vault::VaultSession&) { return mainWindow(c, true); }},
    {"about box",
     [](BrandedCopy&, vault::VaultSession&) -> std::unique_ptr<QWidget> {
       return std::make_unique<shell::Taboutfrm>(
           shell::AboutTexts{"Title", "Sub", "1.0", "(c) Maker", "Web engine: Qt WebEngine 6.4.2"},
           QRect(0, 0, 790, 585), nullptr);
     }},
    {"site links editor",
     [](BrandedCopy& c, vault::VaultSession&) -> std::unique_ptr<QWidget> {
       // The editor is given the archive's path, so the archive is written into the copy's folder
       // before it is built.
       writeSettingsArchive(c.folder() + "/links.zip", {{"siteinfo.txt", kSites}});
       return std::make_unique<settings::Tsiteurlfrm>(c.folder() + "/links.zip",
                                                      archive::PasswordPrompt{});
     }},
    {"startup password",
     [](BrandedCopy&, vault::VaultSession&) -> std::unique_ptr<QWidget> {
       return std::make_unique<privacy::Tstartpwfrm>();
     }},
    {"login window",
     [](BrandedCopy&, vault::VaultSession& session) -> std::unique_ptr<QWidget> {
       return std::make_unique<vault::Tloginpwfrm>(
           session, vault::LoginWindowContext{"a11y", [] { return 0; }, {}});
     }},
    {"notes window",
     [](BrandedCopy& c, vault::VaultSession&) -> std::unique_ptr<QWidget> {
       // The controller outlives the window it made; the next case replaces both.
       static std::unique_ptr<notes::NotesWindows> windows;
       notes::NotesContext context;
       context.tablePath = [folder = c.folder()] { return folder + "/jotlets.dbf"; };
       // Any halt of the notes table fails the test instead of ending the run.
       context.halt = [](int code) { ADD_FAILURE() << "the notes table halted: " << code; };
       windows = std::make_unique<notes::NotesWindows>(std::move(context));
       // The window the controller creates is owned from here on by the returned pointer.
       return std::unique_ptr<QWidget>(windows->createNotesWindow());
     }},
    {"master password dialog",
     [](BrandedCopy&, vault::VaultSession& session) -> std::unique_ptr<QWidget> {
       return std::make_unique<vault::Tmasterfrm>(session, nullptr);
     }},
};

template <typename Check>
void forEachWindow(const Check& check) {
  // Each case gets its own copy and session; locals are destroyed in reverse order, so the window
  // goes before the session and the copy it may still use.
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(c.what);
    BrandedCopy copy;
    vault::VaultSession session(copy.folder());
    std::unique_ptr<QWidget> window = c.make(copy, session);
    window->show();
    // An assertion here leaves forEachWindow, skipping the remaining windows, but not the calling
    // test.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    check(*window);
  }
}

// Mean difference per colour channel of two images of one size.
double meanDifference(const QImage& a, const QImage& b) {
  // Both images are converted to one format so pixel() reads the same layout; alpha is not
  // compared, and b is read at a's size.
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  // The result runs from 0 to 255: a red difference of 3 in a single 1 × 1 pixel gives 3 / 3 =
  // 1.0.
  return sum / (3.0 * x.width() * x.height());
}

}  // namespace

// At 125 % or 150 % a picture drawn through the painter's scale takes the nearest pixel and
// comes out with doubled rows and jagged edges. Each picture must be the smooth scaling of its
// source to the screen's pixels, made once.
TEST(Accessibility, PicturesAreScaledOnceAndSmoothly) {
  BrandedCopy copy;
  auto main = mainWindow(copy, false);
  shell::Taboutfrm about(
      shell::AboutTexts{"Title", "Sub", "1.0", "(c) Maker", "Web engine: Qt WebEngine 6.4.2"},
      QRect(0, 0, 790, 585), nullptr);
  main->show();
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  for (QLabel* label : {main->findChild<QLabel*>(QStringLiteral("mainbanner")),
                        about.findChild<QLabel*>(QStringLiteral("aboutbanner"))}) {
    ASSERT_NE(label, nullptr);
    SCOPED_TRACE(label->objectName().toStdString());
    const QImage source = label->pixmap().toImage();
    ASSERT_FALSE(source.isNull());
    // The grab uses the picture's logical size, so at a device ratio of 1.25 a 300 × 60 picture
    // comes back as 375 × 75 pixels.
    const QPixmap shown = label->grab(QRect(QPoint(0, 0), source.size()));
    const qreal ratio = shown.devicePixelRatio();
    const QSize pixels(qRound(source.width() * ratio), qRound(source.height() * ratio));
    ASSERT_EQ(shown.size(), pixels) << "scale " << ratio;
    const QImage smooth = source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage nearest = source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const double drawn = meanDifference(shown.toImage(), smooth);
    // On average each channel must be within one level of the smooth scaling.
    EXPECT_LT(drawn, 1.0) << "scale " << ratio;
    // At ratio 1 both scalings equal the source, so comparing them would test nothing.
    if (ratio != 1.0) {
      // The drawn picture must sit at under a quarter of the distance between nearest-pixel and
      // smooth scaling.
      EXPECT_LT(drawn, meanDifference(nearest, smooth) / 4) << "scale " << ratio;
    }
  }
}

TEST(Accessibility, EveryVisibleControlHasAName) {
  forEachWindow([](QWidget& window) {
    // The tree dump goes with the failure so the unnamed controls can be found in it.
    const QStringList unnamed = unnamedControls(&window);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString() << "\n"
                                   << accessibleTreeDump(&window).toStdString();
  });
}

TEST(Accessibility, NamesFollowTheSettingsAndTheTooltips) {
  BrandedCopy copy;
  auto window = mainWindow(copy, true);
  auto& form = static_cast<shell::TForm1&>(*window);
  EXPECT_EQ(form.siteButton(1)->accessibleName(), QStringLiteral("Site 1: Library catalogue"));
  EXPECT_EQ(form.siteButton(2)->accessibleName(), QStringLiteral("Site 2"));
  EXPECT_EQ(form.siteButton(1)->shortcut(), QKeySequence(QStringLiteral("Alt+1")));
  // Site button 10 takes Alt+0, after Alt+1 to Alt+9.
  EXPECT_EQ(form.siteButton(10)->shortcut(), QKeySequence(QStringLiteral("Alt+0")));
  // Glyph buttons are described by their tooltip.
  QAccessibleInterface* back = QAccessible::queryAccessibleInterface(form.btnwbback);
  // The back button shows a glyph, yet its accessible name is a word.
  EXPECT_EQ(back->text(QAccessible::Name), QStringLiteral("Back"));
  EXPECT_EQ(back->text(QAccessible::Description), form.btnwbback->toolTip());
  EXPECT_EQ(form.btnwbback->focusPolicy(), Qt::NoFocus) << "bar buttons stay out of the Tab order";
  EXPECT_TRUE(form.btnstart->isDefault());
  // Screen readers look for the active window among the application's frames.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&form)->role(), QAccessible::Window);
}

// Every bar button has its own key, and no two actions share one.
TEST(Accessibility, EveryBarButtonHasItsOwnKey) {
  BrandedCopy copy;
  auto window = mainWindow(copy, true);
  // The list starts with the two keys that belong to no bar button, so a button reusing either one
  // fails.
  QStringList keys{QString::fromLatin1(shell::kLockVaultKeys),
                   QString::fromLatin1(shell::kBarFocusKeys)};
  for (QToolButton* button :
       window->findChild<QWidget*>(QStringLiteral("Panel1"))->findChildren<QToolButton*>()) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_FALSE(button->shortcut().isEmpty());
    // Keys are compared in their text form, so the same keys built two different ways still count
    // as a duplicate.
    EXPECT_FALSE(keys.contains(button->shortcut().toString()))
        << button->shortcut().toString().toStdString();
    keys << button->shortcut().toString();
  }
  // The total is two fixed keys, one per bar button text and ten more, so Panel1 must hold exactly
  // that many buttons minus two.
  EXPECT_EQ(keys.size(), static_cast<qsizetype>(shell::barButtonTexts().size()) + 10 + 2);

  // The site browsers' own keys take none of the bar's.
  QStringList pageKeys{browsing::kPrintKeys,    browsing::kFindKeys,
                       browsing::kFindNextKeys, browsing::kFindPreviousKeys,
                       browsing::kZoomOutKeys,  browsing::kZoomResetKeys};
  // kZoomInKeys is a list of several key strings, unlike the single strings above.
  for (const char* zoomIn : browsing::kZoomInKeys) pageKeys << QString::fromLatin1(zoomIn);
  for (const QString& key : pageKeys)
    EXPECT_FALSE(keys.contains(QKeySequence(key).toString())) << key.toStdString();
}

TEST(Accessibility, NoLabelIsCutOff) {
  // A large desktop font, as the desktop's settings would give the application.
  const int points = qEnvironmentVariableIntValue("VANTOR_TEST_FONT_POINTS");
  const QFont before = QApplication::font();
  if (points > 0) {
    QFont large = before;
    large.setPointSize(points);
    QApplication::setFont(large);
  }
  forEachWindow([](QWidget& window) {
    const QStringList clipped = clippedLabels(&window);
    EXPECT_TRUE(clipped.isEmpty()) << "scale " << window.devicePixelRatio() << "\n"
                                   << clipped.join(QLatin1Char('\n')).toStdString();
  });
  // This line still runs after an assertion inside forEachWindow, since that only leaves
  // forEachWindow, so later tests get the old font back.
  QApplication::setFont(before);
}
