// The button bar down the main window's right edge.

#include <QToolButton>

#include "shell/windows/bar_glyphs.h"
#include "shell/windows/bar_texts.h"
#include "shell/windows/main_window.h"

namespace vantor::shell {

// A glyph button of the bar. The buttons stay out of the Tab order (F6 reaches them) and act
// on their keys. Their glyphs come with dressBar.
QToolButton* TForm1::addBarButton(const char* name, int x, int top, int width, int height) {
  auto* button = new QToolButton(Panel1);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(x, top, width, height);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  button->setIconSize(QSize(width - 6, height - 6));
  return button;
}

// The bar's glyphs and its focus ring. The bar is hidden on the start page, so they are made
// after the start page's first paint, or when the bar is shown, whichever comes first.
void TForm1::dressBar() {
  if (barDressed_) return;
  barDressed_ = true;
  for (QToolButton* button : Panel1->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    if (button->toolButtonStyle() == Qt::ToolButtonTextOnly) continue;  // the U and P buttons
    button->setIcon(barGlyph(button->objectName(), button->width(), button->height()));
  }
  // The focus ring: a navy frame on a yellow ground, seen at a glance on the narrow bar.
  Panel1->setStyleSheet(QStringLiteral(
      "QToolButton:focus { border: 2px solid #000080; border-radius: 3px; background: #ffd84d; }"));
}

// Tooltips, names and keys of the buttons other than the site buttons, from the bar's text
// table. Comes after the buttons' texts, which would set mnemonic shortcuts of their own.
void TForm1::applyBarTexts() {
  for (const BarButtonText& text : barButtonTexts()) {
    auto* button = Panel1->findChild<QToolButton*>(QString::fromLatin1(text.objectName));
    button->setToolTip(QString::fromLatin1(text.tooltip));
    button->setAccessibleName(QString::fromLatin1(text.accessibleName));
    button->setShortcut(QKeySequence(QString::fromLatin1(text.keys)));
  }
}

void TForm1::buildButtonBar() {
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAccessibleName(QStringLiteral("Button bar"));
  Panel1->resize(28, height());

  btnmin = addBarButton("btnmin", -2, 2, 30, 18);
  for (int n = 1; n <= settings::kSiteCount; ++n) {
    const std::string name = "btnsite" + std::to_string(n);
    QToolButton* b = addBarButton(name.c_str(), -2, 18 + 22 * (n - 1), 30, 24);
    b->setProperty("tag", n - 1);
    b->setAccessibleName(siteButtonName(n, QString()));
    b->setShortcut(siteButtonKeys(n));
    btnsite[static_cast<std::size_t>(n - 1)] = b;
  }
  btnfree = addBarButton("btnfree", -2, 252, 30, 30);
  btnurl = addBarButton("btnurl", -2, 280, 30, 30);
  btnpassword = addBarButton("btnpassword", -2, 308, 30, 30);
  SpeedButton2 = addBarButton("SpeedButton2", -2, 336, 15, 24);
  SpeedButton2->setText(QStringLiteral("U"));
  SpeedButton2->setProperty("tag", 0);
  SpeedButton1 = addBarButton("SpeedButton1", 12, 336, 15, 24);
  SpeedButton1->setText(QStringLiteral("P"));
  SpeedButton1->setProperty("tag", 1);
  for (QToolButton* b : {SpeedButton2, SpeedButton1}) b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  btnwbback = addBarButton("btnwbback", -2, 358, 30, 20);
  btnwbfor = addBarButton("btnwbfor", -2, 376, 30, 20);
  btnwbstop = addBarButton("btnwbstop", -2, 394, 30, 21);
  btnwbrefresh = addBarButton("btnwbrefresh", -2, 413, 30, 26);
  btnpanic = addBarButton("btnpanic", -2, 447, 30, 30);
  btnnotes = addBarButton("btnnotes", -2, 485, 30, 20);
  btncamera = addBarButton("btncamera", -2, 503, 30, 20);
  btnmove = addBarButton("btnmove", -2, 521, 30, 20);
  btnmax = addBarButton("btnmax", -2, 539, 30, 19);
  btnabout = addBarButton("btnabout", -2, 556, 30, 18);
  btnexit = addBarButton("btnexit", -2, 572, 30, 18);
  connect(btnexit, &QToolButton::clicked, this, &QWidget::close);
  connect(btnmax, &QToolButton::clicked, this, &TForm1::btnmaxClick);
  connect(btnabout, &QToolButton::clicked, this, &TForm1::btnaboutClick);
  connect(btnpassword, &QToolButton::clicked, this, &TForm1::btnpasswordClick);
  connect(btnurl, &QToolButton::clicked, this, &TForm1::btnurlClick);
  connect(btnpanic, &QToolButton::clicked, this, &TForm1::btnpanicClick);
  connect(btnnotes, &QToolButton::clicked, this, &TForm1::btnnotesClick);
  connect(SpeedButton2, &QToolButton::clicked, this,
          [this] { CopyUserPass(SpeedButton2->property("tag").toInt()); });
  connect(SpeedButton1, &QToolButton::clicked, this,
          [this] { CopyUserPass(SpeedButton1->property("tag").toInt()); });
  connect(btnmin, &QToolButton::clicked, this, &TForm1::btnminClick);
  connect(btnmove, &QToolButton::pressed, this, &TForm1::btnmoveMouseDown);
  applyBarTexts();
  buildBarKeyboard();
}

}  // namespace vantor::shell
