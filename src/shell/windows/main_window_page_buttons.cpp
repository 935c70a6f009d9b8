// The main window's page buttons and navigation buttons, and the site pages they drive.

#include <QDialog>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include "browsing/windows/site_notifications.h"
#include "browsing/windows/site_pages.h"
#include "privacy/windows/panic_guard.h"
#include "shell/windows/bar_texts.h"
#include "shell/windows/main_window.h"
#include "vault/windows/vault_buttons.h"

namespace vantor::shell {

void TForm1::buildBrowsers() {
  browsing::SitePagesControls controls;
  controls.pages = pages;
  controls.s = s;
  controls.pf = pf;
  controls.pc = pc;
  controls.pstartbutton = pstartbutton;
  controls.phidden = phidden;
  controls.btnwbback = btnwbback;
  controls.btnwbfor = btnwbfor;
  sitePages_ = std::make_unique<browsing::SitePages>(
      controls,
      browsing::SitePagesContext{BrandingSettings, BookID, env_.executablePath, env_.programFolder,
                                 env_.appDataFolder, env_.openOutside, env_.cacheFolder,
                                 [this] { return panicGuard_ && panicGuard_->PanicActive(); }});
  // A click on a site's notification brings the window forward with that site.
  connect(&sitePages_->notifications(), &browsing::SiteNotifications::siteWanted, this,
          [this](int site) {
            CoolTrayIcon1Click();
            if (site >= 0 && !Panel1->isHidden()) btnsitesclicked(siteButton(site + 1));
          });
  connect(sitePages_.get(), &browsing::SitePages::siteShown, vaultButtons_.get(),
          &vault::VaultButtons::followSite);
  // A full-screen page covers the bar, and a page's dialog takes the keys from the window:
  // the panic and exit keys still work there. Exit leaves the full screen or dismisses the
  // dialog first, and closes the window once back in its own loop.
  const auto addKeysAbove = [this](QWidget* window, const QString& prefix) {
    for (const BarButtonText& text : barButtonTexts()) {
      const bool panic = qstrcmp(text.objectName, "btnpanic") == 0;
      if (!panic && qstrcmp(text.objectName, "btnexit") != 0) continue;
      auto* key = new QShortcut(QKeySequence(QString::fromLatin1(text.keys)), window);
      key->setObjectName(prefix + (panic ? QStringLiteral("panickey") : QStringLiteral("exitkey")));
      if (panic) {
        connect(key, &QShortcut::activated, this, &TForm1::btnpanicClick);
        continue;
      }
      connect(key, &QShortcut::activated, this, [this, window = QPointer<QWidget>(window)] {
        sitePages_->leaveFullScreen();
        if (auto* dialog = qobject_cast<QDialog*>(window.data())) dialog->reject();
        QTimer::singleShot(0, this, &QWidget::close);
      });
    }
  };
  connect(sitePages_.get(), &browsing::SitePages::fullScreenShown, this,
          [addKeysAbove](QWidget* window) { addKeysAbove(window, QStringLiteral("fullscreen")); });
  connect(sitePages_.get(), &browsing::SitePages::pageDialogShown, this,
          [addKeysAbove](QWidget* dialog) { addKeysAbove(dialog, QStringLiteral("pagedialog")); });
  for (int i = 0; i < settings::kSiteCount; ++i)
    connect(siteButton(i + 1), &QToolButton::clicked, this,
            [this, i] { btnsitesclicked(siteButton(i + 1)); });
  connect(btnfree, &QToolButton::clicked, this, &TForm1::btnfreeClick);
  connect(btncamera, &QToolButton::clicked, this, &TForm1::btncameraClick);
  connect(btnwbback, &QToolButton::clicked, this, &TForm1::btnwbbackClick);
  connect(btnwbfor, &QToolButton::clicked, this, &TForm1::btnwbforClick);
  connect(btnwbrefresh, &QToolButton::clicked, this, &TForm1::btnwbrefreshClick);
  connect(btnwbstop, &QToolButton::clicked, this, &TForm1::btnwbstopClick);
}

// A site button (or, with none, the start button's page).
void TForm1::btnsitesclicked(QToolButton* button) {
  if (!button) {
    sitePages_->showStartButtonPage();
    return;
  }
  sitePages_->showSite(button->property("tag").toInt());
}

// The free-software and video pages have no logins: the vault's windows close first.
void TForm1::btnfreeClick() {
  vaultButtons_->leaveSitePages();
  sitePages_->showFreePage();
}

void TForm1::btncameraClick() {
  vaultButtons_->leaveSitePages();
  sitePages_->showVideoPage();
}

void TForm1::btnwbbackClick() { sitePages_->back(); }
void TForm1::btnwbforClick() { sitePages_->forward(); }
void TForm1::btnwbrefreshClick() { sitePages_->refresh(); }
void TForm1::btnwbstopClick() { sitePages_->stop(); }

}  // namespace vantor::shell
