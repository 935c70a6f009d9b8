#include "privacy/windows/startup_password_dialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QToolButton>

#include "privacy/startup_password.h"

namespace vantor::privacy {

namespace {

constexpr int kClientWidth = 240;
constexpr int kClientHeight = 91;

QToolButton* speedButton(QWidget* parent, const char* name, const char* caption, int left) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(QString::fromLatin1(caption));
  button->setGeometry(left, 58, 55, 25);
  button->setCursor(Qt::PointingHandCursor);
  // Like a speed button it never takes the focus, so Enter and Escape never press it.
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoRaise(false);
  return button;
}

}  // namespace

// A caption only: no system menu and no buttons in the title bar.
Tstartpwfrm::Tstartpwfrm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("startpwfrm"));
  setWindowTitle(QStringLiteral("Startup Password Required"));
  setFixedSize(kClientWidth, kClientHeight);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  setFont(font);

  Label1 = new QLabel(QStringLiteral("Please type below the startup password:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(8, 8, 222, 15);

  edpw = new QLineEdit(this);
  edpw->setObjectName(QStringLiteral("edpw"));
  edpw->setGeometry(8, 29, 222, 23);
  edpw->setEchoMode(QLineEdit::Password);
  edpw->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // '*'

  SpeedButton2 = speedButton(this, "SpeedButton2", "Cancel", 114);
  SpeedButton1 = speedButton(this, "SpeedButton1", "OK", 175);
  connect(SpeedButton2, &QToolButton::clicked, this, &Tstartpwfrm::SpeedButton2Click);
  connect(SpeedButton1, &QToolButton::clicked, this, &Tstartpwfrm::SpeedButton1Click);
  // The buttons take no focus, so Enter in the field is how the keyboard reaches OK.
  connect(edpw, &QLineEdit::returnPressed, this, &Tstartpwfrm::SpeedButton1Click);
  Label1->setBuddy(edpw);

  FormCreate();
}

// Centred on the work area, or at its left or top edge when the work area is too small.
void Tstartpwfrm::FormCreate() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area =
      screen ? screen->availableGeometry() : QRect(0, 0, kClientWidth, kClientHeight);
  move(dialogOrigin(area.left(), area.width(), width()),
       dialogOrigin(area.top(), area.height(), height()));
  StartupAccepted = false;
  edpw->clear();
  edpw->setFocus();
}

// OK: an empty entry is refused here; the entry itself is judged by the caller.
void Tstartpwfrm::SpeedButton1Click() {
  if (edpw->text().isEmpty()) {
    QMessageBox::information(this, QApplication::applicationName(),
                             QStringLiteral("Please enter a password!"), QMessageBox::Ok);
    return;
  }
  StartupAccepted = true;
  accept();
}

void Tstartpwfrm::SpeedButton2Click() { reject(); }

// Escape does not close the dialog: only Cancel, or closing the window, refuses.
void Tstartpwfrm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace vantor::privacy
