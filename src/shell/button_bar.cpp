// The button bar down the main window's right edge.

#include <QToolButton>

#include "shell/bar_glyphs.h"
#include "shell/main_window.h"

namespace vantor::shell {

// Parents the button to Panel1, so Panel1 must exist before the first call. The glyph is looked up
// by object name and drawn 6 px smaller each way: a 30×18 button gets a 24×12 icon. NoFocus keeps
// a click from taking keyboard focus away from the page. A null tooltip leaves none set.
QToolButton* TForm1::addBarButton(const char* name, int x, int top, int width, int height, const char* tooltip) {
  auto* button = new QToolButton(Panel1);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(x, top, width, height);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  if (tooltip) button->setToolTip(QString::fromLatin1(tooltip));
  button->setIcon(barGlyph(button->objectName(), width, height));
  button->setIconSize(QSize(width - 6, height - 6));
  return button;
}

void TForm1::buildButtonBar() {
  // Created first because addBarButton places every button on it; its height is the window's
  // height at the time of this call.
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->resize(28, height());

  // x -2 with width 30 on the 28-wide panel puts the left 2 px outside the panel and the right
  // edge flush with it.
  btnmin = addBarButton("btnmin", -2, 2, 30, 18, "Minimize to System Tray");
  // Each site button is 24 high on a 22 px step, so neighbours overlap by 2 px: site 1 spans
  // 18..42 and site 10 spans 216..240.
  for (int n = 1; n <= settings::kSiteCount; ++n) {
    const std::string name = "btnsite" + std::to_string(n);
    QToolButton* b = addBarButton(name.c_str(), -2, 18 + 22 * (n - 1), 30, 24, nullptr);
    // The tag holds the zero-based slot, site 1 → 0.
    b->setProperty("tag", n - 1);
    btnsite[static_cast<std::size_t>(n - 1)] = b;
  }
  btnfree = addBarButton("btnfree", -2, 252, 30, 30,
                         "Click to Connect to the Free Software Page and See the Latest Software Available for Download");
  btnurl = addBarButton("btnurl", -2, 280, 30, 30, "Set the Links of the Custom Websites 1 to 10");
  btnpassword = addBarButton(
      "btnpassword", -2, 308, 30, 30,
      "Click here to see/change the userID, password or Notes on the site you are connected to right now");
  // U and P share the row at 336: U covers -2..13 and P covers 12..27.
  SpeedButton2 = addBarButton(
      "SpeedButton2", -2, 336, 15, 24,
      "Click here to copy the UserID for this site to the clipboard so you can paste it into the form");
  SpeedButton2->setText(QStringLiteral("U"));
  SpeedButton2->setProperty("tag", 0);
  SpeedButton1 = addBarButton(
      "SpeedButton1", 12, 336, 15, 24,
      "Click here to copy the PASSWORD for this site to the clipboard so you can paste it into the form");
  SpeedButton1->setText(QStringLiteral("P"));
  SpeedButton1->setProperty("tag", 1);
  // addBarButton gave every button a glyph, so these two lose it and show only their letter.
  for (QToolButton* b : {SpeedButton2, SpeedButton1}) {
    b->setIcon(QIcon());
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
  btnwbback = addBarButton("btnwbback", -2, 358, 30, 20, "Go to the previous page");
  btnwbfor = addBarButton("btnwbfor", -2, 376, 30, 20, "Go to the next page");
  btnwbstop = addBarButton("btnwbstop", -2, 394, 30, 21, "Stop browsing the webpage");
  btnwbrefresh = addBarButton("btnwbrefresh", -2, 413, 30, 26, "Refresh the current webpage");
  btnpanic = addBarButton("btnpanic", -2, 447, 30, 30, "Panic Button");
  btnnotes = addBarButton("btnnotes", -2, 485, 30, 20, "Notes Database");
  btncamera = addBarButton("btncamera", -2, 503, 30, 20,
                           "Click here to connect to Video and More help on using this software");
  btnmove = addBarButton("btnmove", -2, 521, 30, 20, "Move the Window");
  btnmax = addBarButton("btnmax", -2, 539, 30, 19, "Maximize/Restore");
  btnabout = addBarButton("btnabout", -2, 556, 30, 18, "About");
  btnexit = addBarButton("btnexit", -2, 572, 30, 18, "Exit");
  // Exit closes the main window rather than quitting the application directly.
  connect(btnexit, &QToolButton::clicked, this, &QWidget::close);
  connect(btnmax, &QToolButton::clicked, this, &TForm1::btnmaxClick);
  connect(btnabout, &QToolButton::clicked, this, &TForm1::btnaboutClick);
  connect(btnpassword, &QToolButton::clicked, this, &TForm1::btnpasswordClick);
  connect(btnurl, &QToolButton::clicked, this, &TForm1::btnurlClick);
  connect(btnpanic, &QToolButton::clicked, this, &TForm1::btnpanicClick);
  connect(btnnotes, &QToolButton::clicked, this, &TForm1::btnnotesClick);
  // The tag is read at click time, so U passes 0 and P passes 1 unless the property is changed
  // later.
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { CopyUserPass(SpeedButton2->property("tag").toInt()); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { CopyUserPass(SpeedButton1->property("tag").toInt()); });
  connect(btnmin, &QToolButton::clicked, this, &TForm1::btnminClick);
  // pressed fires on mouse down, before release, unlike the other buttons, which act on clicked.
  connect(btnmove, &QToolButton::pressed, this, &TForm1::btnmoveMouseDown);
}

}  // namespace vantor::shell
