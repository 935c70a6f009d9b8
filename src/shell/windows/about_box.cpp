#include "shell/windows/about_box.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <algorithm>

#include <unistd.h>

#include <cstdlib>

#include "browsing/engine_api/web_engine.h"
#include "browsing/engine_setup/engine_age.h"
#include "ui/ansi_text.h"
#include "ui/label_style.h"

namespace vantor::shell {
namespace {

constexpr int kClientWidth = 335;
constexpr int kClientHeight = 280;

// The credits: the first line ends where the link to the maker's tool (Label2) begins.
const char* const kCredits =
    "Built with\n"
    "Copyright \u00a9 Vantor Software\n"
    "Written in C++ with Qt (The Qt Company)";
const char* const kToolName = "Vantor Software Maker";

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& box) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(box);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

AboutTexts AboutTexts::from(const settings::BrandingSettings& settings) {
  std::string engine;
  try {
    engine = browsing::engineVersionLine(browsing::webEngineVersions());
  } catch (const browsing::WebEngineUnavailable&) {
    engine = "Web engine: not available";
  }
  if (const auto why = browsing::sandboxOffReason(std::getenv, geteuid() == 0))
    engine += "\n" + browsing::sandboxOffNotice(*why);
  return {settings.MainTitle, settings.SubTitle, settings.Version, settings.Copyright, engine};
}

Taboutfrm::Taboutfrm(const AboutTexts& texts, const QRect& mainWindow, OpenOutside openOutside,
                     QWidget* parent)
    : QDialog(parent), openOutside_(std::move(openOutside)) {
  setObjectName(QStringLiteral("aboutfrm"));
  setWindowTitle(QStringLiteral("About"));
  // A fixed frame whose caption holds only the close box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  setFont(ui::pixelFont("Arial", 12));
  buildControls();
  FormCreate(texts, mainWindow);
}

void Taboutfrm::buildControls() {
  lbltitle = makeLabel(this, "lbltitle", QRect(16, 14, 300, 32));
  lbltitle->setFont(ui::pixelFont("Arial", 21, true, true));
  lblsubtitle = makeLabel(this, "lblsubtitle", QRect(16, 52, 300, 19));
  lblsubtitle->setFont(ui::pixelFont("Arial", 15, true));
  lblversion = makeLabel(this, "lblversion", QRect(16, 81, 300, 15));
  lblcopyright = makeLabel(this, "lblcopyright", QRect(16, 102, 300, 15));

  Label1 = makeLabel(this, "Label1", QRect(19, 128, 295, 45));
  Label1->setText(QString::fromUtf8(kCredits));

  Label2 = makeLabel(this, "Label2", QRect(192, 128, 126, 15));
  QFont linkFont = font();
  linkFont.setUnderline(true);
  Label2->setFont(linkFont);
  QPalette linkPalette = Label2->palette();
  linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
  Label2->setPalette(linkPalette);
  Label2->setText(QString::fromUtf8(kToolName));
  // The tool's name is wider than the box's design allows in some fonts: the box grows to
  // the right, keeping its place at the end of the credits' first line.
  const int nameWidth = Label2->fontMetrics().horizontalAdvance(Label2->text()) + 4;
  Label2->resize(std::max(Label2->width(), nameWidth), Label2->height());
  Label2->setCursor(Qt::PointingHandCursor);
  Label2->installEventFilter(this);

  aboutbanner = makeLabel(this, "aboutbanner", QRect(16, 181, 300, 60));
  aboutbanner->setPixmap(
      QPixmap::fromImage(ui::builtInPicture(QStringLiteral(":/vantor/aboutbanner.jpg"))));
  aboutbanner->setCursor(Qt::PointingHandCursor);
  aboutbanner->installEventFilter(this);
  aboutbanner->setAccessibleName(QStringLiteral("Banner of Vantor Software"));
  aboutbanner->setAccessibleDescription(
      QStringLiteral("Opens the maker's shop in your web browser"));
  Label2->setAccessibleDescription(
      QStringLiteral("Opens the maker's tool's home page in your web browser"));

  // The engine's age, under the banner: the box grows by its lines.
  lblengine = makeLabel(this, "lblengine", QRect(16, 247, 303, 0));
  lblengine->setFont(ui::pixelFont("Arial", 11));
  lblengine->setWordWrap(true);

  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("close"));
  SpeedButton1->setGeometry(252, 247, 62, 27);
  SpeedButton1->setCursor(Qt::PointingHandCursor);
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

void Taboutfrm::FormCreate(const AboutTexts& texts, const QRect& mainWindow) {
  lbltitle->setText(ui::fromAnsi(texts.MainTitle));
  lblsubtitle->setText(ui::fromAnsi(texts.SubTitle));
  lblversion->setText(ui::fromAnsi("Version " + texts.Version));
  lblcopyright->setText(ui::fromAnsi(texts.Copyright));
  lblengine->setText(QString::fromLatin1(texts.Engine.c_str()));
  lblengine->setVisible(!texts.Engine.empty());
  const int engineHeight =
      texts.Engine.empty() ? 0 : lblengine->heightForWidth(lblengine->width()) + 6;
  lblengine->resize(lblengine->width(), engineHeight);
  SpeedButton1->move(SpeedButton1->x(), 247 + engineHeight);
  setFixedSize(kClientWidth, kClientHeight + engineHeight);
  // Centred over the main window; C++ division truncates like the original's integer
  // division, also when the main window is the smaller one.
  move(mainWindow.left() + (mainWindow.width() - width()) / 2,
       mainWindow.top() + (mainWindow.height() - height()) / 2);
}

void Taboutfrm::btnaboutClick(QWidget* mainWindow, const settings::BrandingSettings& settings,
                              OpenOutside openOutside) {
  // Held by a guarded pointer: should the main window go first, it takes the box with it.
  QPointer<Taboutfrm> box = new Taboutfrm(AboutTexts::from(settings), mainWindow->geometry(),
                                          std::move(openOutside), mainWindow);
  box->exec();
  delete box;
}

void Taboutfrm::Label2Click() {
  if (openOutside_) openOutside_(QString::fromLatin1(kProductHomePage));
}

void Taboutfrm::aboutbannerClick() {
  if (openOutside_) openOutside_(QString::fromLatin1(kMakerShopSite));
}

void Taboutfrm::SpeedButton1Click() { close(); }

bool Taboutfrm::eventFilter(QObject* watched, QEvent* event) {
  // A label is clicked when the left button is released over it.
  if ((watched == Label2 || watched == aboutbanner) &&
      event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* label = static_cast<QLabel*>(watched);
    if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
      if (watched == Label2)
        Label2Click();
      else
        aboutbannerClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vantor::shell
