// The notes windows under a real window manager (run through
// tests/support/with-window-manager.sh; elsewhere the tests are skipped): minimising one never
// takes the main window away, and none can be resized or maximised.

#include <QProcess>
#include <QScreen>
#include <QToolButton>

#include "notes/windows/note_editor.h"
#include "notes_window_util.h"

namespace vantor::notes::testing {
namespace {

class NotesUnderWindowManager : public NotesFolder {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("VANTOR_WINDOW_MANAGER"))
      GTEST_SKIP() << "needs a window manager (tests/support/with-window-manager.sh)";
    NotesFolder::SetUp();
    addNote(table_, note("Home", "Plan", "1"));
    // Like the program's main window with a tray: no frame, no taskbar entry.
    mainWindow_.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool);
    mainWindow_.setGeometry(QApplication::primaryScreen()->availableGeometry());
    auto* area = new QWidget(&mainWindow_);
    area->setGeometry(0, 0, mainWindow_.width() - 40, mainWindow_.height());
    mainWindow_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow_));
    NotesContext context;
    context.tablePath = [this] { return table_; };
    context.owner = &mainWindow_;
    context.siteArea = area;
    windows_ = std::make_unique<NotesWindows>(std::move(context));
  }
  void TearDown() override {
    if (IsSkipped()) return;
    windows_.reset();
    NotesFolder::TearDown();
  }

  // A property of a top-level window as the window manager and xprop see it.
  static QString property(const QWidget* window, const char* name) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                          QString::fromLatin1(name)});
    xprop.waitForFinished();
    return QString::fromLocal8Bit(xprop.readAllStandardOutput());
  }
  static bool iconic(const QWidget* window) {
    return property(window, "WM_STATE").contains(QStringLiteral("Iconic"));
  }

  // Minimises `dialog` through the window manager, then expects it and every window it stands
  // over back on screen.
  void expectMinimisingIsUndone(QWidget* dialog) {
    bool minimised = false;
    Watch watch(dialog, [&] { minimised = minimised || dialog->isMinimized(); });
    dialog->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return minimised; }, 5000)) << "never minimised";
    std::vector<QWidget*> chain;
    for (QWidget* w = dialog; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
      chain.push_back(w);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (QWidget* w : chain)
            if (w->isMinimized() || iconic(w)) return false;
          return true;
        },
        5000));
    for (QWidget* w : chain) {
      EXPECT_FALSE(iconic(w)) << w->metaObject()->className();
      EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();
    }
  }

  static void expectNoResizeOrMaximise(const QWidget* dialog) {
    // The window manager sets the property once it manages the window, later on a busy machine.
    QString actions;
    (void)QTest::qWaitFor(
        [&] {
          actions = property(dialog, "_NET_WM_ALLOWED_ACTIONS");
          return actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE"));
        },
        5000);
    EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE"))) << actions.toStdString();
    for (const char* action :
         {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
      EXPECT_FALSE(actions.contains(QString::fromLatin1(action)))
          << dialog->metaObject()->className() << " offers " << action;
  }

  // Calls `changed` on every window-state change of `window`.
  class Watch : public QObject {
   public:
    Watch(QWidget* window, std::function<void()> changed) : changed_(std::move(changed)) {
      window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::WindowStateChange) changed_();
      return false;
    }

   private:
    std::function<void()> changed_;
  };

  QWidget mainWindow_;
  std::unique_ptr<NotesWindows> windows_;
};

TEST_F(NotesUnderWindowManager, NotesWindowComesBackWithTheMainWindowAndCannotBeMaximised) {
  Tbizfrm* window = windows_->createNotesWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  expectNoResizeOrMaximise(window);
  expectMinimisingIsUndone(window);
  window->close();
}

TEST_F(NotesUnderWindowManager, EditorOverTheNotesWindowComesBackWithBoth) {
  Tbizfrm* window = windows_->createNotesWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  bool checked = false;
  ModalScript script;
  script.then(on<Tbizaddfrm>([&](Tbizaddfrm& editor) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
    expectNoResizeOrMaximise(&editor);
    expectMinimisingIsUndone(&editor);
    checked = true;
    editor.reject();
    return true;
  }));
  window->btnadd->click();
  EXPECT_TRUE(checked);
  window->close();
}

}  // namespace
}  // namespace vantor::notes::testing
