#include "settings/windows/site_links_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "platform/codepage.h"
#include "settings/site_links.h"
#include "ui/ansi_text.h"
#include "ui/error_report.h"
#include "ui/label_style.h"

namespace vantor::settings {
namespace {

constexpr int kFirstRowTop = 5;
constexpr int kRowPitch = 44;  // from one site's rows to the next site's
constexpr int kNameRowOffset = 21;
constexpr int kLabelLeft = 6;
constexpr int kLabelWidth = 95;
constexpr int kFieldLeft = 103;
constexpr int kFieldWidth = 436;
constexpr int kFieldHeight = 20;
constexpr int kButtonTop = 450;
constexpr int kButtonWidth = 78;
constexpr int kButtonHeight = 25;

// The character at byte `offset` of UTF-8 `text`, whole.
std::string characterAt(const std::string& text, std::size_t offset) {
  if (offset >= text.size()) return {};
  std::size_t end = offset + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return text.substr(offset, end - offset);
}

// The field's text in the ANSI code page; a character the code page has no place for is
// refused, never replaced.
std::string ansiValue(const QLineEdit* edit, SiteLinkField field) {
  const std::string utf8 = edit->text().toStdString();
  try {
    return platform::utf8ToAnsi(utf8);
  } catch (const platform::CodepageError& e) {
    throw unsavableCharacterError(field, characterAt(utf8, e.offset()));
  }
}

QLineEdit* makeField(QWidget* parent, const QString& name, int top) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setGeometry(kFieldLeft, top, kFieldWidth, kFieldHeight);
  return edit;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, int top) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->setGeometry(kLabelLeft, top, kLabelWidth, kFieldHeight);
  return label;
}

QToolButton* makeButton(QWidget* parent, const char* name, const char* caption, int left) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(QString::fromLatin1(caption));
  button->setGeometry(left, kButtonTop, kButtonWidth, kButtonHeight);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

Tsiteurlfrm::Tsiteurlfrm(std::string settingsArchivePath, archive::PasswordPrompt passwordPrompt,
                         QWidget* parent)
    : QDialog(parent), settingsArchivePath_(std::move(settingsArchivePath)) {
  setObjectName(QStringLiteral("siteurlfrm"));
  setWindowTitle(QStringLiteral("Site Links"));
  // A fixed frame whose caption holds only the close box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  setFont(ui::pixelFont("Arial", 12));
  zip.passwordPrompt = std::move(passwordPrompt);
  buildControls();
  FormCreate();
}

void Tsiteurlfrm::buildControls() {
  for (int n = 1; n <= kSiteCount; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    const int top = kFirstRowTop + kRowPitch * (n - 1);
    lurl[i] = makeLabel(this, QStringLiteral("lurl%1").arg(n),
                        QStringLiteral("Link Address %1:").arg(n), top);
    url[i] = makeField(this, QStringLiteral("url%1").arg(n), top);
    Label[i] = makeLabel(this, QStringLiteral("Label%1").arg(n),
                         QStringLiteral("ToolTip Text %1:").arg(n), top + kNameRowOffset);
    tt[i] = makeField(this, QStringLiteral("tt%1").arg(n), top + kNameRowOffset);
    // Screen readers name each field after its label.
    lurl[i]->setBuddy(url[i]);
    Label[i]->setBuddy(tt[i]);
  }
  SpeedButton2 = makeButton(this, "SpeedButton2", "Apply", 377);
  SpeedButton1 = makeButton(this, "SpeedButton1", "Close", 461);
  connect(SpeedButton2, &QToolButton::clicked, this, &Tsiteurlfrm::SpeedButton2Click);
  connect(SpeedButton1, &QToolButton::clicked, this, &Tsiteurlfrm::SpeedButton1Click);
}

QLineEdit* Tsiteurlfrm::field(const SiteLinkField& f) const {
  const auto i = static_cast<std::size_t>(f.site - 1);
  return f.kind == SiteLinkField::Kind::Address ? url[i] : tt[i];
}

// The bottom-right corner of the work area, by the dialog's size with its frame. Before the
// dialog is shown the window manager has not framed it yet, so the frame is taken as it is
// then (none) and the dialog placed again once the frame is known.
void Tsiteurlfrm::placeInWorkArea() {
  const QScreen* screen =
      parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect work = screen->availableGeometry();
  const QSize frame = frameGeometry().size();
  placedFrame_ = frame;
  move(work.x() + work.width() - frame.width() - 2, work.y() + work.height() - frame.height() - 8);
}

// The frame becomes known once the dialog is shown: at once on some platforms, with the
// window manager's first moves on others. The dialog is placed again by it once; later moves
// are the user's.
void Tsiteurlfrm::placeByFrameOnce() {
  if (frameKnown_ || !isVisible() || frameGeometry().size() == placedFrame_) return;
  frameKnown_ = true;
  placeInWorkArea();
}

void Tsiteurlfrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  QTimer::singleShot(0, this, &Tsiteurlfrm::placeByFrameOnce);
}

void Tsiteurlfrm::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  placeByFrameOnce();
}

void Tsiteurlfrm::FormCreate() {
  placeInWorkArea();
  for (QLineEdit* edit : url) edit->clear();
  try {
    const std::optional<SiteLinks> links = loadSiteLinks(zip, settingsArchivePath_);
    if (!links) return;
    for (std::size_t i = 0; i < url.size(); ++i) {
      url[i]->setText(ui::fromAnsi(links->url[i]));
      tt[i]->setText(ui::fromAnsi(links->text[i]));
    }
  } catch (const std::exception& e) {
    // The dialog still opens, with empty fields.
    ui::reportError(ui::fromAnsi(e.what()));
  }
}

void Tsiteurlfrm::SpeedButton2Click() {
  try {
    SiteLinks links;
    for (int n = 1; n <= kSiteCount; ++n) {
      const auto i = static_cast<std::size_t>(n - 1);
      links.url[i] = ansiValue(url[i], {SiteLinkField::Kind::Address, n});
      links.text[i] = ansiValue(tt[i], {SiteLinkField::Kind::Name, n});
    }
    saveSiteLinks(zip, settingsArchivePath_, links);
  } catch (const SiteLinksError& e) {
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
    field(e.field())->setFocus();
    return;
  } catch (const std::exception& e) {
    // An archive that can't be written: the store's error, and the dialog stays open.
    ui::reportError(ui::fromAnsi(e.what()));
    return;
  }
  accept();
}

void Tsiteurlfrm::SpeedButton1Click() { reject(); }

}  // namespace vantor::settings
