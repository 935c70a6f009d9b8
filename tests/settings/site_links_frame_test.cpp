// The site links editor under a real window manager, which frames the dialog only once it
// is shown: the dialog, frame included, must still sit in the work area's bottom-right
// corner. Run through tests/support/with-window-manager.sh; offscreen there is no frame and
// the test is skipped.

#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "settings/windows/site_links_dialog.h"
#include "support/branded_copy.h"

using namespace vantor;
using namespace vantor::test;

TEST(SiteLinksFrame, DialogWithItsFrameSitsInTheWorkAreasCorner) {
  TempDir dir;
  writeSettingsArchive(dir.file("demo.zip"), {{"siteinfo.txt", "Site1url=http://127.0.0.1/\r\n"}});
  settings::Tsiteurlfrm dialog(dir.file("demo.zip"), {});
  dialog.show();
  const bool framed = QTest::qWaitFor(
      [&] { return dialog.frameGeometry().height() > dialog.geometry().height(); }, 10000);
  if (!framed) {
    // The wrapper says a window manager runs: then a missing frame is a failure.
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("VANTOR_WINDOW_MANAGER")) << "the dialog got no frame";
    GTEST_SKIP() << "no window manager frames the dialog here";
  }
  // Placed again once the frame is known; give the window manager the move.
  const QRect work = dialog.screen()->availableGeometry();
  const auto inCorner = [&] {
    const QRect frame = dialog.frameGeometry();
    return frame.right() == work.right() - 2 && frame.bottom() == work.bottom() - 8;
  };
  (void)QTest::qWaitFor(inCorner, 3000);  // the checks below say what is wrong
  const QRect frame = dialog.frameGeometry();
  EXPECT_EQ(frame.right(), work.right() - 2) << "frame right edge";
  EXPECT_EQ(frame.bottom(), work.bottom() - 8) << "frame bottom edge, under Apply and Close";
  EXPECT_TRUE(work.contains(dialog.mapToGlobal(dialog.SpeedButton2->geometry().bottomRight())));
  EXPECT_TRUE(work.contains(frame));
}
