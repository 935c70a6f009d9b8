#include "vault/windows/login_window.h"

#include <QAction>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "ui/ansi_text.h"
#include "ui/error_report.h"
#include "vault/vault_error.h"
#include "vault/vault_messages.h"
#include "vault/windows/master_password_dialog.h"
#include "vault/windows/secret_clipboard.h"
#include "vault/windows/window_text.h"

namespace vantor::vault {
namespace {

QLabel* addLabel(QWidget* parent, const char* name, const char* text, QRect geometry) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  return label;
}

QPushButton* addButton(QWidget* parent, const char* name, const char* text, const char* hint,
                       QRect geometry) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  button->setToolTip(QString::fromLatin1(hint));
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

QLineEdit* addLoginEdit(QWidget* parent, const char* name, QRect geometry) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(geometry);
  edit->setMaxLength(static_cast<int>(kLoginFieldLimit));
  return edit;
}

// Shows a stored user ID or password. Typing stops at 80 characters, but a longer value
// stored by other means is shown whole, so that applying the record never cuts it short.
void showStored(QLineEdit* edit, const std::optional<std::string>& stored) {
  const QString text = stored ? ui::fromAnsi(*stored) : QString();
  edit->setMaxLength(std::max(static_cast<int>(kLoginFieldLimit), static_cast<int>(text.size())));
  edit->setText(text);
}

// An eye, crossed out when the password is shown (a click then hides it).
QIcon eyeGlyph(bool crossed) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(60, 60, 60);
  p.setPen(QPen(ink, 1.4));
  QPainterPath outline;
  outline.moveTo(1, 8);
  outline.quadTo(8, 1, 15, 8);
  outline.quadTo(8, 15, 1, 8);
  p.drawPath(outline);
  p.setBrush(ink);
  p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
  if (crossed) p.drawLine(QPointF(2.5, 14), QPointF(13.5, 2));
  return QIcon(pixmap);
}

}  // namespace

Tloginpwfrm::Tloginpwfrm(VaultSession& session, LoginWindowContext context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      session_(session),
      context_(std::move(context)) {
  setObjectName(QStringLiteral("loginpwfrm"));
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  setFont(font);
  setFixedSize(550, 124);
  buildControls();
  setWindowTitle(noSiteCaption());
  setRecordControlsEnabled(false);
}

QString Tloginpwfrm::noSiteCaption() {
  return QStringLiteral("Login Info and Notes: no website selected");
}

void Tloginpwfrm::buildControls() {
  lblid = addLabel(this, "lblid", "UserID:", {8, 12, 42, 15});
  edid = addLoginEdit(this, "edid", {56, 9, 146, 23});
  btnid =
      addButton(this, "btnid", "Clipboard", "Copy the Login ID to the Clipboard", {204, 7, 62, 25});
  lblpw = addLabel(this, "lblpw", "Password:", {270, 11, 59, 15});
  edpw = addLoginEdit(this, "edpw", {333, 8, 146, 23});
  actshowpw = edpw->addAction(eyeGlyph(false), QLineEdit::TrailingPosition);
  actshowpw->setObjectName(QStringLiteral("actshowpw"));
  actshowpw->setCheckable(true);
  btnpw = addButton(this, "btnpw", "Clipboard", "Copy the Login Password to the Clipboard",
                    {481, 7, 62, 25});
  Label2 = addLabel(this, "Label2", "Notes:", {8, 36, 36, 15});
  memonotes = new QPlainTextEdit(this);
  memonotes->setObjectName(QStringLiteral("memonotes"));
  memonotes->setGeometry(56, 38, 486, 49);
  memonotes->setTabChangesFocus(true);
  btnmaster = addButton(this, "btnmaster", "Enter / Create / Change Master Password",
                        "Enter, Create or Change the Master Password", {56, 89, 246, 25});
  btnapply = addButton(this, "btnapply", "Apply Changes",
                       "Apply changes you made to ID's and Passwords.", {375, 89, 104, 25});
  btnclose =
      addButton(this, "btnclose", "Close",
                "Close this Window. Changes you made are not applied/saved.", {481, 89, 62, 25});
  lblid->setBuddy(edid);
  lblpw->setBuddy(edpw);
  Label2->setBuddy(memonotes);
  showPassword(false);

  connect(actshowpw, &QAction::toggled, this, &Tloginpwfrm::showPassword);
  connect(btnid, &QPushButton::clicked, this, &Tloginpwfrm::btnidClick);
  connect(btnpw, &QPushButton::clicked, this, &Tloginpwfrm::btnpwClick);
  connect(btnmaster, &QPushButton::clicked, this, &Tloginpwfrm::btnmasterClick);
  connect(btnapply, &QPushButton::clicked, this, &Tloginpwfrm::btnapplyClick);
  connect(btnclose, &QPushButton::clicked, this, &Tloginpwfrm::btncloseClick);
}

void Tloginpwfrm::FormCreate() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen) {
    const QRect work = screen->availableGeometry();
    move(work.left() + work.width() - frameGeometry().width() - 2, work.top());
  }
  session_.VaultFileName = VaultSession::vaultFileNameFor(context_.bookId);
  FormInit();
}

void Tloginpwfrm::FormInit() {
  site_ = siteInFront();
  setWindowTitle(site_ ? ui::fromAnsi(loginWindowCaption(*site_)) : noSiteCaption());
  memonotes->setPlaceholderText(
      site_ ? QString()
            : QStringLiteral("No website is in front of the main window. Click a site button "
                             "to see its login information."));
  edid->clear();
  edpw->clear();
  memonotes->clear();
  showPassword(false);
  // The controls open only once the record has been read: a record that could not be read
  // can't be overwritten by mistake.
  setRecordControlsEnabled(false);
  if (site_ && session_.unlocked()) setRecordControlsEnabled(ReadCurrentSite());
}

bool Tloginpwfrm::ReadCurrentSite() {
  if (!site_) return false;
  SiteRecord record;
  try {
    record = session_.readSite(*site_);
  } catch (const SealedEntryError& e) {
    if (!offerToClear(e)) return false;
    record = session_.readSite(*site_);
  }
  showStored(edid, record.id);
  showStored(edpw, record.password);
  const std::string pwNote = context_.pwNote ? context_.pwNote(*site_) : std::string();
  memonotes->setPlainText(notesForDisplay(notesShown(record, pwNote)));
  for (SiteField field : kSiteFields)
    if (auto& text = record.field(field)) wipeText(*text);
  return true;
}

// A record whose entries don't open (sealed under a key that is lost) could never be
// edited again. After the user confirms, naming the site, its entries are replaced by empty
// ones sealed under this vault's key, so it can be filled in anew.
bool Tloginpwfrm::offerToClear(const SealedEntryError& error) {
  const QString question =
      ui::fromAnsi(error.what()) +
      QStringLiteral(
          "\n\nClear the login record of website %1, so that it can be filled in "
          "anew? Its stored user ID, password and notes are deleted.")
          .arg(error.site());
  // The main window's close sequence may end this window, and the box with it, while the
  // question is open.
  QPointer<Tloginpwfrm> self(this);
  QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Question, windowTitle(), question,
                                              QMessageBox::Yes | QMessageBox::No, this);
  box->setObjectName(QStringLiteral("clearrecordbox"));
  box->setDefaultButton(QMessageBox::No);
  const int answer = box->exec();
  delete box.data();
  if (answer != QMessageBox::Yes || !self) return false;
  session_.applySite(error.site(), "", "", "");
  return true;
}

void Tloginpwfrm::followPageInFront() {
  if (siteInFront() == site_) return;
  // Runs from the event loop, where an error has no caller to go to.
  try {
    FormInit();
  } catch (const std::exception& e) {
    ui::reportError(ui::fromAnsi(e.what()));
  }
}

void Tloginpwfrm::btnapplyClick() {
  if (!site_ || !btnapply->isEnabled()) return;
  // The record goes only to the site the window shows, and only while its page is in front.
  if (siteInFront() != site_) {
    followPageInFront();
    return;
  }
  const WipedText id(fieldToAnsi(edid->text(), "user ID"));
  const WipedText password(fieldToAnsi(edpw->text(), "password"));
  const WipedText notes(notesForStorage(memonotes->toPlainText()));
  session_.applySite(*site_, id.get(), password.get(), notes.get());
  showInformation(this, messages::kLoginUpdated);
}

void Tloginpwfrm::btnmasterClick() {
  // The main window's close sequence may destroy this window while the dialog is open.
  QPointer<Tloginpwfrm> self(this);
  QPointer<Tmasterfrm> dialog = new Tmasterfrm(session_, this);
  try {
    dialog->FormCreate();
  } catch (...) {
    delete dialog.data();
    throw;
  }
  emit masterDialogOpened(dialog.data());
  dialog->exec();
  delete dialog.data();
  if (!self || !session_.MasterAccepted) return;
  if (site_) setRecordControlsEnabled(ReadCurrentSite());
}

void Tloginpwfrm::btnidClick() { copySecretToClipboard(edid->text()); }
void Tloginpwfrm::btnpwClick() { copyPasswordToClipboard(edpw->text()); }

// Hiding the window ends it; edits not applied are dropped.
void Tloginpwfrm::btncloseClick() { close(); }

void Tloginpwfrm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;
  emit released();
  deleteLater();
}

void Tloginpwfrm::setRecordControlsEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{edid, edpw, memonotes, btnid, btnpw, btnapply})
    w->setEnabled(enabled);
}

void Tloginpwfrm::showPassword(bool shown) {
  edpw->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
  actshowpw->setChecked(shown);
  actshowpw->setIcon(eyeGlyph(shown));
  // The eye's text names it for screen readers; the tooltip says the same.
  actshowpw->setText(shown ? QStringLiteral("Hide the password")
                           : QStringLiteral("Show the password"));
  actshowpw->setToolTip(actshowpw->text());
}

std::optional<int> Tloginpwfrm::siteInFront() const {
  return context_.pageIndex ? siteFromPageIndex(context_.pageIndex()) : std::nullopt;
}

}  // namespace vantor::vault
