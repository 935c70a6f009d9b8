#pragma once
// The small window that asks the user whether a site may use something of the machine
// (notifications, camera, location, ...): it names the site's host and what it wants, with
// "Allow" and "Block". Block is the default, so an Enter meant for the page grants nothing;
// Escape and closing the window block too.

#include <QDialog>

#include "browsing/page_permissions.h"

namespace vantor::browsing {

class PermissionQuestionDialog : public QDialog {
  Q_OBJECT

 public:
  // `host` is the asking site's host name as the engine gives it (ASCII, punycode), so a
  // look-alike name can't pass for another.
  PermissionQuestionDialog(const QString& host, PagePermission permission,
                           QWidget* parent = nullptr);
};

}  // namespace vantor::browsing
