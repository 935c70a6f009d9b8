/*
 * Loads the zoom levels from zoomFile_ on first use through levels(), so zoomFor and rememberZoom
 * share one in-memory table. rememberZoom writes the whole table back each time. The default
 * choosePrinter runs a QPrintDialog, parented to the page's window, through ui::runPageDialog.
 */
#include "browsing/browser/site_tools.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QtDebug>
#include <system_error>

#include "ui/page_dialog.h"

namespace vantor::browsing {

SiteTools::SiteTools(std::string zoomFile, QObject* parent)
    : QObject(parent), zoomFile_(std::move(zoomFile)) {
  choosePrinter = [this](QPrinter& printer, QWidget* page) {
    QPrintDialog dialog(&printer, page ? page->window() : nullptr);
    dialog.setObjectName(QStringLiteral("printersetup"));
    return ui::runPageDialog(dialog, page, dialogShown) == QDialog::Accepted;
  };
}

ZoomLevels& SiteTools::levels() {
  if (!levels_) levels_ = std::make_unique<ZoomLevels>(ZoomLevels::load(zoomFile_));
  return *levels_;
}

// Host names come from the engine in their ASCII form.
int SiteTools::zoomFor(const QString& host) { return levels().percentFor(host.toStdString()); }

void SiteTools::rememberZoom(const QString& host, int percent) {
  levels().set(host.toStdString(), percent);
  // A failed save is only logged: the new level stays in memory for the rest of the run.
  try {
    levels().save(zoomFile_);
  } catch (const std::system_error& e) {
    qWarning("The zoom levels could not be saved: %s", e.what());
  }
}

}  // namespace vantor::browsing
