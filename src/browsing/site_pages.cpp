// The main window's browsing: the thirteen browsers on their pages, the page buttons, the
// navigation buttons, and the navigation policy applied to every load.

#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "browsing/browser_profile.h"
#include "browsing/embedded_browser.h"
#include "browsing/hidden_pages.h"
#include "browsing/navigation_policy.h"
#include "shell/main_window.h"
#include "ui/ansi_text.h"
#include "vault/login_window.h"

namespace vantor::shell {
namespace {

// The content fills the whole page, with no margin.
void fillPage(QWidget* page, QWidget* content) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content);
}

// The engine reports addresses encoded (punycode hosts, escaped bytes): plain ASCII, which the
// ANSI code page holds as it is.
std::string addressText(const QString& address) { return address.toStdString(); }

}  // namespace

QString TForm1::webProfileFolder() const {
  // The executable's file name is its last '/' part: a path ending in "/reader" and book "A1" give
  // "<appData>/reader-A1-web".
  const QString program = QString::fromStdString(env_.executablePath).section(QLatin1Char('/'), -1);
  return QString::fromStdString(env_.appDataFolder) + QLatin1Char('/') + program + QLatin1Char('-') +
         ui::fromAnsi(BookID) + QStringLiteral("-web");
}

void TForm1::buildBrowsers() {
  // Each browser gets a callback rather than the profile itself, so the profile is asked for only
  // when a browser needs it.
  webProfile_ = std::make_unique<browsing::BrowserProfile>([this] { return webProfileFolder(); });
  auto profile = [this] { return webProfile_->get(); };
  auto make = [&](const QString& name, QWidget* page) {
    auto* browser = new browsing::EmbeddedBrowser(name, profile);
    fillPage(page, browser);
    connect(browser, &browsing::EmbeddedBrowser::commandStateChange, this, &TForm1::wbCommandStateChange);
    return browser;
  };
  for (int i = 0; i < settings::kSiteCount; ++i) {
    // Names number the browsers from 1 (wbsite1, siteButton(1)), while the slots and the tag
    // property use the 0-based index.
    auto* browser = make(QStringLiteral("wbsite%1").arg(i + 1), s[static_cast<std::size_t>(i)]);
    browser->setProperty("tag", i);
    wbsite[static_cast<std::size_t>(i)] = browser;
    connect(browser, &browsing::EmbeddedBrowser::beforeNavigate, this,
            [this, i](const QString& address, bool& cancel) { wbBeforeNavigate(i, address, cancel); });
    connect(siteButton(i + 1), &QToolButton::clicked, this, [this, i] { btnsitesclicked(siteButton(i + 1)); });
  }
  wbfree = make(QStringLiteral("wbfree"), pf);
  wbcamera = make(QStringLiteral("wbcamera"), pc);
  EmbeddedWB1 = make(QStringLiteral("EmbeddedWB1"), pstartbutton);
  // The reference address is read when the event comes, as the settings may have changed.
  connect(wbfree, &browsing::EmbeddedBrowser::beforeNavigate, this,
          [this](const QString& a, bool& c) { fixedPageBeforeNavigate(BrandingSettings.FreeUrl, a, c); });
  connect(wbcamera, &browsing::EmbeddedBrowser::beforeNavigate, this,
          [this](const QString& a, bool& c) { fixedPageBeforeNavigate(BrandingSettings.CameraUrl, a, c); });
  connect(EmbeddedWB1, &browsing::EmbeddedBrowser::beforeNavigate, this,
          [this](const QString& a, bool& c) { fixedPageBeforeNavigate(BrandingSettings.StartButton, a, c); });

  connect(btnfree, &QToolButton::clicked, this, &TForm1::btnfreeClick);
  connect(btncamera, &QToolButton::clicked, this, &TForm1::btncameraClick);
  connect(btnwbback, &QToolButton::clicked, this, &TForm1::btnwbbackClick);
  connect(btnwbfor, &QToolButton::clicked, this, &TForm1::btnwbforClick);
  connect(btnwbrefresh, &QToolButton::clicked, this, &TForm1::btnwbrefreshClick);
  connect(btnwbstop, &QToolButton::clicked, this, &TForm1::btnwbstopClick);
}

// A site button (or, with none, the start button's page).
void TForm1::btnsitesclicked(QToolButton* button) {
  // A null button means the start button's page, which navigates on every click, unlike the site
  // pages.
  if (!button) {
    pages->setCurrentWidget(pstartbutton);
    EmbeddedWB1->navigate(ui::fromAnsi(BrandingSettings.StartButton));
    return;
  }
  if (pages->currentWidget() == phidden) return;  // the decoy page stays until unlocked
  // The button's own tag gives the slot index.
  const int i = button->property("tag").toInt();
  // The password button is enabled on the site pages only; the free and camera pages disable it.
  btnpassword->setEnabled(true);
  pages->setCurrentWidget(s[static_cast<std::size_t>(i)]);
  settings::SiteSlot& slot = BrandingSettings.sites[static_cast<std::size_t>(i)];
  // While DoHiddenUrl holds, the hidden address is loaded on every click. Otherwise the site's
  // address loads only on the first visit, tracked by slot.Loaded.
  if (DoHiddenUrl(i)) {
    wbsite[static_cast<std::size_t>(i)]->navigate(ui::fromAnsi(slot.Hidden));
  } else if (!slot.Loaded) {
    slot.Loaded = true;
    wbsite[static_cast<std::size_t>(i)]->navigate(ui::fromAnsi(slot.SiteUrl));
  }
  if (loginpwfrm) loginpwfrm->FormInit();  // the login window follows the site in front
}

// Passes this window's program folder, book and the slot's hidden address to the browsing helper.
bool TForm1::DoHiddenUrl(int siteIndex) {
  return browsing::DoHiddenUrl(env_.programFolder, BookID, siteIndex,
                               BrandingSettings.sites[static_cast<std::size_t>(siteIndex)].Hidden);
}

void TForm1::btnfreeClick() {
  btnpassword->setEnabled(false);
  // Like the camera page, the free page disables the password button, closes the vault windows and
  // loads its address only the first time.
  closeVaultWindows();
  pages->setCurrentWidget(pf);
  if (!FreePageLoaded) {
    FreePageLoaded = true;
    wbfree->navigate(ui::fromAnsi(BrandingSettings.FreeUrl));
  }
}

void TForm1::btncameraClick() {
  btnpassword->setEnabled(false);
  closeVaultWindows();
  pages->setCurrentWidget(pc);
  if (!VideoPageLoaded) {
    VideoPageLoaded = true;
    wbcamera->navigate(ui::fromAnsi(BrandingSettings.CameraUrl));
  }
}

browsing::EmbeddedBrowser* TForm1::browserInFront() const {
  // Page indices 0 to kSiteCount-1 are the sites, 20 is the free page and 21 the camera page. Any
  // other page gets no browser, so the navigation buttons do nothing there.
  const int index = GetpageIndex();
  if (index >= 0 && index < settings::kSiteCount) return wbsite[static_cast<std::size_t>(index)];
  if (index == 20) return wbfree;
  if (index == 21) return wbcamera;
  return nullptr;
}

void TForm1::btnwbbackClick() {
  if (auto* b = browserInFront()) b->GoBack();
}
void TForm1::btnwbforClick() {
  if (auto* b = browserInFront()) b->GoForward();
}
void TForm1::btnwbrefreshClick() {
  if (auto* b = browserInFront()) b->Refresh();
}
void TForm1::btnwbstopClick() {
  if (auto* b = browserInFront()) b->Stop();
}

// The shared back and forward buttons follow the last event of any browser.
void TForm1::wbCommandStateChange(int command, bool enable) {
  if (command == browsing::EmbeddedBrowser::kCommandForward) btnwbfor->setEnabled(enable);
  if (command == browsing::EmbeddedBrowser::kCommandBack) btnwbback->setEnabled(enable);
}

void TForm1::mainbannerClick() {
  // Nothing happens when no outside opener is set.
  if (env_.openOutside) env_.openOutside(ui::fromAnsi(BrandingSettings.BannerURL));
}

// The browser only applies what the policy decided.
void TForm1::applyNavigationDecision(const browsing::NavigationDecision& decision, bool& cancel) {
  // cancel is written for every decision, including those that let the load go.
  cancel = decision.cancelsNavigation();
  // The address goes outside only for OpenOutside and only when an opener exists; cancel comes
  // from cancelsNavigation alone.
  if (decision.action == browsing::NavigationDecision::Action::OpenOutside && env_.openOutside)
    env_.openOutside(ui::fromAnsi(decision.outsideAddress));
}

void TForm1::wbBeforeNavigate(int siteIndex, const QString& address, bool& cancel) {
  // The slot is read at each navigation, so changed settings apply to the next load.
  applyNavigationDecision(
      browsing::decideSiteNavigation(BrandingSettings.sites[static_cast<std::size_t>(siteIndex)], addressText(address)),
      cancel);
}

void TForm1::fixedPageBeforeNavigate(const std::string& reference, const QString& address, bool& cancel) {
  applyNavigationDecision(browsing::decideFixedPageNavigation(reference, addressText(address)), cancel);
}

}  // namespace vantor::shell
