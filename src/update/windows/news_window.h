#pragma once
// Texitupwebfrm, "Changes or Information Found": the live update page in a browser of its
// own, shown modally at exit.

#include <QDialog>
#include <functional>

namespace vantor::browsing {
class EmbeddedBrowser;
class WebProfile;
}  // namespace vantor::browsing

namespace vantor::update {

class Texitupwebfrm : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kBrowserName = "wb";

  // `profile` gives the web profile the browser uses once it loads something.
  Texitupwebfrm(const QString& address, std::function<browsing::WebProfile*()> profile,
                QWidget* parent = nullptr);
  ~Texitupwebfrm() override;

  // Puts the window at the top-left corner of the work area and sends the browser to
  // `address`; a blank address is not loaded.
  void FormCreate(const QString& address);

  browsing::EmbeddedBrowser* wb = nullptr;
};

}  // namespace vantor::update
