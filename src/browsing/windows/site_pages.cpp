/*
 * Owns the thirteen embedded browsers: the site browsers, wbfree_, wbcamera_ and EmbeddedWB1_,
 * each placed in a page widget of the controls. The constructor makes the shared profile (only
 * made on first use), the site notifications and the shared site tools. It ties each browser's
 * navigation rules to the branding settings, and its permission asking to a permission file named
 * after the BookID. The show methods switch the stacked widget and load a page's address the first
 * time it shows; back, forward, refresh and stop act on the browser in front, while setAudioMuted,
 * leaveFullScreen and forgetPermission go through all of them.
 */
#include "browsing/windows/site_pages.h"

#include <QDBusConnection>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "browsing/browser/embedded_browser.h"
#include "browsing/browser/site_tools.h"
#include "browsing/engine_api/web_engine.h"
#include "browsing/navigation/hidden_pages.h"
#include "browsing/navigation/navigation_policy.h"
#include "browsing/permissions/permission_store.h"
#include "browsing/permissions/site_origins.h"
#include "browsing/windows/browser_profile.h"
#include "browsing/windows/desktop_notifier.h"
#include "browsing/windows/site_notifications.h"
#include "browsing/windows/site_permissions_dialog.h"
#include "settings/book_id.h"
#include "ui/ansi_text.h"
#include "ui/error_report.h"

namespace vantor::browsing {
namespace {

// Marks the pages muted here, so only those are given their sound back.
constexpr char kMutedHere[] = "vantorMutedForPanic";

void fillPage(QWidget* page, QWidget* content) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content);
}

}  // namespace

SitePages::SitePages(const SitePagesControls& controls, SitePagesContext context, QObject* parent)
    : QObject(parent), c_(controls), context_(std::move(context)) {
  // The store, the panic state and the site lookup are read through callbacks each time they are
  // needed, so a changed BookID or changed settings take effect without remaking the
  // notifications.
  notifications_ =
      new SiteNotifications({[this]() -> const PermissionStore* { return sitePermissions(); },
                             [this] { return panicActive(); },
                             [this](const std::string& origin) { return notificationSite(origin); },
                             {}},  // the system's steady clock
                            nullptr, this);
  // The desktop's notification service is reached once browsing starts, not before the start
  // page shows.
  webProfile_ = std::make_unique<BrowserProfile>(
      [this] {
        return BrowserProfile::Folders{webProfileFolder(), webCacheFolder()};
      },
      [this](WebProfile& profile) {
        // The notifier is parented to notifications_, which deletes it; the handler holds a
        // QPointer, so a notification that comes after notifications_ is gone is dropped.
        notifications_->setNotifier(
            new DesktopNotifier(QDBusConnection::sessionBus(), notifications_));
        profile.setNotificationHandler([n = QPointer(notifications_)](PageNotification page) {
          if (n) n->present(std::move(page));
        });
      });
  tools_ = new SiteTools(zoomFile(), this);
  tools_->dialogShown = [this](QWidget* dialog) { emit pageDialogShown(dialog); };
  // Each site browser gets its index as the tag property, and its rule reads that site's slot of
  // the branding settings at the moment of each request.
  for (int i = 0; i < settings::kSiteCount; ++i) {
    auto* browser =
        makeBrowser(QStringLiteral("wbsite%1").arg(i + 1), c_.s[static_cast<std::size_t>(i)]);
    browser->setProperty("tag", i);
    wbsite_[static_cast<std::size_t>(i)] = browser;
    browser->setNavigationRules([this, i](std::string_view a) { return wbBeforeNavigate(i, a); },
                                [this](const std::string& a) { openOutside(a); });
  }
  wbfree_ = makeBrowser(QStringLiteral("wbfree"), c_.pf);
  wbcamera_ = makeBrowser(QStringLiteral("wbcamera"), c_.pc);
  EmbeddedWB1_ = makeBrowser(QStringLiteral("EmbeddedWB1"), c_.pstartbutton);
  // The reference address is read when the event comes, as the settings may have changed.
  const settings::BrandingSettings& b = context_.branding;
  const std::pair<EmbeddedBrowser*, const std::string*> fixedPages[] = {
      {wbfree_, &b.FreeUrl}, {wbcamera_, &b.CameraUrl}, {EmbeddedWB1_, &b.StartButton}};
  for (const auto& [browser, reference] : fixedPages)
    browser->setNavigationRules(
        [this, reference](std::string_view a) { return fixedPageBeforeNavigate(*reference, a); },
        [this](const std::string& a) { openOutside(a); });
  // The thirteen browsers ask the user about devices and notifications; no other does.
  for (EmbeddedBrowser* browser : allBrowsers()) {
    browser->setPermissionAsking([this] { return sitePermissions(); },
                                 [this] { return panicActive(); },
                                 [this, browser] { return browserSiteName(browser); });
    connect(browser, &EmbeddedBrowser::pageDialogShown, this, &SitePages::pageDialogShown);
    connect(browser, &EmbeddedBrowser::sitePermissionsRequested, this,
            [this, browser] { openSitePermissions(browser); });
  }
}

// The views are released before the profile is reset, since the engine's pages are made on that
// profile.
SitePages::~SitePages() {
  for (EmbeddedBrowser* b : allBrowsers()) b->releaseView();
  webProfile_.reset();
}

EmbeddedBrowser* SitePages::makeBrowser(const QString& name, QWidget* page) {
  // The browser reaches the profile through a callback, so the profile is made only when some
  // browser first needs it.
  auto* browser = new EmbeddedBrowser(name, [this] { return webProfile_->get(); });
  fillPage(page, browser);
  browser->useSiteTools(tools_);
  connect(browser, &EmbeddedBrowser::fullScreenChanged, this, [this, browser](bool on) {
    if (on && browser->fullScreenWindow()) emit fullScreenShown(browser->fullScreenWindow());
  });
  connect(browser, &EmbeddedBrowser::commandStateChange, this, &SitePages::wbCommandStateChange);
  return browser;
}

// The site browsers come first in index order, then wbfree_, wbcamera_ and EmbeddedWB1_ at 10, 11
// and 12.
std::array<EmbeddedBrowser*, 13> SitePages::allBrowsers() const {
  std::array<EmbeddedBrowser*, 13> all{};
  std::copy(wbsite_.begin(), wbsite_.end(), all.begin());
  all[10] = wbfree_;
  all[11] = wbcamera_;
  all[12] = EmbeddedWB1_;
  return all;
}

// Example: an executable at /opt/app/reader with bookId B7 gives reader-B7-web; zoomFile cuts the
// last four characters ("-web") and gets reader-B7-zoom.txt in the program folder.
QString SitePages::webProfileName() const {
  const QString program =
      QString::fromStdString(context_.executablePath).section(QLatin1Char('/'), -1);
  return program + QLatin1Char('-') + ui::fromAnsi(context_.bookId) + QStringLiteral("-web");
}

std::string SitePages::zoomFile() const {
  return context_.programFolder + '/' + webProfileName().chopped(4).toStdString() + "-zoom.txt";
}

QString SitePages::webProfileFolder() const {
  return QString::fromStdString(context_.appDataFolder) + QLatin1Char('/') + webProfileName();
}

QString SitePages::webCacheFolder() const {
  // With no cache folder set, the cache sits inside the profile folder; otherwise it goes in a
  // folder of the profile's name under the cache folder.
  if (context_.cacheFolder.empty()) return webProfileFolder() + QStringLiteral("/cache");
  return QString::fromStdString(context_.cacheFolder) + QLatin1Char('/') + webProfileName();
}

PermissionStore* SitePages::sitePermissions() {
  // No store while the BookID has a problem, so no answer is read or remembered. The store is made
  // again when the path changes, which follows a changed BookID.
  if (settings::bookIdProblem(context_.bookId)) return nullptr;
  const std::string path = context_.programFolder + "/" + context_.bookId + ".permissions";
  if (!permissions_ || permissions_->path() != path)
    permissions_ = std::make_unique<PermissionStore>(path);
  return permissions_.get();
}

bool SitePages::originOfBrowser(const EmbeddedBrowser* browser, const std::string& origin) const {
  // The browser's current origin counts as well as the ones its configured address allows, so a
  // browser that has moved elsewhere still lists the answers it got there.
  if (origin == browser->currentOrigin()) return true;
  const settings::BrandingSettings& b = context_.branding;
  for (int i = 0; i < settings::kSiteCount; ++i)
    if (browser == wbsite_[static_cast<std::size_t>(i)])
      return originOfSite(origin, b.sites[static_cast<std::size_t>(i)]);
  if (browser == wbfree_) return originOfFixedPage(origin, b.FreeUrl);
  if (browser == wbcamera_) return originOfFixedPage(origin, b.CameraUrl);
  if (browser == EmbeddedWB1_) return originOfFixedPage(origin, b.StartButton);
  return false;
}

namespace {

QString siteName(const settings::SiteSlot& slot, int i) {
  const QString text = ui::fromAnsi(slot.SiteText).trimmed();
  // An empty or blank SiteText gives "Site N", counting from 1.
  return text.isEmpty() ? QStringLiteral("Site %1").arg(i + 1) : text;
}

QString hostName(const std::string& origin) {
  const std::string_view host = originHost(origin);
  return QString::fromLatin1(host.data(), static_cast<int>(host.size()));
}

}  // namespace

QString SitePages::browserSiteName(const EmbeddedBrowser* browser) const {
  for (int i = 0; i < settings::kSiteCount; ++i)
    if (browser == wbsite_[static_cast<std::size_t>(i)])
      return siteName(context_.branding.sites[static_cast<std::size_t>(i)], i);
  const std::string origin = browser->currentOrigin();
  // Other browsers are named by the host of the page they show, or "this page" when they show
  // none.
  return origin.empty() ? tr("this page") : hostName(origin);
}

std::pair<int, QString> SitePages::notificationSite(const std::string& origin) const {
  std::array<std::string, settings::kSiteCount> shown;
  for (int i = 0; i < settings::kSiteCount; ++i)
    shown[static_cast<std::size_t>(i)] = wbsite_[static_cast<std::size_t>(i)]->currentOrigin();
  // siteOfOrigin gets the origins the site browsers show now as well as their configured sites;
  // with no match, the host becomes the heading.
  const int site = siteOfOrigin(origin, context_.branding.sites, shown);
  if (site < 0) return {-1, hostName(origin)};
  return {site, siteName(context_.branding.sites[static_cast<std::size_t>(site)], site)};
}

SitePermissionsDialog* SitePages::openSitePermissions(EmbeddedBrowser* browser) {
  std::vector<RememberedPermission> answers;
  if (const PermissionStore* store = sitePermissions())
    for (const RememberedPermission& a : store->answers())
      if (originOfBrowser(browser, a.origin)) answers.push_back(a);
  auto* dialog = new SitePermissionsDialog(
      browserSiteName(browser), std::move(answers),
      [this](const RememberedPermission& a) { forgetPermission(a.origin, a.permission); },
      browser->window());
  // Deleted on close and window-modal to the browser's window, so open returns at once; the
  // pointer returned stays valid only until the user closes the dialog.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->open();
  return dialog;
}

// Forgotten in the file and in the engine (which keeps some answers for the run, for the whole
// profile), so the site's next request asks again.
void SitePages::forgetPermission(const std::string& origin, PagePermission permission) {
  if (PermissionStore* store = sitePermissions()) {
    try {
      // A failed write is reported, and the engine is still told to forget.
      store->forget(origin, permission);
    } catch (const PermissionStoreError& e) {
      ui::reportError(QString::fromLocal8Bit(e.what()));
    }
  }
  for (EmbeddedBrowser* browser : allBrowsers()) {
    // One browser with a view reaches the shared profile, so the loop stops at the first one; when
    // no browser has a view, the engine is not told.
    if (!browser->hasView()) continue;
    browser->forgetPermission(origin, permission);
    break;
  }
}

void SitePages::warmUp() {
  // The engine is prepared after the current event has been handled, and the page warms up only a
  // turn of the event loop later; when the engine is unavailable, nothing more happens.
  QTimer::singleShot(0, this, [this] {
    try {
      webEngine().prepare();
    } catch (const WebEngineUnavailable&) {
      return;
    }
    // EmbeddedWB1_ warms up when the start button is enabled, otherwise the first site.
    QTimer::singleShot(0, this, [this] {
      (context_.branding.EnableStartButton ? EmbeddedWB1_ : wbsite_[0])->warmUp();
    });
  });
}

void SitePages::showStartButtonPage() {
  c_.pages->setCurrentWidget(c_.pstartbutton);
  EmbeddedWB1_->navigate(ui::fromAnsi(context_.branding.StartButton));
}

void SitePages::showSite(int i) {
  if (c_.pages->currentWidget() == c_.phidden) return;  // the decoy page stays until unlocked
  leaveFullScreen();
  c_.pages->setCurrentWidget(c_.s[static_cast<std::size_t>(i)]);
  settings::SiteSlot& slot = context_.branding.sites[static_cast<std::size_t>(i)];
  // The hidden address loads on every showing for which DoHiddenUrl says so; the site's own
  // address loads only on the first, marked by slot.Loaded in the settings.
  if (DoHiddenUrl(i)) {
    wbsite_[static_cast<std::size_t>(i)]->navigate(ui::fromAnsi(slot.Hidden));
  } else if (!slot.Loaded) {
    slot.Loaded = true;
    wbsite_[static_cast<std::size_t>(i)]->navigate(ui::fromAnsi(slot.SiteUrl));
  }
  emit siteShown(i);
}

bool SitePages::DoHiddenUrl(int siteIndex) {
  return browsing::DoHiddenUrl(context_.programFolder, context_.bookId, siteIndex,
                               context_.branding.sites[static_cast<std::size_t>(siteIndex)].Hidden);
}

void SitePages::showFreePage() {
  c_.pages->setCurrentWidget(c_.pf);
  if (!FreePageLoaded) {
    FreePageLoaded = true;
    wbfree_->navigate(ui::fromAnsi(context_.branding.FreeUrl));
  }
}

void SitePages::showVideoPage() {
  c_.pages->setCurrentWidget(c_.pc);
  if (!VideoPageLoaded) {
    VideoPageLoaded = true;
    wbcamera_->navigate(ui::fromAnsi(context_.branding.CameraUrl));
  }
}

// 20 and 21 stand for the widgets that hold wbfree_ and wbcamera_, which browserInFront maps back;
// any other page, the start-button page included, gives -1.
int SitePages::pageIndex() const {
  QWidget* current = c_.pages->currentWidget();
  for (int i = 0; i < settings::kSiteCount; ++i)
    if (current == c_.s[static_cast<std::size_t>(i)]) return i;
  if (current == c_.pf) return 20;
  if (current == c_.pc) return 21;
  return -1;
}

EmbeddedBrowser* SitePages::browserInFront() const {
  const int index = pageIndex();
  if (index >= 0 && index < settings::kSiteCount) return wbsite_[static_cast<std::size_t>(index)];
  if (index == 20) return wbfree_;
  if (index == 21) return wbcamera_;
  return nullptr;
}

void SitePages::back() {
  if (auto* b = browserInFront()) b->GoBack();
}
void SitePages::forward() {
  if (auto* b = browserInFront()) b->GoForward();
}
void SitePages::refresh() {
  if (auto* b = browserInFront()) b->Refresh();
}
void SitePages::stop() {
  if (auto* b = browserInFront()) b->Stop();
}

void SitePages::leaveFullScreen() {
  for (EmbeddedBrowser* browser : allBrowsers()) browser->leaveFullScreen();
}

void SitePages::setAudioMuted(bool muted) {
  for (EmbeddedBrowser* browser : allBrowsers()) {
    if (!browser->hasView()) continue;
    // Only browsers with a view are touched. Muting marks the ones it muted, and unmuting restores
    // only those. Example: a is already muted and b is not; muting mutes and marks b, and unmuting
    // gives b its sound back while a stays muted.
    if (muted && !browser->isAudioMuted()) {
      browser->setAudioMuted(true);
      browser->setProperty(kMutedHere, true);
    } else if (!muted && browser->property(kMutedHere).toBool()) {
      browser->setAudioMuted(false);
      browser->setProperty(kMutedHere, QVariant());
    }
  }
}

// The shared back and forward buttons follow the last event of any browser.
void SitePages::wbCommandStateChange(int command, bool enable) {
  // Commands other than these two are ignored.
  if (command == EmbeddedBrowser::kCommandForward) c_.btnwbfor->setEnabled(enable);
  if (command == EmbeddedBrowser::kCommandBack) c_.btnwbback->setEnabled(enable);
}

// What a browser hands out (the guard of each browser has let it leave) opens in the
// user's default browser.
void SitePages::openOutside(const std::string& address) {
  // Without an openOutside handler, the address is dropped.
  if (context_.openOutside) context_.openOutside(ui::fromAnsi(address));
}

// The policy's decisions; each browser applies them through its guard (navigation_guard.h).
// The engine reports addresses encoded (punycode hosts, escaped bytes): plain ASCII, which
// the ANSI code page holds as it is.
NavigationDecision SitePages::wbBeforeNavigate(int siteIndex, std::string_view address) const {
  return decideSiteNavigation(context_.branding.sites[static_cast<std::size_t>(siteIndex)],
                              address);
}

NavigationDecision SitePages::fixedPageBeforeNavigate(const std::string& reference,
                                                      std::string_view address) const {
  return decideFixedPageNavigation(reference, address);
}

}  // namespace vantor::browsing
