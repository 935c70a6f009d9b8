// The main window's two network checks: the reachability test of the start button and the
// exit-time check for updates and news, with the windows that check shows.

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "browsing/browser_profile.h"
#include "browsing/site_pages.h"
#include "shell/main_window.h"
#include "ui/ansi_text.h"
#include "ui/error_report.h"
#include "update/exit_check.h"
#include "update/exit_progress_window.h"
#include "update/news_window.h"
#include "update/window_network.h"

namespace vantor::shell {
namespace {

void showBusyCursor(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

// The check's windows: the progress window over the (hidden) main window, the message, and
// the news window on the live page.
class FormExitCheckWindows final : public update::ExitCheckWindows {
 public:
  FormExitCheckWindows(QWidget& mainWindow, std::function<QWebEngineProfile*()> profile)
      : main_(mainWindow), profile_(std::move(profile)) {}
  ~FormExitCheckWindows() override {
    closeProgress();
    setBusyCursor(false);
  }
  FormExitCheckWindows(const FormExitCheckWindows&) = delete;
  FormExitCheckWindows& operator=(const FormExitCheckWindows&) = delete;

  void setBusyCursor(bool busy) override {
    if (busy == busy_) return;
    busy_ = busy;
    showBusyCursor(busy);
  }

  void showProgress() override {
    closeProgress();
    progress_ = new update::Tmyexitupfrm;
    progress_->FormCreate(main_.frameGeometry());
    progress_->show();
    progress_->repaint();
    letMessagesRun();
  }

  void letMessagesRun() override { QCoreApplication::processEvents(); }

  void closeProgress() override { delete progress_.data(); }

  void showNoChanges() override {
    QMessageBox::information(nullptr, QStringLiteral("Information"),
                             QString::fromLatin1(update::kNoChangesMessage));
  }

  void showNews(const std::string& url) override {
    main_.hide();
    letMessagesRun();
    update::Texitupwebfrm news(ui::fromAnsi(url), profile_);
    news.exec();
  }

 private:
  QWidget& main_;
  std::function<QWebEngineProfile*()> profile_;
  QPointer<update::Tmyexitupfrm> progress_;
  bool busy_ = false;
};

}  // namespace

// True when the page at `url` can be fetched and doesn't look like a not-found page. The
// hourglass shows while the test runs and goes on every way out, errors included.
bool TForm1::ServerOnline(const std::string& url) {
  return update::ServerOnline(url, update::windowNetworkAccess(), showBusyCursor);
}

// The exit-time check. The main window goes out of sight first; the check may then show its
// progress window, the message that nothing changed, or the news window. An error ends the
// check and is shown; the program still goes on closing.
void TForm1::DoExitup() {
  if (BrandingSettings.ExitupURL.empty()) return;
  try {
    hide();
    QCoreApplication::processEvents();
    update::ExitCheckFiles files = update::exitCheckFiles();
    if (!env_.appDataFolder.empty())
      files.storedLength = env_.appDataFolder + "/" + update::kStoredLengthFileName;
    FormExitCheckWindows windows(*this, [this] { return sitePages().webProfile().get(); });
    update::runExitCheck(BrandingSettings.ExitupURL, files, update::windowNetworkAccess(), windows);
  } catch (const std::exception& e) {
    ui::reportError(ui::fromAnsi(e.what()));
  }
}

}  // namespace vantor::shell
