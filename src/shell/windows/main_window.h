#pragma once
// TForm1, the program's one main window: a borderless window with the page control
// `pages` (start page, ten site pages, the free-software, video and start-button pages,
// the decoy page) and the button bar `Panel1` down its right edge.

#include <QDateTime>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "archive/archive_store.h"
#include "privacy/windows/new_panic_password.h"
#include "settings/branding_settings.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QSystemTrayIcon;
class QToolButton;

namespace vantor::browsing {
class SitePages;
}  // namespace vantor::browsing

namespace vantor::privacy {
class PanicGuard;
}  // namespace vantor::privacy

namespace vantor::notes {
class NotesWindows;
}  // namespace vantor::notes

namespace vantor::vault {
class VaultButtons;
}  // namespace vantor::vault

namespace vantor::shell {

// Where this copy of the program lives, and how it asks for a new panic password. The
// program takes these from the system; tests give their own.
struct ShellEnvironment {
  std::string executablePath;
  std::string programFolder;
  std::string appDataFolder;
  // Where the web caches go; empty keeps them in the web profile folder.
  std::string cacheFolder;
  // The first run's questions for a new panic password.
  privacy::NewPanicPasswordQuestions newPanicPassword;
  // Answers the archive store's question for another password; nothing for Cancel.
  archive::PasswordPrompt archivePasswordPrompt;
  // Opens an address in the user's default browser, outside the program.
  std::function<void(const QString&)> openOutside;
  // The report of the last run's crash, which the window names once it is open.
  std::optional<std::string> lastCrashReport;

  // The running program's own environment, with the dialogs of the program.
  static ShellEnvironment fromSystem();
};

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(ShellEnvironment environment, QWidget* parent = nullptr);
  ~TForm1() override;

  // Run-wide state.
  settings::BrandingSettings& branding() { return BrandingSettings; }
  const std::string& settingsArchivePath() const { return SettingsArchivePath; }
  // The program's own maximised state (the work area), not the window manager's.
  bool programMaximized() const { return Maximized; }

  // Start-up: builds the window's state. An error ends it where it happened; the error is
  // shown and the window opens as far as it was built, never past the startup password:
  // a copy whose branding could not be read opens without its sites.
  void FormCreate();
  void Restart();
  void FormResize();
  void GetSiteInfo();
  void GetBranding();
  void GetMemoText();
  // 0..9 for the site pages, 20 for the free-software page, 21 for the video page, -1 else.
  int GetpageIndex() const;

  // Browsing (src/browsing): the page buttons and the navigation buttons.
  void btnsitesclicked(QToolButton* button);
  void btnfreeClick();
  void btncameraClick();
  void btnwbbackClick();
  void btnwbforClick();
  void btnwbrefreshClick();
  void btnwbstopClick();
  void mainbannerClick();
  // The mark and screen-reader name of site `site`'s button (0..9), or of every site's.
  void showSiteActivity(int site);
  void showAllSiteActivity();
  // The thirteen browsers, their web profile and the page in front.
  browsing::SitePages& sitePages() { return *sitePages_; }
  // What the start page does not show, made after its first paint: the program's icon, the
  // bar's glyphs and focus ring, and the decoy picture.
  void loadAfterFirstPaint();

  // Window chrome (src/shell): move, maximise, hide to the tray and back.
  void btnmoveMouseDown();
  void btnmaxClick();
  void btnminClick();
  void CoolTrayIcon1Click();
  QSystemTrayIcon* CoolTrayIcon1 = nullptr;  // null where the desktop has no tray
  void btnaboutClick();
  void btnaddmeClick();

  // Login vault (src/vault): the run's vault state, its two windows, the lock and copy buttons.
  vault::VaultButtons& vaultButtons() { return *vaultButtons_; }
  // Start-up: locks the vault for this run (made on first use), its file named after BookID.
  void lockVault();
  void btnpasswordClick();
  void CopyUserPass(int tag);
  // Fills the page in front with its site's stored login (its key, its menu item).
  void fillLogin();
  // Close-sequence step 1: destroys the master password dialog and the login window.
  void closeVaultWindows();

  // Privacy guards (src/privacy, src/browsing): startup password, panic button, cleanup.
  void btnpanicClick();
  privacy::PanicGuard& panicGuard() { return *panicGuard_; }
  // Asks for the startup password of a branded copy; Cancel marks the start-up as refused:
  // the window must then never be shown, and the program ends without its close sequence.
  bool StartupAccepted();
  bool StartupRefused() const { return startupRefused_; }
  // Close-sequence step 2: with CleanCache, asks (unless CleanCacheAuto) and runs DeleteCache.
  void cleanupQuestion();

  // Exit-time check and reachability (src/update).
  bool ServerOnline(const std::string& url);
  void DoExitup();

  // Jotlets (src/notes): the notes window, run modally.
  void btnnotesClick();

  // Site links editor (src/settings).
  void btnurlClick();
  QToolButton* siteButton(int n) const { return btnsite[static_cast<std::size_t>(n - 1)]; }
  const std::string& notesTablePath() const { return notesTablePath_; }

 signals:
  // The close sequence has run: the program ends.
  void closed();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildPages();
  void buildStartPage();
  void describeStartPage();
  void buildButtonBar();
  void buildBrowsers();
  void buildTrayIcon();
  void useProgramIcon();
  void dressBar();
  QToolButton* addBarButton(const char* name, int x, int top, int width, int height);
  void applyBarTexts();
  // Keyboard use of the bar: F6 between the page and the bar, arrows along the bar, Ctrl+L.
  void buildBarKeyboard();
  void focusPageInFront();
  void focusBar();
  void lockVaultNow();
  void loadDecoyPicture();
  void locateSettingsArchive();
  void applyCaptionAndLabels();
  void updateDescriptionScrollBar();
  void btnstartClick();
  void FormCloseQuery();
  // Runs start-up steps; an error is shown, and false returned.
  bool runStartupStep(const std::function<void()>& steps);
  void withholdCopy();
  void noticeLastCrash();

  void buildNotesWindows();
  // A failure of the notes table: the program ends at once with `exitCode`.
  void haltProgram(int exitCode);

  settings::BrandingSettings BrandingSettings;
  std::string SettingsArchivePath;
  std::string BookID;
  QDateTime StartTime;
  QRect RestoreBounds;
  bool Maximized = false;
  archive::ArchiveStore zip;
  ShellEnvironment env_;
  std::string notesTablePath_;
  std::unique_ptr<browsing::SitePages> sitePages_;
  std::unique_ptr<privacy::PanicGuard> panicGuard_;
  std::unique_ptr<vault::VaultButtons> vaultButtons_;
  std::unique_ptr<notes::NotesWindows> notesWindows_;
  bool startupRefused_ = false;
  bool brandingRead_ = false;  // start-up read branding.txt (or found there is none)
  bool decoyLoaded_ = false;   // the decoy picture was made (or found missing)
  bool programIconSet_ = false;
  bool barDressed_ = false;

 public:
  // Controls, by their object names.
  QStackedWidget* pages = nullptr;
  QWidget* st = nullptr;
  std::array<QWidget*, settings::kSiteCount> s{};
  QWidget* pf = nullptr;
  QWidget* pc = nullptr;
  QWidget* pstartbutton = nullptr;
  QWidget* phidden = nullptr;
  QLabel* imghidden = nullptr;

  QLabel* bgimage = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* lbltitle = nullptr;
  QLabel* lblsubtitle = nullptr;
  QLabel* lblversion = nullptr;
  QLabel* lblcopyright = nullptr;
  QPlainTextEdit* memodesc = nullptr;
  QPushButton* btnstart = nullptr;
  QLabel* lblbanner = nullptr;
  QLabel* mainbanner = nullptr;
  QPushButton* btnaddme = nullptr;

  QWidget* Panel1 = nullptr;
  QToolButton* btnmin = nullptr;
  std::array<QToolButton*, settings::kSiteCount> btnsite{};
  QToolButton* btnfree = nullptr;
  QToolButton* btnurl = nullptr;
  QToolButton* btnpassword = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* btnwbback = nullptr;
  QToolButton* btnwbfor = nullptr;
  QToolButton* btnwbstop = nullptr;
  QToolButton* btnwbrefresh = nullptr;
  QToolButton* btnpanic = nullptr;
  QToolButton* btnnotes = nullptr;
  QToolButton* btncamera = nullptr;
  QToolButton* btnmove = nullptr;
  QToolButton* btnmax = nullptr;
  QToolButton* btnabout = nullptr;
  QToolButton* btnexit = nullptr;
};

}  // namespace vantor::shell
