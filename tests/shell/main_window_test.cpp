// The main window built from branded test copies, with real widgets found by object name.

#include "shell/windows/main_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <thread>

#include "settings/notes_table_path.h"
#include "support/branded_copy.h"
#include "support/modal_watcher.h"
#include "support/test_support.h"

using namespace vantor;
using namespace vantor::test;

namespace {

using Entries = ArchiveEntries;
using TestCopy = BrandedCopy;

// Branding for the first two tests. The test below expects FontColor, FontItalic and a 22-point
// size on the subtitle, while the title takes TFontSize and TFontBold and stays navy, a colour no
// key here sets.
const std::string kBranding =
    "BookID=test\r\nMainTitle=Test Title\r\nSubTitle=Sub Title\r\nVersion=Version 9.9\r\n"
    "Copyright=(c) Test "
    "Maker\r\nTFontSize=30\r\nTFontBold=YES\r\nFontColor=$FF\r\nFontItalic=YES\r\n";
// Only Site1 has a text, so btnsite1's tooltip names Alpha and btnsite2's tooltip stays empty.
const std::string kSites =
    "Site1url=http://127.0.0.1/one\r\nSite1text=Alpha\r\nSite2url=http://127.0.0.1/two\r\n";

}  // namespace

TEST(MainWindow, BrandedCopyShowsItsStartPage) {
  TestCopy copy;
  copy.brand({{"branding.txt", kBranding},
              {"siteinfo.txt", kSites},
              {"product.des", "Line one\r\nLine two"}});
  ErrorCapture errors;
  shell::TForm1 form(copy.environment());
  // The streamed message is only evaluated when the expectation fails, so front() is reached only
  // when there is a message.
  EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();

  EXPECT_EQ(form.windowTitle(), QStringLiteral("Test Title Version 9.9, (c) Test Maker"));
  auto* title = form.findChild<QLabel*>(QStringLiteral("lbltitle"));
  auto* subtitle = form.findChild<QLabel*>(QStringLiteral("lblsubtitle"));
  ASSERT_TRUE(title && subtitle);
  EXPECT_EQ(title->text(), QStringLiteral("Test Title"));
  EXPECT_EQ(title->font().pointSize(), 30);
  EXPECT_TRUE(title->font().bold());
  EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0, 0, 128));
  EXPECT_EQ(subtitle->text(), QStringLiteral("Sub Title"));
  EXPECT_EQ(subtitle->font().pointSize(), 22);
  EXPECT_FALSE(subtitle->font().bold());
  EXPECT_TRUE(subtitle->font().italic());
  EXPECT_EQ(subtitle->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblversion"))->text(),
            QStringLiteral("Version 9.9"));
  EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblcopyright"))->text(),
            QStringLiteral("(c) Test Maker"));
  // The CRLF line break in product.des shows as a single newline in the description box.
  EXPECT_EQ(form.findChild<QPlainTextEdit*>(QStringLiteral("memodesc"))->toPlainText(),
            QStringLiteral("Line one\nLine two"));

  // Before Enter is pressed, Panel1 is hidden and the stack shows the start page "st".
  EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("Panel1"))->isHidden());
  EXPECT_EQ(form.findChild<QStackedWidget*>(QStringLiteral("pages"))->currentWidget()->objectName(),
            QStringLiteral("st"));
  EXPECT_EQ(form.findChild<QToolButton*>(QStringLiteral("btnsite1"))->toolTip(),
            QStringLiteral("Click to Connect to Alpha site and browse/use the site"));
  EXPECT_TRUE(form.findChild<QToolButton*>(QStringLiteral("btnsite2"))->toolTip().isEmpty());
  EXPECT_EQ(form.geometry().topLeft(), QPoint(0, 0));

  // The appended archive was copied out beside the program, named after BookID.
  EXPECT_TRUE(fileExists(copy.folder() + "/test.zip"));
  EXPECT_EQ(form.settingsArchivePath(), copy.folder() + "/test.zip");
}

// Two copies: one with no appended archive and one whose appended archive meets an existing
// BookID.zip.
TEST(MainWindow, SettingsArchiveIsLocatedAndCopiedOutOnlyWhenMissing) {
  // No archive appended: BookID comes from siteinfo.zip, the settings from BookID.zip.
  TestCopy copy;
  copy.plainProgram();
  // siteinfo.zip supplies only the BookID; the titles and sites are read from mine.zip, which it
  // names.
  writeSettingsArchive(copy.folder() + "/siteinfo.zip", {{"branding.txt", "BookID=mine\r\n"}});
  writeSettingsArchive(
      copy.folder() + "/mine.zip",
      {{"branding.txt", "BookID=mine\r\nMainTitle=From Mine\r\n"}, {"siteinfo.txt", kSites}});
  ErrorCapture errors;
  shell::TForm1 form(copy.environment());
  EXPECT_TRUE(errors.messages.empty());
  EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lbltitle"))->text(),
            QStringLiteral("From Mine"));

  // An archive appended to the program is not copied over an existing BookID.zip.
  TestCopy branded;
  branded.brand(
      {{"branding.txt", "BookID=mine\r\nMainTitle=Appended\r\n"}, {"siteinfo.txt", kSites}});
  writeSettingsArchive(
      branded.folder() + "/mine.zip",
      {{"branding.txt", "BookID=mine\r\nMainTitle=Kept\r\n"}, {"siteinfo.txt", kSites}});
  // The bytes are taken before the form is built, so a copy-out over mine.zip would show as a
  // change.
  const std::string before = readFile(branded.folder() + "/mine.zip");
  shell::TForm1 second(branded.environment());
  // "Kept" proves the form read the existing mine.zip and not the appended archive's "Appended".
  EXPECT_EQ(second.findChild<QLabel*>(QStringLiteral("lbltitle"))->text(), QStringLiteral("Kept"));
  EXPECT_EQ(readFile(branded.folder() + "/mine.zip"), before);
}

// Each broken copy raises exactly one error holding the given text, and the form is still built,
// with an empty title.
TEST(MainWindow, StartUpErrorsAreShownAndTheWindowStillOpens) {
  struct Case {
    const char* what;
    Entries entries;
    std::string message;
  } cases[] = {
      {"siteinfo.txt missing",
       {{"branding.txt", "BookID=test\r\n"}},
       "zip: File \"siteinfo.txt\" not found - Native error: 00015"},
      {"BookID reaching outside the program folder",
       {{"branding.txt", "BookID=../evil\r\n"}, {"siteinfo.txt", kSites}},
       "BookID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestCopy copy;
    copy.brand(c.entries);
    ErrorCapture errors;
    shell::TForm1 form(copy.environment());
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_NE(errors.messages[0].find(c.message), std::string::npos) << errors.messages[0];
    EXPECT_TRUE(form.windowTitle().isEmpty());
    // Checked in both cases; it matters for "../evil", whose archive must not be written one
    // folder up.
    EXPECT_FALSE(fileExists(copy.outside() + "/evil.zip"));
  }
}

// The real program: a second copy started while the first runs ends at once with code 0.
TEST(MainWindow, SecondCopyEndsAtOnceSilently) {
  // A private runtime directory of mode 700, a home and a program folder hold the lock, settings
  // and copied program, so the run touches nothing of the user's.
  TempDir dir;
  const std::string runtime = dir.file("runtime");
  runCommand("mkdir -m 700 " + runtime + " " + dir.file("program") + " " + dir.file("home"));
  const std::string program = dir.file("program/vantor");
  ASSERT_EQ(runCommand("cp " + std::string(VANTOR_PROGRAM) + " " + program).exitCode, 0);
  writeFile(dir.file("program/hiddenpassword.pwd"), "panic\r\n");
  writeSettingsArchive(dir.file("program/siteinfo.zip"),
                       {{"branding.txt", "BookID=siteinfo\r\n"}, {"siteinfo.txt", kSites}});
  const std::string envPrefix = "env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + runtime +
                                " HOME=" + dir.file("home") +
                                " XDG_CONFIG_HOME=" + dir.file("home");

  // The child runs the program through sh with exec, and env execs it in turn, so the pid kept
  // here is the program's own and the SIGTERM below reaches it; _exit(127) covers a failed execl.
  pid_t first = ::fork();
  if (first == 0) {
    ::execl("/bin/sh", "sh", "-c",
            ("exec " + envPrefix + " " + program + " >/dev/null 2>&1").c_str(), nullptr);
    ::_exit(127);
  }
  // Wait until the first copy holds its lock.
  bool held = false;
  // Polls up to 200 times at 50 ms, about 10 seconds. The lock counts as held when a non-blocking
  // exclusive flock fails; if ours succeeds it is released at once so it never stands in the first
  // copy's way.
  for (int i = 0; i < 200 && !held; ++i) {
    int fd = ::open((runtime + "/vantor").c_str(), O_RDONLY);
    if (fd >= 0) {
      held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
      if (!held) ::flock(fd, LOCK_UN);
      ::close(fd);
    }
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(held);
  const auto start = std::chrono::steady_clock::now();
  // The second copy gets the same environment, so it meets the same lock file.
  CommandResult second = runCommand(envPrefix + " " + program);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.output, "");
  EXPECT_LT(took, std::chrono::seconds(5));
  int status = 0;
  // WNOHANG returning 0 means the first copy is still running; it is then ended and reaped so no
  // zombie is left.
  EXPECT_EQ(::waitpid(first, &status, WNOHANG), 0) << "the first copy ended";
  ::kill(first, SIGTERM);
  ::waitpid(first, &status, 0);
}

// The description gets a scroll bar when it shows more than four lines as wrapped.
TEST(MainWindow, DescriptionScrollBarFollowsTheShownLines) {
  // A 300-character word cannot fit one line, so the third case wraps into more than four shown
  // lines though it has only four line breaks.
  const std::string longLine(300, 'w');
  struct Case {
    const char* what;
    std::string description;
    Qt::ScrollBarPolicy expected;
  } cases[] = {
      {"four short lines", "one\r\ntwo\r\nthree\r\nfour\r\n", Qt::ScrollBarAlwaysOff},
      {"five lines", "one\r\ntwo\r\nthree\r\nfour\r\nfive", Qt::ScrollBarAlwaysOn},
      {"four lines, one wrapping",
       "one " + std::string(60, 'x') + " " + longLine + "\r\ntwo\r\nthree\r\nfour",
       Qt::ScrollBarAlwaysOn},
      {"the demo copy's four lines",
       readFile(std::string(VANTOR_SOURCE_DIR) + "/assets/demo-brand/product.des"),
       Qt::ScrollBarAlwaysOff},
  };
  // The first case's trailing CRLF does not count as a fifth line: four lines keep the scroll bar
  // off.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestCopy copy;
    copy.brand({{"branding.txt", "BookID=t\r\n"},
                {"siteinfo.txt", kSites},
                {"product.des", c.description}});
    shell::TForm1 form(copy.environment());
    EXPECT_EQ(
        form.findChild<QPlainTextEdit*>(QStringLiteral("memodesc"))->verticalScrollBarPolicy(),
        c.expected);
  }
}

// The layout rule: the bar's bottom group sits on the bar's bottom edge, each button
// overlapping the one below by two pixels; the start page's controls are centred.
TEST(MainWindow, LayoutFollowsTheWindowSize) {
  // A title of 120 W's is wider than the start page, for the overhang check below.
  TestCopy copy;
  copy.brand({{"branding.txt", "BookID=t\r\nMainTitle=" + std::string(120, 'W') + "\r\n"},
              {"siteinfo.txt", kSites}});
  shell::TForm1 form(copy.environment());
  // At 790 by 585 the bottom group's tops rise from 566 for btnexit to 479 for btnnotes, in steps
  // of 16 to 18 pixels.
  form.resize(790, 585);
  struct Case {
    const char* button;
    int top;
  } cases[] = {{"btnexit", 566}, {"btnabout", 550},  {"btnmax", 533},
               {"btnmove", 515}, {"btncamera", 497}, {"btnnotes", 479}};
  for (const auto& c : cases)
    EXPECT_EQ(form.findChild<QToolButton*>(QString::fromLatin1(c.button))->y(), c.top) << c.button;

  // A title wider than the page overhangs both edges equally.
  auto* title = form.findChild<QLabel*>(QStringLiteral("lbltitle"));
  const int pageWidth = form.findChild<QWidget*>(QStringLiteral("st"))->width();
  ASSERT_GT(title->width(), pageWidth);
  EXPECT_LT(title->x(), 0);
  // The left overhang is -x and the right is x + width - pageWidth; with x -50, width 900 and page
  // 800 both are 50. One pixel of difference is allowed for odd widths.
  EXPECT_LE(std::abs(-title->x() - (title->x() + title->width() - pageWidth)), 1);
  auto* banner = form.findChild<QLabel*>(QStringLiteral("mainbanner"));
  // The banner's top sits 68 pixels, 60 plus 8, above the start page's bottom.
  EXPECT_EQ(banner->y(), form.findChild<QWidget*>(QStringLiteral("st"))->height() - 60 - 8);
}

// Maximise fills the work area; restore always goes back to the start-up place and size;
// hiding and coming back keeps the maximised state.
TEST(MainWindow, MaximiseRestoreAndComeBack) {
  TestCopy copy;
  copy.brand({{"branding.txt", "BookID=t\r\n"}, {"siteinfo.txt", kSites}});
  shell::TForm1 form(copy.environment());
  form.show();
  // The start-up geometry is taken after show. The move to 40,30 then proves that restore returns
  // to this start place and not to the last one.
  const QRect start = form.geometry();
  const QRect workArea = form.screen()->availableGeometry();
  form.move(40, 30);
  auto* max = form.findChild<QToolButton*>(QStringLiteral("btnmax"));
  max->click();
  EXPECT_TRUE(form.programMaximized());
  EXPECT_EQ(form.geometry(), workArea);
  max->click();
  EXPECT_FALSE(form.programMaximized());
  EXPECT_EQ(form.geometry(), start);

  // Maximised again before minimising; minimise may either hide the window or minimise it, and
  // both are accepted.
  max->click();
  form.findChild<QToolButton*>(QStringLiteral("btnmin"))->click();
  EXPECT_TRUE(!form.isVisible() || form.isMinimized());
  // The tray icon's click brings the window back with its maximised state and work-area geometry.
  form.CoolTrayIcon1Click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.programMaximized());
  EXPECT_EQ(form.geometry(), workArea);
}

TEST(MainWindow, NotesButtonRunsTheNotesWindowOverTheMainWindow) {
  TestCopy copy;
  copy.brand({{"branding.txt", kBranding}, {"siteinfo.txt", kSites}});
  shell::TForm1 form(copy.environment());
  form.show();
  QString seenTitle;
  QWidget* seenParent = nullptr;
  // The watcher acts inside the notes window's own modal loop, so by the time click() returns the
  // title and parent have been recorded; returning true closes the window.
  ModalWatcher watcher([&](QWidget* modal) {
    seenTitle = modal->windowTitle();
    seenParent = modal->parentWidget();
    return true;  // closed by the watcher, as by its close button
  });
  form.findChild<QToolButton*>(QStringLiteral("btnnotes"))->click();
  EXPECT_EQ(seenTitle, QStringLiteral("Jotlets Database"));
  EXPECT_EQ(seenParent, &form);
  // The notes table of this copy was made where the program keeps it, and the window is gone.
  const auto env = copy.environment();
  // The notes table path is worked out from this copy's app-data folder and program path, the same
  // inputs the program uses.
  EXPECT_TRUE(fileExists(settings::notesTablePath(env.appDataFolder, env.executablePath)));
  EXPECT_FALSE(form.findChild<QDialog*>(QStringLiteral("Tbizfrm")));
}
