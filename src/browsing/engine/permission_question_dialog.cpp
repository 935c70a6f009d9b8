/*
 * Builds the modal question that asks whether a site may use a device or a kind of data, naming
 * the site and the request in plain text. Allow accepts the dialog and Block rejects it. Block is
 * the default button and holds the focus, so pressing Enter refuses.
 */
#include "browsing/engine/permission_question_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantor::browsing {

PermissionQuestionDialog::PermissionQuestionDialog(const QString& siteName, const QString& origin,
                                                   PagePermission permission, QWidget* parent)
    : QDialog(parent) {
  // A frame of another origin may ask in a site's page: the user sees both.
  const QString host = siteName.isEmpty() ? origin : tr("%1 (%2)").arg(siteName, origin);
  setObjectName(QStringLiteral("permissionquestion"));
  setWindowTitle(tr("Site permission"));
  setMinimumWidth(340);
  auto* layout = new QVBoxLayout(this);
  // The request text comes as sized text, so it is converted with its size rather than read up to
  // a terminating zero.
  const QString wants =
      QString::fromLatin1(permissionRequestText(permission).data(),
                          static_cast<int>(permissionRequestText(permission).size()));
  auto* label = new QLabel(tr("%1 wants to %2.").arg(host, wants), this);
  label->setObjectName(QStringLiteral("permissiontext"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  layout->addWidget(label);
  // The whole question is also set as the dialog's accessible description, so assistive tools can
  // read it with the dialog.
  setAccessibleDescription(label->text());

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* allow = buttons->addButton(tr("Allow"), QDialogButtonBox::AcceptRole);
  allow->setObjectName(QStringLiteral("permissionallow"));
  allow->setAccessibleName(tr("Allow %1 to %2").arg(host, wants));
  QPushButton* block = buttons->addButton(tr("Block"), QDialogButtonBox::RejectRole);
  block->setObjectName(QStringLiteral("permissionblock"));
  block->setAccessibleName(tr("Block %1 from asking to %2").arg(host, wants));
  block->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  block->setFocus(Qt::OtherFocusReason);
}

}  // namespace vantor::browsing
