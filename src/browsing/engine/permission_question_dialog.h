#pragma once
// The small window that asks the user whether a site may use something of the machine
// (notifications, camera, location, ...): it names the site as the user knows it (its
// button's text), the origin that asks and what it wants, with
// "Allow" and "Block". Block is the default, so an Enter meant for the page grants nothing;
// Escape and closing the window block too.

#include <QDialog>

#include "browsing/permissions/page_permissions.h"

namespace vantor::browsing {

class PermissionQuestionDialog : public QDialog {
  Q_OBJECT

 public:
  // `origin` is the asking origin as the engine gives it (ASCII, punycode host), so a
  // look-alike name can't pass for another; `siteName` the site the page belongs to, or
  // empty for a page of no site.
  PermissionQuestionDialog(const QString& siteName, const QString& origin,
                           PagePermission permission, QWidget* parent = nullptr);
};

}  // namespace vantor::browsing
