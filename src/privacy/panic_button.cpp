// The panic button: hides the page in front behind the decoy picture, and brings it back
// only for the panic password.

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStackedWidget>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <optional>

#include "browsing/embedded_browser.h"
#include "platform/codepage.h"
#include "shell/main_window.h"
#include "ui/ansi_text.h"

namespace vantor::shell {
namespace {

// Marks the pages the panic button muted, so only those are given their sound back.
constexpr char kMutedForPanic[] = "vantorMutedForPanic";

// The password box; nothing for Cancel. What is typed is masked.
std::optional<QString> askPanicPassword(QWidget* parent, const QString& value) {
  QInputDialog box(parent);
  box.setObjectName(QStringLiteral("panicpasswordbox"));
  box.setInputMode(QInputDialog::TextInput);
  box.setWindowTitle(QStringLiteral("Panic Button Password"));
  box.setLabelText(QStringLiteral("Please enter the panic button password"));
  box.setTextEchoMode(QLineEdit::Password);
  box.setTextValue(value);
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return box.textValue();
}

void muteBrowsers(const QList<browsing::EmbeddedBrowser*>& browsers) {
  for (browsing::EmbeddedBrowser* browser : browsers) {
    if (!browser->hasView()) continue;
    QWebEnginePage* page = browser->view()->page();
    if (!page || page->isAudioMuted()) continue;
    page->setAudioMuted(true);
    page->setProperty(kMutedForPanic, true);
  }
}

void unmuteBrowsers(const QList<browsing::EmbeddedBrowser*>& browsers) {
  for (browsing::EmbeddedBrowser* browser : browsers) {
    if (!browser->hasView()) continue;
    QWebEnginePage* page = browser->view()->page();
    if (!page || !page->property(kMutedForPanic).toBool()) continue;
    page->setAudioMuted(false);
    page->setProperty(kMutedForPanic, QVariant());
  }
}

}  // namespace

void TForm1::btnpanicClick() {
  if (!PanicActive) {
    PanicActive = true;
    PanicSavedPage = pages->currentWidget();
    // The page gets the page control's whole area; the picture is centred on it, cut equally
    // on both sides when the window is narrower than the picture.
    phidden->setGeometry(pages->contentsRect());
    imghidden->move((phidden->width() - imghidden->width()) / 2, phidden->y() + 4);
    pages->setCurrentWidget(phidden);
    muteBrowsers(findChildren<browsing::EmbeddedBrowser*>());
    return;
  }

  QString typed;
  while (typed.isEmpty()) {
    const std::optional<QString> answer = askPanicPassword(this, typed);
    if (!answer) return;  // the decoy stays
    typed = *answer;
  }
  bool right = false;
  try {
    right = PanicPassword && PanicPassword->matches(ui::toAnsi(typed));
  } catch (const platform::CodepageError&) {
    right = false;  // a character the password file can't hold: it can't be the password
  }
  if (!right) {
    QMessageBox::warning(this, QApplication::applicationName(), QStringLiteral("Wrong Password!"),
                         QMessageBox::Ok);
    return;
  }
  PanicActive = false;
  if (PanicSavedPage) pages->setCurrentWidget(PanicSavedPage);
  PanicSavedPage = nullptr;
  unmuteBrowsers(findChildren<browsing::EmbeddedBrowser*>());
}

}  // namespace vantor::shell
