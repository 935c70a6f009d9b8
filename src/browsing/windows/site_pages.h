#pragma once
// The main window's browsing: the thirteen browsers on their pages (ten sites, the
// free-software page, the video page, the start button's page), the navigation buttons'
// actions, and the navigation policy applied to every load.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "browsing/permissions/page_permissions.h"
#include "settings/branding_settings.h"

class QStackedWidget;
class QToolButton;
class QWidget;

namespace vantor::browsing {

class BrowserProfile;
class EmbeddedBrowser;
class PermissionStore;
class SiteNotifications;
class SitePermissionsDialog;
class SiteTools;
struct NavigationDecision;

// The controls the browsing drives, all owned by the main window.
struct SitePagesControls {
  QStackedWidget* pages = nullptr;
  std::array<QWidget*, settings::kSiteCount> s{};
  QWidget* pf = nullptr;
  QWidget* pc = nullptr;
  QWidget* pstartbutton = nullptr;
  QWidget* phidden = nullptr;  // the decoy page: site buttons do nothing while it is in front
  QToolButton* btnwbback = nullptr;
  QToolButton* btnwbfor = nullptr;
};

// What the browsing reads from the rest of the program. The references outlive the pages.
struct SitePagesContext {
  settings::BrandingSettings& branding;  // the sites' addresses; a site's Loaded flag is set here
  const std::string& bookId;
  std::string executablePath;
  std::string programFolder;
  std::string appDataFolder;
  // Opens an address in the user's default browser, outside the program.
  std::function<void(const QString&)> openOutside;
  // Where the web caches go; empty keeps them inside the web profile folder.
  std::string cacheFolder;
  // Whether the panic button hides the pages: no notification and no permission question
  // shows then.
  std::function<bool()> panicActive;
};

class SitePages : public QObject {
  Q_OBJECT

 public:
  SitePages(const SitePagesControls& controls, SitePagesContext context, QObject* parent = nullptr);
  // The web pages go before the profile they belong to.
  ~SitePages() override;

  // Readies the web engine in two steps, each in its own turn of the event loop, so that input
  // is handled in between: loads the engine, then makes the profile and the view of the
  // page the start button shows first (the start-button page when it is switched on, else
  // site 1) with its renderer, on no page. A missing engine is left for that page's first
  // load to report.
  void warmUp();

  // Site `i` (0..9) in front, loaded on its first showing (or its hidden page every time).
  // Nothing happens while the decoy page is in front.
  void showSite(int i);
  void showFreePage();
  void showVideoPage();
  void showStartButtonPage();

  // The navigation buttons act on the browser in front, if any.
  void back();
  void forward();
  void refresh();
  void stop();

  // 0..9 for the site pages, 20 for the free-software page, 21 for the video page, -1 else.
  int pageIndex() const;
  EmbeddedBrowser* browserInFront() const;
  // Brings a full-screen page back into its browser.
  void leaveFullScreen();
  // Mutes every page that plays sound, or gives back the sound of the pages muted here.
  void setAudioMuted(bool muted);
  // Removes the cookies, visited addresses and cached files changed at or after `since`;
  // the browsers' own back and forward histories go too.
  void DeleteCache(const QDateTime& since);

  // The folder of the copy's web profile: cookies and storage (and the caches, unless the
  // copy keeps them in its cache folder).
  QString webProfileFolder() const;
  // The web caches' folder: inside the profile folder, or under the copy's cache folder.
  QString webCacheFolder() const;

  BrowserProfile& webProfile() { return *webProfile_; }

  // The user's answers to the sites' permission requests, in BookID + ".permissions" in the
  // copy's files folder; made on first use, null where BookID can't name a file.
  PermissionStore* sitePermissions();
  // Opens the list of the remembered permissions of `browser`'s site, each with "Forget"
  // (what the right-click menu's "Site permissions..." does); it closes itself.
  SitePermissionsDialog* openSitePermissions(EmbeddedBrowser* browser);
  // The sites' notifications on the desktop.
  SiteNotifications& notifications() { return *notifications_; }

  EmbeddedBrowser* wbsite(int i) const { return wbsite_[static_cast<std::size_t>(i)]; }
  EmbeddedBrowser* wbfree() const { return wbfree_; }
  EmbeddedBrowser* wbcamera() const { return wbcamera_; }
  EmbeddedBrowser* EmbeddedWB1() const { return EmbeddedWB1_; }

  // The file that keeps the zoom chosen for each site.
  std::string zoomFile() const;

  // The free-software and video pages load on their first showing after a restart.
  bool FreePageLoaded = false;
  bool VideoPageLoaded = false;

 signals:
  // A site page came to the front through its button.
  void siteShown(int i);
  // A page went full screen in `window`, which covers the main window and its bar.
  void fullScreenShown(QWidget* window);
  // A page's dialog came up over the main window (a permission question, a script box).
  void pageDialogShown(QWidget* dialog);

 private:
  // The profile's folder name: the program's file name, BookID and "-web".
  QString webProfileName() const;
  EmbeddedBrowser* makeBrowser(const QString& name, QWidget* page);
  bool DoHiddenUrl(int siteIndex);
  void wbCommandStateChange(int command, bool enable);
  NavigationDecision wbBeforeNavigate(int siteIndex, std::string_view address) const;
  NavigationDecision fixedPageBeforeNavigate(const std::string& reference,
                                             std::string_view address) const;
  void openOutside(const std::string& address);
  std::array<EmbeddedBrowser*, 13> allBrowsers() const;
  // Whether `origin` counts as the site of `browser`, for its list of permissions.
  bool originOfBrowser(const EmbeddedBrowser* browser, const std::string& origin) const;
  QString browserSiteName(const EmbeddedBrowser* browser) const;
  // The site of a notification of `origin`, and the heading it shows with.
  std::pair<int, QString> notificationSite(const std::string& origin) const;
  void forgetPermission(const std::string& origin, PagePermission permission);
  bool panicActive() const { return context_.panicActive && context_.panicActive(); }

  SitePagesControls c_;
  SitePagesContext context_;
  std::unique_ptr<PermissionStore> permissions_;
  bool permissionsRead_ = false;
  SiteNotifications* notifications_ = nullptr;
  std::unique_ptr<BrowserProfile> webProfile_;
  SiteTools* tools_ = nullptr;
  std::array<EmbeddedBrowser*, settings::kSiteCount> wbsite_{};
  EmbeddedBrowser* wbfree_ = nullptr;
  EmbeddedBrowser* wbcamera_ = nullptr;
  EmbeddedBrowser* EmbeddedWB1_ = nullptr;
};

}  // namespace vantor::browsing
