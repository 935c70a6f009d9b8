#include "shell/windows/main_window.h"

#include <sys/stat.h>
#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "archive/appended_archive.h"
#include "browsing/engine_api/web_engine.h"
#include "browsing/engine_setup/spell_dictionaries.h"
#include "browsing/page_tools/login_fields.h"
#include "browsing/windows/browser_profile.h"
#include "browsing/windows/site_notifications.h"
#include "browsing/windows/site_pages.h"
#include "notes/windows/notes_windows.h"
#include "platform/codepage.h"
#include "platform/copy_folders.h"
#include "platform/user_folders.h"
#include "privacy/windows/panic_guard.h"
#include "privacy/windows/startup_check.h"
#include "settings/book_id.h"
#include "settings/branding_loader.h"
#include "settings/notes_table_path.h"
#include "shell/crash_report.h"
#include "shell/window_geometry.h"
#include "shell/windows/bar_texts.h"
#include "ui/ansi_text.h"
#include "ui/error_report.h"
#include "ui/label_style.h"
#include "update/windows/window_checks.h"
#include "vault/secret_bytes.h"
#include "vault/windows/vault_buttons.h"

// The built-in pictures are compiled into the window library; a static library must
// register them itself.
static void initShellAssets() { Q_INIT_RESOURCE(shell_assets); }

namespace vantor::shell {
namespace {

// The vault's ANSI bytes as the page takes them, in memory that is wiped when the fill is
// done.
std::shared_ptr<const browsing::LoginValues> loginValues(std::string_view id,
                                                         std::string_view password) {
  auto values = std::make_shared<browsing::LoginValues>();
  for (auto [from, to] : {std::pair{id, &values->userId}, std::pair{password, &values->password}}) {
    std::string utf8 = platform::ansiToUtf8(from);
    to->assign(utf8);
    browsing::wipeString(utf8);
  }
  return values;
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

ShellEnvironment ShellEnvironment::fromSystem() {
  ShellEnvironment env;
  env.executablePath = platform::executablePath();
  // An installed copy keeps its files in the user's data folder (made 0700), not beside itself.
  const platform::CopyFolders folders = platform::copyFolders(platform::thisCopyPlace());
  try {
    if (folders.installed) {
      platform::ensureFolder(folders.files);
      platform::ensureFolder(folders.cache);
    }
  } catch (const std::system_error&) {
    // Left to the first file written there, whose error names the folder.
  }
  env.programFolder = folders.files;
  env.cacheFolder = folders.cache;
  env.appDataFolder = platform::appDataFolder();
  env.newPanicPassword = privacy::NewPanicPasswordQuestions::dialogs();
  env.archivePasswordPrompt = [](const std::string& entry) -> std::optional<std::string> {
    bool ok = false;
    QString typed = QInputDialog::getText(
        nullptr, QStringLiteral("Password for \"%1\"").arg(ui::fromAnsi(entry)),
        QStringLiteral("Enter password: "), QLineEdit::Password, QString(), &ok);
    if (!ok) return std::nullopt;
    try {
      return ui::toAnsi(typed);
    } catch (const std::exception&) {
      return typed.toStdString();  // can't be the password; the prompt comes back
    }
  };
  env.openOutside = [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); };
  return env;
}

namespace {

// A plain top-level QWidget reads to assistive technology as a filler, a part of a window.
// The main window reads as the application's window, a frame, as other programs' windows do.
QAccessibleInterface* mainWindowAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String(TForm1::staticMetaObject.className()) && object->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
  return nullptr;
}

// A screen reader takes a focus event only from the active window. The first run's
// panic-password questions give the focus back to the main window before the desktop has
// made it active again, so the reader said the window's title and not the button it was on.
// Once the window is active, its focused control is announced again.
class FocusAnnouncer : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate && QAccessible::isActive())
      if (QWidget* focused = static_cast<QWidget*>(watched)->focusWidget()) {
        QAccessibleEvent announcement(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&announcement);
      }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

TForm1::TForm1(ShellEnvironment environment, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), env_(std::move(environment)) {
  initShellAssets();
  static const bool accessibleAsWindow = (QAccessible::installFactory(mainWindowAccessible), true);
  Q_UNUSED(accessibleAsWindow);
  installEventFilter(new FocusAnnouncer(this));
  setObjectName(QStringLiteral("Form1"));
  QFont base(QStringLiteral("Arial"));
  base.setPixelSize(12);
  setFont(base);
  setAutoFillBackground(true);
  zip.passwordPrompt = env_.archivePasswordPrompt;
  buildPages();
  buildButtonBar();
  vaultButtons_ = std::make_unique<vault::VaultButtons>(
      vault::VaultButtonsControls{this, pages, btnpassword},
      vault::VaultButtonsContext{
          env_.programFolder, BookID, [this] { return GetpageIndex(); },
          [this](int site) { return BrandingSettings.site(site).PWNote; },
          [this](int site, const vault::SecretBytes& id, const vault::SecretBytes& password,
                 std::function<void(int)> done) {
            sitePages_->fillLogin(site - 1, loginValues(id.view(), password.view()),
                                  std::move(done));
          }});
  buildBrowsers();
  panicGuard_ = std::make_unique<privacy::PanicGuard>(
      privacy::PanicGuardControls{pages, phidden, imghidden},
      [this](bool muted) { sitePages_->setAudioMuted(muted); });
  buildNotesWindows();
  FormCreate();
}

TForm1::~TForm1() = default;

// Start-up. An error in a step is shown and skips the steps after it, except what keeps a
// copy closed until its startup password was given: once the branding was read, the
// startup password is asked whatever failed before; where it could not be read, the
// password is unknown and the window opens without the copy (withholdCopy). The tray icon
// comes only then, so that nothing but the panic and startup password prompts shows before.
void TForm1::FormCreate() {
  brandingRead_ = false;
  const bool loaded = runStartupStep([this] {
    // The start time, for the cleanup of this run's browsing traces.
    StartTime = QDateTime::currentDateTime();
    // The geometry by the screen's width, at the top-left corner.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const WindowSize size = fittedToWorkArea(
        initialWindowSize(screen ? screen->geometry().width() : 1024, work.height()), work.width(),
        work.height());
    setGeometry(0, 0, size.width, size.height);
    RestoreBounds = QRect(0, 0, size.width, size.height);
    Maximized = false;
    panicGuard_->reset();
    // The decoy picture waits for the first paint (loadAfterFirstPaint) or the panic button;
    // the panic password is read now. Then the settings archive, the defaults, the site
    // links, the branding and the memo text, in that order.
    panicGuard_->loadPassword(env_.programFolder, env_.newPanicPassword);
    locateSettingsArchive();
    settings::applyDefaults(BrandingSettings);
    GetSiteInfo();
    GetBranding();
    GetMemoText();
  });
  if (!brandingRead_)
    withholdCopy();
  else if (!StartupAccepted())
    return;  // refused: the window is never shown
  buildTrayIcon();
  noticeLastCrash();
  if (!loaded || !brandingRead_) return;
  runStartupStep([this] {
    applyCaptionAndLabels();
    pages->setCurrentWidget(st);  // the start page first
    lockVault();                  // the login vault starts locked
    Restart();
    FormResize();
  });
}

bool TForm1::runStartupStep(const std::function<void()>& steps) {
  try {
    steps();
    return true;
  } catch (const std::exception& e) {
    ui::reportError(ui::fromAnsi(e.what()));
    return false;
  }
}

// Names the last run's crash report in one line that doesn't wait for an answer. It comes
// after the startup password, like everything else of the copy.
void TForm1::noticeLastCrash() {
  if (!env_.lastCrashReport) return;
  auto* notice = new QMessageBox(QMessageBox::Information, windowTitle(),
                                 QString::fromStdString(crashNoticeText(*env_.lastCrashReport)),
                                 QMessageBox::Ok, this);
  notice->setObjectName(QStringLiteral("crashnotice"));
  notice->setWindowModality(Qt::NonModal);
  notice->setAttribute(Qt::WA_DeleteOnClose);
  QTimer::singleShot(0, notice, [this, notice] {
    notice->setWindowTitle(windowTitle());
    notice->show();
  });
}

// The copy's settings could not be read, so neither is its startup password: the window
// opens on the start page without the copy. No site has an address, and the start button,
// the only way to the bar (sites, pages, login vault), stays disabled, so nothing reaches
// the copy's web profile or vault.
void TForm1::withholdCopy() {
  for (settings::SiteSlot& slot : BrandingSettings.sites) {
    slot.SiteUrl.clear();
    slot.Loaded = false;
  }
  btnstart->setEnabled(false);
  btnstart->setToolTip(QStringLiteral("The settings of this copy could not be read."));
  Panel1->hide();
  pages->setCurrentWidget(st);
  FormResize();
}

void TForm1::loadAfterFirstPaint() {
  useProgramIcon();
  dressBar();
  loadDecoyPicture();
}

void TForm1::loadDecoyPicture() {
  if (decoyLoaded_) return;
  decoyLoaded_ = true;  // tried once: a picture that is missing stays missing
  const QImage image = ui::builtInPicture(QStringLiteral(":/vantor/decoy.jpg"));
  if (image.isNull()) throw std::runtime_error("the built-in decoy picture is missing");
  imghidden->setPixmap(QPixmap::fromImage(image));
  imghidden->resize(image.size());
}

// The settings archive: read BookID from the archive appended to the program (or from
// siteinfo.zip), then use BookID.zip in the program folder, copying the appended archive
// out to it on the first run.
void TForm1::locateSettingsArchive() {
  if (archive::HasAppendedArchive(env_.executablePath) == archive::kAppendedOk) {
    SettingsArchivePath = env_.executablePath;
  } else {
    const std::string siteinfo = env_.programFolder + "/siteinfo.zip";
    SettingsArchivePath = fileExists(siteinfo) ? siteinfo : env_.executablePath;
  }
  BookID = settings::readBookId(zip, SettingsArchivePath);
  BrandingSettings.BookID = BookID;
  SettingsArchivePath = settings::bookArchivePath(env_.programFolder, BookID);
  if (!fileExists(SettingsArchivePath)) {
    // A copy-out the disk has no room for is told as such, not later as a missing archive.
    int error = 0;
    const int copied =
        archive::ExtractAppendedArchive(env_.executablePath, SettingsArchivePath, &error);
    if (copied == archive::kAppendedCannotCreate || copied == archive::kAppendedCannotWrite)
      throw std::runtime_error(archive::cannotWriteMessage(SettingsArchivePath, error));
  }
}

void TForm1::GetSiteInfo() {
  const auto tooltips = settings::GetSiteInfo(zip, SettingsArchivePath, BrandingSettings);
  if (!tooltips) return;
  for (int n = 1; n <= settings::kSiteCount; ++n)
    siteButton(n)->setToolTip(ui::fromAnsi((*tooltips)[static_cast<std::size_t>(n - 1)]));
  showAllSiteActivity();  // the buttons' names, after the sites' texts and with their news
}

void TForm1::GetBranding() {
  if (notesTablePath_.empty() && !env_.appDataFolder.empty())
    notesTablePath_ = settings::notesTablePath(env_.appDataFolder, env_.executablePath);
  settings::BrandingOutcome outcome;
  // What was found before an error is still applied, then the error goes on to be shown.
  struct Apply {
    TForm1& form;
    settings::BrandingOutcome& o;
    ~Apply() {
      if (o.subtitleFont) ui::applyFont(form.lblsubtitle, *o.subtitleFont);
      if (o.titleFont) ui::applyFont(form.lbltitle, *o.titleFont);
      if (o.urlButtonVisible) form.btnurl->setVisible(*o.urlButtonVisible);
      if (o.banner) form.mainbanner->setPixmap(QPixmap::fromImage(ui::toQImage(*o.banner)));
      if (o.background) form.bgimage->setPixmap(QPixmap::fromImage(ui::toQImage(*o.background)));
      // branding.txt was read (StartUpPassword with it) even if a later part failed.
      if (o.brandingFound) form.brandingRead_ = true;
    }
  } apply{*this, outcome};
  if (!env_.appDataFolder.empty()) platform::ensureFolder(env_.appDataFolder);
  settings::GetBranding(zip, SettingsArchivePath, BrandingSettings, notesTablePath_, outcome);
  // Read by the engine when it starts, after the first paint.
  browsing::setScriptJitChoice(browsing::jitChoice(BrandingSettings.ScriptJIT));
  browsing::setSpellChecking(browsing::spellCheckWanted(BrandingSettings.SpellCheck));
  brandingRead_ = true;  // also without branding.txt, which then sets no startup password
}

void TForm1::GetMemoText() {
  const settings::MemoText memo = settings::GetMemoText(zip, SettingsArchivePath);
  if (memo.action == settings::MemoText::Action::Hide) {
    memodesc->hide();
  } else if (memo.action == settings::MemoText::Action::Show) {
    memodesc->setPlainText(ui::fromAnsi(memo.text));
    memodesc->show();
    updateDescriptionScrollBar();
  }
}

// A vertical scroll bar when the description shows more than four lines, counting the
// lines as wrapped at the memo's width and not counting an empty last line.
void TForm1::updateDescriptionScrollBar() {
  QTextDocument doc;
  doc.setDefaultFont(memodesc->font());
  doc.setDocumentMargin(memodesc->document()->documentMargin());
  // The memo has no frame: without a scroll bar its text is as wide as the memo itself.
  doc.setTextWidth(memodesc->width());
  QString text = memodesc->toPlainText();
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  doc.setPlainText(text);
  doc.documentLayout()->documentSize();  // lays the text out at that width
  int lines = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    lines += std::max(1, b.layout()->lineCount());
  memodesc->setVerticalScrollBarPolicy(lines > 4 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TForm1::applyCaptionAndLabels() {
  const auto& b = BrandingSettings;
  setWindowTitle(ui::fromAnsi(b.MainTitle + " " + b.Version + ", " + b.Copyright));
  lbltitle->setText(ui::fromAnsi(b.MainTitle));
  lblsubtitle->setText(ui::fromAnsi(b.SubTitle));
  lblversion->setText(ui::fromAnsi(b.Version));
  lblcopyright->setText(ui::fromAnsi(b.Copyright));
  for (QLabel* label : {lbltitle, lblsubtitle, lblversion, lblcopyright}) label->adjustSize();
}

bool TForm1::StartupAccepted() {
  if (privacy::startupPasswordAccepted(BrandingSettings.StartUpPassword)) return true;
  startupRefused_ = true;
  return false;
}

// A full-screen page comes back first, so the decoy isn't hidden behind it; the pages'
// notifications on the desktop go with them.
void TForm1::btnpanicClick() {
  sitePages_->leaveFullScreen();
  // Pressed before the picture was made after the first paint: it is made now, as the decoy
  // page centres it by its size. Without it the page in front is still hidden.
  try {
    loadDecoyPicture();
  } catch (const std::exception&) {
    // Already reported when it was made after the first paint.
  }
  panicGuard_->press();
  if (panicGuard_->PanicActive()) sitePages_->notifications().withdrawAll();
}

bool TForm1::ServerOnline(const std::string& url) { return update::startButtonOnline(url); }

void TForm1::DoExitup() {
  update::runExitCheckWindows(*this, BrandingSettings.ExitupURL, env_.appDataFolder,
                              [this] { return sitePages_->webProfile().get(); });
}

void TForm1::lockVault() { vaultButtons_->lockVault(); }
// Opens the login window, or brings the open one forward.
void TForm1::btnpasswordClick() { vaultButtons_->openLoginWindow(); }
void TForm1::CopyUserPass(int tag) { vaultButtons_->copyUserPass(tag); }
void TForm1::fillLogin() {
  const int site = GetpageIndex();
  if (Panel1->isHidden() || site < 0 || site >= settings::kSiteCount) return;
  vaultButtons_->fillLogin();
}
void TForm1::closeVaultWindows() { vaultButtons_->closeVaultWindows(); }

void TForm1::Restart() {
  Panel1->hide();
  pages->setCurrentWidget(st);
  btnwbback->setEnabled(false);
  btnwbfor->setEnabled(false);
  sitePages_->FreePageLoaded = false;
  sitePages_->VideoPageLoaded = false;
  FormResize();
  btnstart->setFocus(Qt::OtherFocusReason);
}

// The start button shows the bar, then the start-button page when it is switched on and its
// server answers, else the first site. With the switch off no network test is made.
void TForm1::btnstartClick() {
  dressBar();
  Panel1->show();
  pages->setCurrentWidget(s[0]);
  FormResize();
  if (BrandingSettings.EnableStartButton && ServerOnline(BrandingSettings.StartButton))
    btnsitesclicked(nullptr);
  else
    btnsitesclicked(siteButton(1));
}

int TForm1::GetpageIndex() const { return sitePages_->pageIndex(); }

// Lays the window out: the pages fill what the bar leaves, the bar's bottom group sits on
// the bar's bottom edge, the start page's controls are centred and anchored.
void TForm1::FormResize() {
  const int w = width(), h = height();
  Panel1->setGeometry(w - 28, 0, 28, h);
  pages->setGeometry(0, 0, w - (Panel1->isHidden() ? 0 : 28), h);

  const int H = Panel1->height();
  btnexit->move(btnexit->x(), H - btnexit->height() - 1);
  QToolButton* above = btnexit;
  for (QToolButton* b : {btnabout, btnmax, btnmove, btncamera, btnnotes}) {
    b->move(b->x(), above->y() - b->height() + 2);
    above = b;
  }

  const int W = pages->width(), S = pages->height();
  st->resize(W, S);
  bgimage->setGeometry(0, 0, W, S);
  for (QWidget* c : std::initializer_list<QWidget*>{lbltitle, lblsubtitle, lblversion, lblcopyright,
                                                    btnstart, memodesc})
    c->move((W - c->width()) / 2, c->y());
  mainbanner->move(mainbanner->x(), S - mainbanner->height() - 8);
  lblbanner->move(lblbanner->x(), mainbanner->y() - lblbanner->height() - 4);
  btnaddme->move(W - btnaddme->width() - 8, S - btnaddme->height() - 8);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

// Every way of closing the window runs the one close sequence; the close is never refused.
void TForm1::closeEvent(QCloseEvent* event) {
  FormCloseQuery();
  event->accept();
  if (CoolTrayIcon1) CoolTrayIcon1->hide();
  emit closed();
}

void TForm1::FormCloseQuery() {
  // The vault's windows first, then this run's browsing traces, then the update and news
  // check, which hides the window first.
  closeVaultWindows();
  cleanupQuestion();
  if (!BrandingSettings.ExitupURL.empty()) DoExitup();
}

// With CleanCache, cleans without asking when CleanCacheAuto is set too, else after Yes.
void TForm1::cleanupQuestion() {
  if (startupRefused_ || !BrandingSettings.CleanCache) return;
  if (!BrandingSettings.CleanCacheAuto) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    QStringLiteral("Do you wish to clean/delete all browsing history?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("cleanupquestion"));
    if (box.exec() != QMessageBox::Yes) return;
  }
  sitePages_->DeleteCache(StartTime);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mainbanner && event->type() == QEvent::MouseButtonRelease) {
    mainbannerClick();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vantor::shell
