#pragma once
// What the site browsers share for the tools they offer: the zoom level chosen for each
// site, kept in a file of the copy's own, and the printer dialog, of which only one is open
// at a time.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "browsing/page_tools/page_zoom.h"

class QPrinter;
class QWidget;

namespace vantor::browsing {

class SiteTools : public QObject {
  Q_OBJECT

 public:
  // `zoomFile` keeps the zoom levels; it is read when first needed.
  explicit SiteTools(std::string zoomFile, QObject* parent = nullptr);

  // The zoom for pages of `host`, in percent.
  int zoomFor(const QString& host);
  // Remembers `percent` for `host` and writes the file; a file that can't be written costs
  // only the remembering.
  void rememberZoom(const QString& host, int percent);

  // Shows the printer dialog for `printer` over the page shown in `page` (it goes when the
  // page is hidden); false when the user cancels. Tests replace it.
  std::function<bool(QPrinter& printer, QWidget* page)> choosePrinter;
  // Told of each printer dialog once it is on screen (the panic key is added to it).
  std::function<void(QWidget* dialog)> dialogShown;
  // Whether a print is being set up or run; while one is, other requests are dropped.
  bool printing() const { return printing_; }
  void setPrinting(bool on) { printing_ = on; }

 private:
  browsing::ZoomLevels& levels();

  std::string zoomFile_;
  std::unique_ptr<ZoomLevels> levels_;
  bool printing_ = false;
};

}  // namespace vantor::browsing
