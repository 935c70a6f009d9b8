/*
 * Runs the main notes window: a tree of categories, each with its titles, above a row of buttons,
 * sized and placed beside the site area. Forminit opens the table with shared access, greys the
 * writing buttons when the table is read-only, places the window and fills the tree from
 * buildNotesTree. A single click on a title copies its content to the clipboard and shows its
 * description in a hint that closes after kHintMs. A double click opens the shared viewer and
 * disables the tree and buttons until the viewer's onClosed enables them again. Button, tree and
 * setup work runs through guarded, which turns a DbfError into a halt that makes every later
 * guarded call do nothing.
 */
#include "notes/windows/notes_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "notes/notes_store.h"
#include "notes/notes_text.h"
#include "notes/windows/description_hint.h"
#include "notes/windows/minimise_refusal.h"
#include "notes/windows/note_viewer.h"
#include "notes/windows/notes_window_style.h"
#include "notes/windows/rich_content.h"
#include "ui/ansi_text.h"

namespace vantor::notes {
namespace {

// The width never changes; placeInSiteArea sets only the height.
constexpr int kClientWidth = 263;
constexpr int kPanelHeight = 26;
// The hint's lifetime in milliseconds, restarted on each click.
constexpr int kHintMs = 5000;

// Categories in blue, titles in green, a yellow background under the selected node.
class NodeColours : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // Depth 0 is a category and depth 1 is a title; BuildTreeview builds no deeper nodes, so black
    // is only a fallback.
    const int depth = !index.parent().isValid() ? 0 : !index.parent().parent().isValid() ? 1 : 2;
    const QColor text = depth == 0 ? QColor(0, 0, 255) : depth == 1 ? QColor(0, 128, 0) : Qt::black;
    // The same colours go into every palette group, so an inactive or disabled window keeps them,
    // and selected text keeps its depth colour on yellow.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      option->palette.setColor(group, QPalette::Text, text);
      option->palette.setColor(group, QPalette::HighlightedText, text);
      option->palette.setColor(group, QPalette::Highlight, QColor(255, 255, 0));
    }
    if (option->state & QStyle::State_Selected)
      option->backgroundBrush = QBrush(QColor(255, 255, 0));
  }

  // A text the tree cuts short shows whole as the node's tooltip.
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (event->type() != QEvent::ToolTip || !index.isValid())
      return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QStyle* style = view->style();
    // room is the width the style gives the item's text.
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view).width();
    // The style leaves a margin on each side of the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // For example, text 180 px wide with a margin of 3 needs 186 px; with a room of 170 the
    // tooltip shows the whole text, and when the text fits, any tooltip is hidden.
    if (item.fontMetrics.horizontalAdvance(item.text) + 2 * margin > room) {
      QToolTip::showText(event->globalPos(), item.text, view);
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    // Returning true in both branches keeps the base class from showing its own tooltip.
    return true;
  }
};

}  // namespace

Tbizfrm::Tbizfrm(NotesRun& run, QWidget* parent) : QDialog(parent, kDialogFlags), run_(run) {
  setObjectName(QStringLiteral("Tbizfrm"));
  setWindowTitle(QStringLiteral("Jotlets Database"));
  setFont(dialogFont());
  buildControls();
  refuseMinimising(this);
  // Creating the window: the clipboard starts empty; Find starts over.
  QApplication::clipboard()->clear();
  LastFindText.clear();
  btnfindnext->setEnabled(false);
}

Tbizfrm::~Tbizfrm() {
  closeHint();
  // The viewer outlives this window.
  if (run_.viewer && run_.viewer->parentWidget() == this) {
    run_.viewer->hide();
    run_.viewer->setParent(nullptr, run_.viewer->windowFlags());
  }
}

void Tbizfrm::buildControls() {
  // A fixed border: the user neither resizes nor maximises the window; placing it sets the
  // height.
  setFixedSize(kClientWidth, 400);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tv = new QTreeWidget(this);
  layout->addWidget(tv, 1);
  tv->setObjectName(QStringLiteral("tv"));
  tv->setHeaderHidden(true);
  tv->setIndentation(19);
  tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tv->setItemDelegate(new NodeColours(tv));
  // The tree's own palette is changed as well as the delegate's colours, so the branch area of the
  // selected row is also yellow.
  QPalette yellowSelection = tv->palette();  // also under the selected row's branch marks
  yellowSelection.setColor(QPalette::Highlight, QColor(255, 255, 0));
  tv->setPalette(yellowSelection);
  // Presses on the viewport reach tvMouseDown through eventFilter.
  tv->viewport()->installEventFilter(this);
  connect(tv, &QTreeWidget::itemDoubleClicked, this, [this] { tvDblClick(); });
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(kPanelHeight);
  layout->addWidget(Panel1);
  btndel = addButton(Panel1, "btndel", nullptr, QRect(1, 1, 24, 25));
  btndel->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  btndel->setToolTip(QStringLiteral("Remove the highlighted Jotlet"));
  btnadd = addButton(Panel1, "btnadd", "Add", QRect(25, 1, 53, 25));
  btnadd->setToolTip(QStringLiteral("Add a Jotlet to the Database"));
  btnedit = addButton(Panel1, "btnedit", "Edit", QRect(78, 1, 53, 25));
  btnedit->setToolTip(QStringLiteral("Change the highlighted Jotlet"));
  btnfind = addButton(Panel1, "btnfind", "Find", QRect(131, 1, 53, 25));
  btnfind->setToolTip(QStringLiteral(
      "Search the titles, descriptions and contents of all Jotlets for a word or phrase"));
  btnfindnext = addButton(Panel1, "btnfindnext", "Next", QRect(184, 1, 53, 25));
  btnfindnext->setToolTip(
      QStringLiteral("Repeat the FIND operation and find the next Jotlet that matches"));
  SpeedButton1 = addButton(Panel1, "SpeedButton1", nullptr, QRect(240, 1, 23, 25));
  SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  describeControls();
  rv = new QTextEdit(this);
  rv->setObjectName(QStringLiteral("rv"));
  // rv is hidden and left out of the layout.
  rv->hide();
  hinttimer = new QTimer(this);
  hinttimer->setObjectName(QStringLiteral("hinttimer"));
  hinttimer->setSingleShot(true);
  connect(hinttimer, &QTimer::timeout, this, [this] { hinttimerTimer(); });
  // Each button runs through guarded, so a DbfError from its handler halts the run instead of
  // escaping the event loop.
  connect(btndel, &QToolButton::clicked, this, [this] { guarded([this] { btndelClick(); }); });
  connect(btnadd, &QToolButton::clicked, this, [this] { guarded([this] { btnaddClick(); }); });
  connect(btnedit, &QToolButton::clicked, this, [this] { guarded([this] { btneditClick(); }); });
  connect(btnfind, &QToolButton::clicked, this, [this] { guarded([this] { btnfindClick(); }); });
  connect(btnfindnext, &QToolButton::clicked, this,
          [this] { guarded([this] { btnfindnextClick(); }); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { close(); });
}

// What a screen reader calls the controls that show no text of their own; the others speak
// their text, and their tooltips describe them.
void Tbizfrm::describeControls() {
  tv->setAccessibleName(QStringLiteral("Jotlets by category"));
  tv->setAccessibleDescription(
      QStringLiteral("Categories, each with the titles of its Jotlets. Enter opens the "
                     "highlighted Jotlet's content."));
  btndel->setAccessibleName(QStringLiteral("Delete"));
  SpeedButton1->setAccessibleName(QStringLiteral("Close"));
  SpeedButton1->setToolTip(QStringLiteral("Close the Jotlets window"));
}

void Tbizfrm::Forminit(const std::string& tablePath) {
  NotesTablePath = tablePath;
  prepareNotesTable(dbf, tablePath, TableAccess::Shared);
  // Writability is checked apart from opening, so a read-only table still opens and only the
  // writing buttons are greyed.
  if (!notesTableWritable(tablePath)) showReadOnly();
  placeInSiteArea();
  // Building the tree is guarded, so a table error while reading halts as it would in a handler.
  guarded([this] { BuildTreeview(); });
}

void Tbizfrm::showReadOnly() {
  // The notes can still be read, copied and found; what would write is greyed.
  dbf.SetReadOnly(true);
  setWindowTitle(windowTitle() + QStringLiteral(" (read-only)"));
  const QString why = QStringLiteral(
      "The notes table cannot be changed: its files or their "
      "folder are read-only.");
  for (QToolButton* button : {btnadd, btnedit, btndel}) {
    button->setEnabled(false);
    button->setToolTip(why);
  }
}

void Tbizfrm::placeInSiteArea() {
  // With no site area, the window keeps its 400-pixel height and its default position.
  QWidget* area = run_.context.siteArea;
  if (!area) return;
  const QSize extra = frameGeometry().size() - size();
  // The frame size used for this placement is kept so that placeByFrameOnce can tell whether the
  // real frame differs.
  placedFrameExtra_ = extra;
  const QPoint corner = area->mapToGlobal(QPoint(area->width(), area->y()));
  // For example, with an area 600 high and a frame adding 8 by 30, the outer height is 585, or
  // less if the screen ends sooner, the client height is 555 (never under 100), and the window's
  // right edge sits 4 px left of the corner.
  int outerHeight = area->height() - 15;
  if (const QScreen* screen = area->screen())
    outerHeight = std::min(outerHeight, screen->availableGeometry().bottom() + 1 - corner.y());
  setFixedSize(kClientWidth, std::max(outerHeight - extra.height(), 100));
  move(corner.x() - (kClientWidth + extra.width()) - 4, corner.y());
}

void Tbizfrm::placeByFrameOnce() {
  // This re-places the window at most once: only while it is visible and only when its frame now
  // differs from the one used at placement.
  if (frameKnown_ || !isVisible() || frameGeometry().size() - size() == placedFrameExtra_) return;
  frameKnown_ = true;
  placeInSiteArea();
}

void Tbizfrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The check is deferred to the event loop, because the frame may only be known after show
  // returns.
  QTimer::singleShot(0, this, [this] { placeByFrameOnce(); });
}

void Tbizfrm::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  // Moves check too, because the frame size can arrive later than the first show.
  placeByFrameOnce();
}

void Tbizfrm::BuildTreeview() {
  tv->clear();
  // tree_ is kept so that the click handlers can tell when there are no notes.
  tree_ = buildNotesTree(dbf);
  for (const CategoryNode& category : tree_) {
    auto* node = new QTreeWidgetItem(tv, QStringList(ui::fromAnsi(category.text)));
    for (const std::string& title : category.titles)
      new QTreeWidgetItem(node, QStringList(ui::fromAnsi(title)));
  }
  tv->expandAll();
  update();
}

bool Tbizfrm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tv->viewport() && event->type() == QEvent::MouseButtonPress) {
    const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
    guarded([this, pos] { tvMouseDown(pos); });
  }
  // The press is not consumed, so the tree still selects the item under it.
  return QDialog::eventFilter(watched, event);
}

void Tbizfrm::tvMouseDown(const QPoint& viewportPos) {
  // Clicks are ignored while the viewer is open.
  if (run_.viewer && run_.viewer->isVisible()) return;
  closeHint();
  if (tree_.empty()) return;
  QTreeWidgetItem* item = tv->itemAt(viewportPos);
  // Only title nodes go on: they have a parent, and that parent is a top-level category.
  if (!item || !item->parent() || item->parent()->parent()) return;
  const std::string cat = ui::toAnsi(item->parent()->text(0));
  const std::string tit = ui::toAnsi(item->text(0));
  if (cat.empty() || tit.empty()) return;
  // readNoteContent is called only after LocateNote has found the note.
  auto note = LocateNote(dbf, cat, tit);
  if (!note) return;
  const std::string content = contentText(readNoteContent(dbf));
  // RTF content goes on the clipboard only as RTF; other content goes on it only as text.
  if (readsAsRtf(content)) {
    putOnClipboard(nullptr, &content);
  } else {
    const QString text = ui::fromAnsi(content);
    putOnClipboard(&text, nullptr);
  }
  hinttimer->stop();
  // The hint is created on demand and created again after closeHint has deleted it.
  if (!hint) hint = new Tdeschintfrm(this);
  const QPoint screen = tv->viewport()->mapToGlobal(viewportPos);
  // The hint appears 10 pixels below the click.
  hint->showDescription(ui::fromAnsi(note->desc), QPoint(screen.x(), screen.y() + 10));
  hinttimer->start(kHintMs);
  // Pending events are handled before activateWindow, so this window takes focus back after the
  // hint is shown.
  QApplication::processEvents();
  activateWindow();
}

void Tbizfrm::hinttimerTimer() { closeHint(); }

void Tbizfrm::closeHint() {
  if (hinttimer) hinttimer->stop();
  if (hint) delete hint.data();
}

void Tbizfrm::tvDblClick() {
  guarded([this] {
    closeHint();
    std::string cat, tit;
    // selectedTitle fills cat and tit; when it returns false, nothing opens.
    if (tree_.empty() || !selectedTitle(cat, tit)) return;
    if (!LocateNote(dbf, cat, tit)) return;
    showContent(contentText(readNoteContent(dbf)));
  });
}

void Tbizfrm::showContent(const std::string& content) {
  if (readsAsRtf(content)) {
    // RTF content goes on the clipboard both as text and as RTF.
    const QString text = clipboardText(content);
    putOnClipboard(&text, &content);
  } else {
    const QString text = ui::fromAnsi(content);
    putOnClipboard(&text, nullptr);
  }
  if (!run_.viewer) run_.viewer = std::make_unique<Tbizviewfrm>();
  Tbizviewfrm* viewer = run_.viewer.get();
  // A child window of this one, so this window's modality leaves it usable.
  if (viewer->parentWidget() != this) viewer->setParent(this, viewer->windowFlags());
  // The callback is set again on each open, so closing the viewer enables this window once more.
  viewer->onClosed = [this] { setFormEnabled(true); };
  viewer->FormInit(this, content);
  viewer->show();
  viewer->raise();
  viewer->repaint();
  // Only the tree and the button row are disabled; the window itself stays enabled.
  setFormEnabled(false);
}

void Tbizfrm::setFormEnabled(bool enabled) {
  formEnabled_ = enabled;
  tv->setEnabled(enabled);
  Panel1->setEnabled(enabled);
}

void Tbizfrm::closeEvent(QCloseEvent* event) {
  // While the viewer is open, closing is refused unless the run has halted.
  if (!formEnabled_ && !run_.halted) {
    event->ignore();
    return;
  }
  FormCloseQuery();
  QDialog::closeEvent(event);
}

void Tbizfrm::reject() {
  // Escape comes through reject, so the same rule applies to it.
  if (!formEnabled_ && !run_.halted) return;
  FormCloseQuery();
  QDialog::reject();
}

void Tbizfrm::FormCloseQuery() { closeHint(); }

void Tbizfrm::releaseTable() noexcept {
  try {
    // releaseTable is noexcept, so a failure in Close is swallowed here.
    dbf.Close();
  } catch (...) {
    // Close releases the files even when it fails.
  }
}

void Tbizfrm::guarded(const std::function<void()>& handler) {
  // After a halt, every guarded call does nothing.
  if (run_.halted) return;
  try {
    handler();
  } catch (const DbfError& error) {
    // Fatal: the table's files are let go, the user is told, and the program ends.
    run_.halted = true;
    releaseTable();
    closeHint();
    haltOnTableError(this, error, run_.context.halt);
    // The dialog ends through done, with Rejected as its result.
    done(QDialog::Rejected);
  }
}

}  // namespace vantor::notes
