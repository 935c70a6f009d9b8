/*
 * Builds the modal master password dialog: one masked field and four buttons, of which FormCreate
 * leaves enabled only the action that the session's startMasterDialog picks. Create, Change and
 * Check, and Enter in the field, all end in runAction. runAction hands the typed password to the
 * session, shows the message for the outcome, and accepts the dialog only when the outcome is
 * Accepted. FormCreate must run after construction, since the constructor leaves every button
 * enabled and the field empty.
 */
#include "vault/windows/master_password_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/ansi_text.h"
#include "vault/windows/window_text.h"

namespace vantor::vault {
namespace {

QPushButton* addButton(QWidget* parent, const char* name, const char* text, int x) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(x, 52, 64, 25);
  button->setCursor(Qt::PointingHandCursor);
  // With auto-default off, no button becomes the dialog's default, so Enter in the field is left
  // to returnPressed and runEnabledAction.
  button->setAutoDefault(false);
  return button;
}

// Argon2id takes a noticeable moment; the cursor says the program is working.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

Tmasterfrm::Tmasterfrm(VaultSession& session, QWidget* loginWindow)
    : QDialog(loginWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      session_(session),
      loginWindow_(loginWindow) {
  setObjectName(QStringLiteral("masterfrm"));
  setWindowTitle(QStringLiteral("Create / Change Master Password"));
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  setFont(font);
  setFixedSize(308, 91);

  Label1 = new QLabel(QStringLiteral("Master Password:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(17, 8, 99, 15);
  edpw = new QLineEdit(this);
  edpw->setObjectName(QStringLiteral("edpw"));
  edpw->setGeometry(17, 23, 275, 23);
  edpw->setEchoMode(QLineEdit::Password);
  Label1->setBuddy(edpw);

  btncreate = addButton(this, "btncreate", "Create", 17);
  btnchange = addButton(this, "btnchange", "Change", 87);
  btncheck = addButton(this, "btncheck", "Check", 158);
  btnclose = addButton(this, "btnclose", "Close", 228);
  connect(btncreate, &QPushButton::clicked, this, &Tmasterfrm::btncreateClick);
  connect(btnchange, &QPushButton::clicked, this, &Tmasterfrm::btnchangeClick);
  connect(btncheck, &QPushButton::clicked, this, &Tmasterfrm::btncheckClick);
  connect(btnclose, &QPushButton::clicked, this, &Tmasterfrm::btncloseClick);
  connect(edpw, &QLineEdit::returnPressed, this, &Tmasterfrm::runEnabledAction);
}

void Tmasterfrm::FormCreate() {
  if (loginWindow_) {
    const QRect login = loginWindow_->frameGeometry();
    // Centres the dialog under the login window: with a frame 566 wide and a dialog 316 wide, it
    // sits 125 pixels in. QRect::bottom() is the last row of the frame, so +1 is the first row
    // below it.
    move(login.left() + (login.width() - frameGeometry().width()) / 2, login.bottom() + 1);
  }
  edpw->clear();
  // All three are disabled first, so each case below enables exactly one of them.
  for (QPushButton* b : {btncheck, btnchange, btncreate}) b->setEnabled(false);
  switch (session_.startMasterDialog()) {
    case MasterStart::Create:
      btncreate->setEnabled(true);
      break;
    case MasterStart::Check:
      btncheck->setEnabled(true);
      break;
    case MasterStart::Change:
      // The run already knows the master password: it starts out in the field, masked.
      edpw->setText(ui::fromAnsi(std::string(session_.MasterPassword())));
      btnchange->setEnabled(true);
      break;
  }
  edpw->setFocus();
}

void Tmasterfrm::btncreateClick() { runAction(MasterAction::Create); }
void Tmasterfrm::btnchangeClick() { runAction(MasterAction::Change); }
void Tmasterfrm::btncheckClick() { runAction(MasterAction::Check); }

// Closing without a successful action leaves MasterAccepted false.
void Tmasterfrm::btncloseClick() { reject(); }

void Tmasterfrm::runAction(MasterAction action) {
  // An empty field never reaches the session, but it still yields the EmptyPassword message below.
  MasterOutcome outcome = MasterOutcome::EmptyPassword;
  if (!edpw->text().isEmpty()) {
    const WipedText password(fieldToAnsi(edpw->text(), "master password"));
    // The override cursor is restored when this scope ends, including when a session call throws.
    const BusyCursor busy;
    switch (action) {
      case MasterAction::Create:
        outcome = session_.createMaster(password.get());
        break;
      case MasterAction::Change:
        outcome = session_.changeMaster(password.get());
        break;
      case MasterAction::Check:
        outcome = session_.checkMaster(password.get());
        break;
    }
  }
  // A null message means the outcome needs no box.
  if (const char* message = masterActionMessage(action, outcome)) showInformation(this, message);
  // The dialog closes as accepted only after the message box has been dismissed.
  if (outcome == MasterOutcome::Accepted) accept();
}

void Tmasterfrm::runEnabledAction() {
  // After FormCreate at most one button is enabled, so the order only decides which one is found.
  // click() emits clicked, so Enter takes the same path as a mouse click.
  for (QPushButton* b : {btncreate, btnchange, btncheck})
    if (b->isEnabled()) {
      b->click();
      return;
    }
}

}  // namespace vantor::vault
