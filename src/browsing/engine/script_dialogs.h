#pragma once
// A site page's alert, confirm and prompt boxes: Qt's boxes with the site's host in the
// title, and from the fourth box of a page in a row a check box that stops the page's
// boxes (script_dialog_flood.h). A stopped page's boxes are answered as dismissed. A box
// goes, dismissed, when its page goes out of sight (the panic button, another site in
// front), and is handed to `shown` as it comes up, so the program's panic key can be added
// to it.

#include <QString>
#include <QUrl>
#include <functional>

#include "browsing/page_tools/script_dialog_flood.h"

class QDialog;
class QWidget;

namespace vantor::browsing {

class ScriptDialogs {
 public:
  explicit ScriptDialogs(std::function<void(QWidget* box)> shown = {}) : shown_(std::move(shown)) {}

  // The check box's text, for the tests.
  static QString stopOfferText();

  void alert(QWidget* parent, const QUrl& origin, const QString& message);
  bool confirm(QWidget* parent, const QUrl& origin, const QString& message);
  bool prompt(QWidget* parent, const QUrl& origin, const QString& message,
              const QString& defaultValue, QString* result);
  void pageLoaded() { flood_.pageLoaded(); }

 private:
  // Runs `box` until answered, or dismissed when the page `view` goes out of sight.
  int run(QDialog& box, QWidget* view);

  ScriptDialogFlood flood_;
  std::function<void(QWidget*)> shown_;
};

}  // namespace vantor::browsing
