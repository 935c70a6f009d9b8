// The tray icon and start-up, with a real tray (run through
// tests/support/with-window-manager.sh; where there is no tray the test is skipped): while
// the startup password is asked nothing but the prompt is on screen, and the tray icon comes
// only once the password was given.

#include <gtest/gtest.h>
#include <QApplication>
#include <QSystemTrayIcon>
#include <QTest>

#include "privacy/modal_answers.h"
#include "shell/windows/main_window.h"
#include "support/branded_copy.h"

using namespace vantor;
using namespace vantor::test;

namespace {

bool trayIconShown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    for (auto* icon : w->findChildren<QSystemTrayIcon*>())
      if (icon->isVisible()) return true;
  return false;
}

QStringList shownBesides(QWidget* modal) {
  QStringList shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != modal && w->isVisible())
      shown << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
                   w->windowTitle();
  return shown;
}

}  // namespace

TEST(TrayAtStartUp, TrayIconComesOnlyAfterTheStartupPassword) {
  // Under the window manager the tray comes up beside it; it may take its selection a moment
  // after its window shows.
  if (!qEnvironmentVariableIsEmpty("VANTOR_WINDOW_MANAGER"))
    QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 15000);
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("VANTOR_WINDOW_MANAGER")) << "the tray is missing";
    GTEST_SKIP() << "no system tray here";
  }
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "Cancel" : "right password");
    BrandedCopy copy;
    copy.brand({{"branding.txt", "BookID=tray\r\nStartUpPassword=s3cret\r\n"},
                {"siteinfo.txt", "Site1url=http://127.0.0.1/one\r\n"}});
    bool trayDuringPrompt = true;
    QStringList shownDuringPrompt;
    ModalAnswers answers;
    answers.then([&](QWidget* modal) {
      trayDuringPrompt = trayIconShown();
      shownDuringPrompt = shownBesides(modal);
      return cancel ? ModalAnswers::click("SpeedButton2")(modal)
                    : ModalAnswers::typeAndClick(QStringLiteral("s3cret"), "SpeedButton1")(modal);
    });
    shell::TForm1 form(copy.environment());
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_FALSE(trayDuringPrompt);
    EXPECT_TRUE(shownDuringPrompt.isEmpty())
        << shownDuringPrompt.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(form.StartupRefused(), cancel);
    EXPECT_EQ(trayIconShown(), !cancel);
    if (!cancel) {
      ASSERT_TRUE(form.CoolTrayIcon1);
      EXPECT_EQ(form.CoolTrayIcon1->toolTip(), QStringLiteral("Vantor"));
    }
  }
}
