// The main window's own window controls: it has no frame, so the bar carries a move handle,
// maximise/restore and hide-to-tray, and the tray icon brings the window back.

#include <QAction>
#include <QGuiApplication>
#include <QImageReader>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QWindow>

#include "browsing/windows/site_notifications.h"
#include "browsing/windows/site_pages.h"
#include "shell/windows/main_window.h"

namespace vantor::shell {

// The window's and the tray's icon. Six sizes of it take a while to read and to hand to the
// window system, so the start page shows first; only a tray icon, which can't be shown
// without one, asks for it earlier.
void TForm1::useProgramIcon() {
  if (programIconSet_) return;
  programIconSet_ = true;
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    // Read as PNG by name: left to guess the format, Qt would load every image format
    // plugin to ask each whether it knows the file.
    QImageReader reader(QStringLiteral(":/vantor/icons/vantor-%1.png").arg(size), "png");
    icon.addPixmap(QPixmap::fromImageReader(&reader));
  }
  setWindowIcon(icon);
}

void TForm1::buildTrayIcon() {
  // Without a tray the window keeps its taskbar entry and hiding becomes minimising, so the
  // user can never lose the window.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  useProgramIcon();
  setWindowFlag(Qt::Tool, true);  // no taskbar button: the tray icon is the way back
  CoolTrayIcon1 = new QSystemTrayIcon(windowIcon(), this);
  CoolTrayIcon1->setObjectName(QStringLiteral("CoolTrayIcon1"));
  CoolTrayIcon1->setToolTip(QStringLiteral("Vantor"));
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("PopupMenu1"));
  QAction* exit = menu->addAction(QStringLiteral("Exit"));
  exit->setObjectName(QStringLiteral("Exit1"));
  connect(exit, &QAction::triggered, this, &QWidget::close);
  CoolTrayIcon1->setContextMenu(menu);
  connect(CoolTrayIcon1, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
              CoolTrayIcon1Click();
          });
  CoolTrayIcon1->show();
  // Where the desktop runs no notification service, the sites' notifications are balloons.
  sitePages_->notifications().setTrayBalloon([this](const QString& title, const QString& text) {
    if (!CoolTrayIcon1) return false;
    CoolTrayIcon1->showMessage(title, text, windowIcon());
    return true;
  });
  connect(CoolTrayIcon1, &QSystemTrayIcon::messageClicked, &sitePages_->notifications(),
          &browsing::SiteNotifications::trayBalloonClicked);
}

// The window manager moves the window with the pointer until the button is released.
void TForm1::btnmoveMouseDown() {
  if (QWindow* window = windowHandle()) window->startSystemMove();
}

// The program's own maximised state: the work area, and back to the start-up place and size.
void TForm1::btnmaxClick() {
  if (Maximized) {
    setGeometry(RestoreBounds);
    Maximized = false;
    return;
  }
  QScreen* screen = windowHandle() && windowHandle()->screen() ? windowHandle()->screen()
                                                               : QGuiApplication::primaryScreen();
  setGeometry(screen->availableGeometry());
  Maximized = true;
}

void TForm1::btnminClick() {
  if (CoolTrayIcon1)
    hide();
  else
    showMinimized();
}

void TForm1::CoolTrayIcon1Click() {
  if (isVisible() && !isMinimized()) {
    raise();
    activateWindow();
    return;
  }
  showNormal();  // the program's maximised state is only a geometry, which stays
  raise();
  activateWindow();
}

}  // namespace vantor::shell
