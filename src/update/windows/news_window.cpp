#include "update/windows/news_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "browsing/browser/embedded_browser.h"
#include "ui/label_style.h"
#include "update/exit_check.h"

namespace vantor::update {

Texitupwebfrm::Texitupwebfrm(const QString& address, std::function<browsing::WebProfile*()> profile,
                             QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("exitupwebfrm"));
  setWindowTitle(QString::fromLatin1(kNewsCaption));
  // A resizable window with a system menu and a maximise button, but no minimise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(ui::pixelFont("Arial", 12));
  resize(kNewsWidth, kNewsHeight);
  wb = new browsing::EmbeddedBrowser(QString::fromLatin1(kBrowserName), std::move(profile), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(wb);
  FormCreate(address);
}

// The page goes before the profile it belongs to, which outlives this window.
Texitupwebfrm::~Texitupwebfrm() { wb->releaseView(); }

void Texitupwebfrm::FormCreate(const QString& address) {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().topLeft());
  wb->navigate(address);
}

}  // namespace vantor::update
