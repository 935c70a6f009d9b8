/*
 * Shows a site's remembered permission answers as a heading, a grid of rows and a Close button.
 * The constructor lays out the heading and the button box, then showAnswers builds the rows widget
 * and slots it between them. Each Forget button calls forgetAnswer with its row index, which drops
 * that answer from answers_, hands a copy to the forget callback, rebuilds every row and moves the
 * focus. The rows are always rebuilt from answers_, so each button's captured index matches its
 * answer.
 */
#include "browsing/windows/site_permissions_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantor::browsing {
namespace {

// The length is passed, so the view need not end in a null character.
QString latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

// Plain text, so a host or site name holding markup shows as written, not as rich text.
QLabel* plainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

SitePermissionsDialog::SitePermissionsDialog(
    const QString& siteName, std::vector<RememberedPermission> answers,
    std::function<void(const RememberedPermission&)> forget, QWidget* parent)
    : QDialog(parent), answers_(std::move(answers)), forget_(std::move(forget)) {
  setObjectName(QStringLiteral("sitepermissions"));
  setWindowTitle(tr("Site permissions"));
  setMinimumWidth(380);
  layout_ = new QVBoxLayout(this);
  layout_->setSizeConstraint(QLayout::SetFixedSize);  // follows its rows as they go
  auto* heading = plainLabel(tr("What %1 may use:").arg(siteName), this);
  heading->setObjectName(QStringLiteral("sitepermissionsheading"));
  heading->setWordWrap(true);
  layout_->addWidget(heading);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  close_ = buttons->button(QDialogButtonBox::Close);
  close_->setObjectName(QStringLiteral("sitepermissionsclose"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout_->addWidget(buttons);
  // Runs last: it needs close_ for the Tab order and the heading and button box in place for its
  // insertion at index 1.
  showAnswers();
}

// One row per answer: the host, the kind, the answer and its Forget button, in Tab order.
void SitePermissionsDialog::showAnswers() {
  if (rows_) {  // may hold the button being clicked: it goes once the click is over
    layout_->removeWidget(rows_);
    rows_->hide();
    rows_->setParent(nullptr);
    rows_->deleteLater();
  }
  rows_ = new QWidget(this);
  rows_->setObjectName(QStringLiteral("sitepermissionsrows"));
  auto* grid = new QGridLayout(rows_);
  grid->setContentsMargins(0, 4, 0, 4);
  // With no answers the loop adds nothing, previous stays null and the Tab order is left alone.
  if (answers_.empty()) {
    auto* none = plainLabel(tr("No answers are remembered for this site."), rows_);
    none->setObjectName(QStringLiteral("sitepermissionsnone"));
    grid->addWidget(none, 0, 0);
  }
  QWidget* previous = nullptr;
  for (std::size_t i = 0; i < answers_.size(); ++i) {
    const RememberedPermission& a = answers_[i];
    const int row = static_cast<int>(i);
    const QString host = latin1(originHost(a.origin));
    const QString kind = latin1(permissionTitle(a.permission));
    const QString answer = a.allowed ? tr("Allowed") : tr("Blocked");
    grid->addWidget(plainLabel(host, rows_), row, 0);
    grid->addWidget(plainLabel(kind, rows_), row, 1);
    grid->addWidget(plainLabel(answer, rows_), row, 2);
    auto* forget = new QPushButton(tr("Forget"), rows_);
    forget->setObjectName(QStringLiteral("permissionforget"));
    forget->setAccessibleName(tr("Forget %1: %2 for %3").arg(answer, kind, host));
    // Otherwise Enter anywhere in the dialog could press a Forget button.
    forget->setAutoDefault(false);
    // The index stays right because every forget rebuilds all rows with fresh indexes.
    connect(forget, &QPushButton::clicked, this, [this, i] { forgetAnswer(i); });
    grid->addWidget(forget, row, 3);
    if (previous) setTabOrder(previous, forget);
    previous = forget;
  }
  // Index 1 is after the heading (0) and before the button box.
  layout_->insertWidget(1, rows_);
  if (previous) setTabOrder(previous, close_);
}

void SitePermissionsDialog::forgetAnswer(std::size_t index) {
  if (index >= answers_.size()) return;
  // Copied, not referenced, because the erase below would leave a reference dangling.
  const RememberedPermission answer = answers_[index];
  answers_.erase(answers_.begin() + static_cast<std::ptrdiff_t>(index));
  if (forget_) forget_(answer);
  showAnswers();
  // The focus goes to the row that took this one's place, else to Close.
  const QList<QPushButton*> left = rows_->findChildren<QPushButton*>();
  // Forgetting index 2 of three answers leaves two buttons: min(2, 1) gives 1, the new last row;
  // forgetting index 0 gives 0, the row that moved up.
  QWidget* next = left.isEmpty() ? close_ : left.at(std::min<qsizetype>(index, left.size() - 1));
  next->setFocus(Qt::TabFocusReason);
}

}  // namespace vantor::browsing
