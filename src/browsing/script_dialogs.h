#pragma once
// A site page's alert, confirm and prompt boxes: Qt's boxes with the site's host in the
// title, and from the fourth box of a page in a row a check box that stops the page's
// boxes (script_dialog_flood.h). A stopped page's boxes are answered as dismissed.

#include <QString>
#include <QUrl>

#include "browsing/script_dialog_flood.h"

class QWidget;

namespace vantor::browsing {

class ScriptDialogs {
 public:
  // The check box's text, for the tests.
  static QString stopOfferText();

  void alert(QWidget* parent, const QUrl& origin, const QString& message);
  bool confirm(QWidget* parent, const QUrl& origin, const QString& message);
  bool prompt(QWidget* parent, const QUrl& origin, const QString& message,
              const QString& defaultValue, QString* result);
  void pageLoaded() { flood_.pageLoaded(); }

 private:
  ScriptDialogFlood flood_;
};

}  // namespace vantor::browsing
