// The start page's "Add Me To Desktop" and the bar's about box.

#include <QFile>
#include <QMessageBox>

#include "shell/desktop_shortcut.h"
#include "shell/windows/about_box.h"
#include "shell/windows/main_window.h"

namespace vantor::shell {
namespace {

QByteArray resourceBytes(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ProgramIcon programIcon() {
  ProgramIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const QByteArray png = resourceBytes(QStringLiteral(":/vantor/icons/vantor-%1.png").arg(size));
    if (!png.isEmpty()) icon.pngBySize.emplace_back(size, png.toStdString());
  }
  icon.svg = resourceBytes(QStringLiteral(":/vantor/icons/vantor.svg")).toStdString();
  return icon;
}

}  // namespace

void TForm1::btnaboutClick() { Taboutfrm::btnaboutClick(this, BrandingSettings, env_.openOutside); }

// Creates or renews the launcher on the desktop. The message shows in any case; a launcher
// that could not be saved is said so as well.
void TForm1::btnaddmeClick() {
  const ShortcutResult result =
      writeDesktopShortcut({env_.executablePath, env_.programFolder, BrandingSettings.MainTitle},
                           ShortcutPlace::fromSystem(), programIcon());
  if (!result.saved)
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(result.problem));
  QMessageBox::information(this, windowTitle(),
                           QStringLiteral("Desktop ShortCut Added / Updated."));
}

}  // namespace vantor::shell
