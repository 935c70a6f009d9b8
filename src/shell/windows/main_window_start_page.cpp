// The page control and the start page of the main window.

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include "shell/windows/main_window.h"
#include "ui/ansi_text.h"
#include "ui/label_style.h"

namespace vantor::shell {
namespace {

// Navy, the colour of most start-page labels and of the description's text.
const QColor kNavy(0, 0, 128);

// Places the label at (x, y) and sizes it to its text with adjustSize, so a label made with the
// default empty text starts at its smallest size; the colour is set through the palette's
// WindowText role.
QLabel* makeLabel(QWidget* parent, const char* name, int x, int y, const QFont& font,
                  const QColor& colour, const QString& text = QString()) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->move(x, y);
  label->adjustSize();
  return label;
}

}  // namespace

// Stacks the pages in a fixed order: index 0 is the start page, indices 1 to settings::kSiteCount
// are the site pages, then come pf, pc, pstartbutton and phidden. A site page's index in the stack
// is one more than its slot in s and its "tag" property, so site 1 sits at index 1 with tag 0.
void TForm1::buildPages() {
  pages = new QStackedWidget(this);
  pages->setObjectName(QStringLiteral("pages"));
  auto addPage = [this](const QString& name) {
    auto* page = new QWidget;
    page->setObjectName(name);
    pages->addWidget(page);
    return page;
  };
  st = addPage(QStringLiteral("st"));
  for (int n = 1; n <= settings::kSiteCount; ++n) {
    QWidget* page = addPage(QStringLiteral("s%1").arg(n));
    page->setProperty("tag", n - 1);
    s[static_cast<std::size_t>(n - 1)] = page;
  }
  pf = addPage(QStringLiteral("pf"));
  pc = addPage(QStringLiteral("pc"));
  pstartbutton = addPage(QStringLiteral("pstartbutton"));
  phidden = addPage(QStringLiteral("phidden"));
  // imghidden must exist before buildStartPage runs, because describeStartPage gives it an
  // accessible name.
  imghidden = new QLabel(phidden);
  imghidden->setObjectName(QStringLiteral("imghidden"));
  buildStartPage();
}

void TForm1::buildStartPage() {
  bgimage = new QLabel(st);
  bgimage->setObjectName(QStringLiteral("bgimage"));
  // The picture stretches to whatever size the label gets; a missing resource gives a null image
  // and so an empty label.
  bgimage->setScaledContents(true);
  bgimage->setPixmap(
      QPixmap::fromImage(ui::builtInPicture(QStringLiteral(":/vantor/background.jpg"))));

  Label1 = makeLabel(st, "Label1", 8, 8, ui::pixelFont("Arial", 13, true, true), kNavy,
                     QStringLiteral("A Vantor Software Product"));
  QFont title(QStringLiteral("Arial"));
  title.setPointSize(28);
  title.setBold(true);
  lbltitle = makeLabel(st, "lbltitle", 0, 88, title, kNavy);
  QFont subtitle(QStringLiteral("Arial"));
  subtitle.setPointSize(22);
  subtitle.setBold(true);
  lblsubtitle = makeLabel(st, "lblsubtitle", 0, 131, subtitle, kNavy);
  lblversion =
      makeLabel(st, "lblversion", 0, 179, ui::pixelFont("Arial", 15, true), QColor(0, 64, 128));
  lblcopyright =
      makeLabel(st, "lblcopyright", 0, 227, ui::pixelFont("Arial", 15, true), QColor(0, 64, 128));

  // A read-only, frameless box that wraps at its own width and has both scroll bars off, so text
  // taller than its 126 pixels is cut off rather than scrolled.
  memodesc = new QPlainTextEdit(st);
  memodesc->setObjectName(QStringLiteral("memodesc"));
  memodesc->setGeometry(0, 269, 599, 126);
  memodesc->setFrameStyle(QFrame::NoFrame);
  memodesc->setReadOnly(true);
  memodesc->setFont(ui::pixelFont("Verdana", 15));
  memodesc->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memodesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memodesc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette memoPalette = memodesc->palette();
  memoPalette.setColor(QPalette::Text, kNavy);
  memodesc->setPalette(memoPalette);

  btnstart = new QPushButton(QStringLiteral("Click to Start"), st);
  btnstart->setObjectName(QStringLiteral("btnstart"));
  btnstart->setGeometry(0, 418, 113, 41);
  btnstart->setCursor(Qt::PointingHandCursor);
  connect(btnstart, &QPushButton::clicked, this, [this] { btnstartClick(); });

  mainbanner = new QLabel(st);
  mainbanner->setObjectName(QStringLiteral("mainbanner"));
  mainbanner->setGeometry(9, 0, 468, 60);
  mainbanner->setCursor(Qt::PointingHandCursor);
  mainbanner->setPixmap(
      QPixmap::fromImage(ui::builtInPicture(QStringLiteral(":/vantor/banner.jpg"))));
  // QLabel has no clicked signal, so the window watches the banner's events through its own event
  // filter.
  mainbanner->installEventFilter(this);
  // Made after the banner at the same corner, so it is drawn above the banner picture.
  lblbanner = makeLabel(st, "lblbanner", 9, 0, ui::pixelFont("Arial", 13, true, true), kNavy,
                        QStringLiteral("This Software Provided/Created By:"));

  btnaddme = new QPushButton(QStringLiteral("Add Me To Desktop"), st);
  btnaddme->setObjectName(QStringLiteral("btnaddme"));
  btnaddme->setGeometry(0, 0, 128, 27);
  btnaddme->setCursor(Qt::PointingHandCursor);
  connect(btnaddme, &QPushButton::clicked, this, [this] { btnaddmeClick(); });
  // Runs last, once every widget it names exists.
  describeStartPage();
}

// What a screen reader says of the start page's pictures and its description box; the
// labels and buttons speak their own text. "Click to Start" answers Enter.
void TForm1::describeStartPage() {
  bgimage->setAccessibleName(QStringLiteral("Background picture"));
  mainbanner->setAccessibleName(QStringLiteral("Banner of the provider of this software"));
  mainbanner->setAccessibleDescription(
      QStringLiteral("Opens the provider's web site in your web browser"));
  memodesc->setAccessibleName(QStringLiteral("Description"));
  imghidden->setAccessibleName(QStringLiteral("Picture"));
  btnstart->setDefault(true);
  btnstart->setAccessibleDescription(QStringLiteral("Shows the button bar and the first site"));
  btnaddme->setAccessibleDescription(
      QStringLiteral("Puts a launcher for this program on the desktop"));
  // Tab moves from Click to Start to Add Me To Desktop and then into the description.
  setTabOrder(btnstart, btnaddme);
  setTabOrder(btnaddme, memodesc);
}

void TForm1::mainbannerClick() {
  // With no opener set, a click on the banner does nothing; the banner address is converted from
  // the core's ANSI text first.
  if (env_.openOutside) env_.openOutside(ui::fromAnsi(BrandingSettings.BannerURL));
}

}  // namespace vantor::shell
