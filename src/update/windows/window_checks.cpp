/*
 * Connects the update checks to the program's Qt windows. The start button's test passes
 * ServerOnlineWithin the input-dropping wait and the hourglass switch. The exit check gets
 * FormExitCheckWindows, through which runExitCheck shows progress, messages and the news page.
 * Both reach the network through windowNetworkAccess, so a test's replacement applies to both.
 */
#include "update/windows/window_checks.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "ui/ansi_text.h"
#include "ui/error_report.h"
#include "update/exit_check.h"
#include "update/server_online.h"
#include "update/windows/exit_progress_window.h"
#include "update/windows/input_free_wait.h"
#include "update/windows/news_window.h"
#include "update/windows/window_network.h"

namespace vantor::update {
namespace {

// Qt keeps override cursors on a stack, so each call with true needs exactly one call with false
// to bring the normal cursor back.
void showBusyCursor(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

// The check's windows: the progress window over the (hidden) main window, the message, and
// the news window on the live page.
class FormExitCheckWindows final : public ExitCheckWindows {
 public:
  FormExitCheckWindows(QWidget& mainWindow, std::function<browsing::WebProfile*()> profile)
      : main_(mainWindow), profile_(std::move(profile)) {}
  ~FormExitCheckWindows() override {
    closeProgress();
    setBusyCursor(false);
  }
  FormExitCheckWindows(const FormExitCheckWindows&) = delete;
  FormExitCheckWindows& operator=(const FormExitCheckWindows&) = delete;

  // The flag keeps that stack balanced: the calls true, true, false would otherwise push two
  // hourglasses and pop one, leaving the hourglass showing.
  void setBusyCursor(bool busy) override {
    if (busy == busy_) return;
    busy_ = busy;
    showBusyCursor(busy);
  }

  // Any earlier progress window goes first, so only one exists; the repaint and the message pass
  // get it drawn before the check blocks.
  void showProgress() override {
    closeProgress();
    progress_ = new Tmyexitupfrm;
    progress_->FormCreate(main_.frameGeometry());
    progress_->show();
    progress_->repaint();
    letMessagesRun();
  }

  void letMessagesRun() override { QCoreApplication::processEvents(); }

  // The window has no parent, so it is deleted here; the QPointer turns null once the window is
  // gone, which makes a second call do nothing.
  void closeProgress() override { delete progress_.data(); }

  void showNoChanges() override {
    QMessageBox::information(nullptr, QStringLiteral("Information"),
                             QString::fromLatin1(kNoChangesMessage));
  }

  void showNews(const std::string& url) override {
    main_.hide();
    letMessagesRun();
    Texitupwebfrm news(ui::fromAnsi(url), profile_);
    news.exec();
  }

 private:
  QWidget& main_;
  std::function<browsing::WebProfile*()> profile_;
  QPointer<Tmyexitupfrm> progress_;
  bool busy_ = false;
};

}  // namespace

bool startButtonOnline(const std::string& url) {
  return ServerOnlineWithin(url, windowNetworkAccess(), kServerOnlineLimit, waitIgnoringInput,
                            showBusyCursor);
}

void runExitCheckWindows(QWidget& mainWindow, const std::string& exitupUrl,
                         const std::string& appDataFolder,
                         std::function<browsing::WebProfile*()> profile) {
  // With no URL nothing is hidden or shown and the check does not run.
  if (exitupUrl.empty()) return;
  try {
    mainWindow.hide();
    QCoreApplication::processEvents();
    ExitCheckFiles files = exitCheckFiles();
    // The default stored-length path is replaced only when a folder is given, e.g. "C:/data" gives
    // "C:/data/" followed by kStoredLengthFileName.
    if (!appDataFolder.empty()) files.storedLength = appDataFolder + "/" + kStoredLengthFileName;
    // Built after the hide. If the check throws, its destructor runs during unwinding, so the
    // progress window is gone and the cursor is restored before the error is shown.
    FormExitCheckWindows windows(mainWindow, std::move(profile));
    runExitCheck(exitupUrl, files, windowNetworkAccess(), windows);
  } catch (const std::exception& e) {
    ui::reportError(ui::fromAnsi(e.what()));
  }
}

}  // namespace vantor::update
