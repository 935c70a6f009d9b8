#include "browsing/engine/downloads.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "browsing/engine/browser_page.h"
#include "browsing/navigation/download_name.h"
#include "ui/page_dialog.h"

namespace vantor::browsing {

Downloads::Downloads(QWebEngineProfile* profile, QObject* parent) : QObject(parent) {
  connect(profile, &QWebEngineProfile::downloadRequested, this, &Downloads::requested);
}

QString Downloads::askWithSaveDialog(QWidget* page, const QString& suggested,
                                     std::function<void(QWidget*)> shown) {
  // Qt's own dialog, the same on every desktop, opened in the suggestion's folder; it asks
  // before replacing a file.
  QFileDialog dialog(page ? page->window() : nullptr, tr("Save File"));
  dialog.setObjectName(QStringLiteral("downloadsave"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDirectory(QFileInfo(suggested).absolutePath());
  dialog.selectFile(QFileInfo(suggested).fileName());
  if (ui::runPageDialog(dialog, page, shown) != QDialog::Accepted ||
      dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().constFirst();
}

void Downloads::requested(QWebEngineDownloadRequest* download) {
  QWidget* view = download->page() ? QWebEngineView::forPage(download->page()) : nullptr;
  QWidget* window = view ? view->window() : nullptr;
  // A page out of sight, or one whose "Save File" the user just cancelled, asks nothing: a
  // script clicking a download link in a loop would queue dialogs for ever.
  // One "Save File" at a time: requests coming in while it waits are the page's, not the
  // user's, who can't reach the page meanwhile.
  const auto* browserPage = qobject_cast<const BrowserPage*>(download->page());
  if (asking_ || (browserPage && !browserPage->mayAsk())) {
    download->cancel();
    return;
  }

  QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  QDir().mkpath(folder);  // a new user's download folder may not exist yet
  // The server's or the page's name, reduced to a plain name in the download folder.
  QString suggested = download->suggestedFileName();
  if (suggested.isEmpty()) suggested = download->downloadFileName();
  const QString name = QString::fromStdString(safeDownloadName(suggested.toStdString()));
  QPointer<QWebEngineDownloadRequest> guard(download);
  asking_ = true;
  const QString chosen = askWithSaveDialog(view, QDir(folder).filePath(name),
                                           browserPage ? browserPage->dialogShown() : nullptr);
  asking_ = false;
  if (!guard) return;  // the engine gave it up meanwhile
  if (chosen.isEmpty()) {
    download->cancel();
    if (auto* page = qobject_cast<const BrowserPage*>(download->page())) page->askCancelled();
    return;
  }
  const QFileInfo target(chosen);
  download->setDownloadDirectory(target.absolutePath());
  download->setDownloadFileName(target.fileName());
  download->accept();
  auto* progress = new DownloadWindow(download, window);
  progress->show();
}

DownloadWindow::DownloadWindow(QWebEngineDownloadRequest* download, QWidget* parent)
    : QWidget(parent, Qt::Tool), download_(download) {
  setObjectName(QStringLiteral("downloadwindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("Download"));
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("downloadtext"));
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("downloadprogress"));
  button_ = new QPushButton(tr("Cancel"), this);
  button_->setObjectName(QStringLiteral("downloadbutton"));
  layout->addWidget(text_);
  layout->addWidget(bar_);
  layout->addWidget(button_, 0, Qt::AlignRight);
  resize(360, sizeHint().height());
  connect(button_, &QPushButton::clicked, this, [this] {
    if (download_ && !download_->isFinished())
      download_->cancel();
    else
      close();
  });
  connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this,
          &DownloadWindow::update);
  connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this, &DownloadWindow::update);
  connect(download, &QWebEngineDownloadRequest::stateChanged, this, &DownloadWindow::update);
  update();
}

void DownloadWindow::update() {
  if (!download_) return;
  const QString path = QDir(download_->downloadDirectory()).filePath(download_->downloadFileName());
  switch (download_->state()) {
    case QWebEngineDownloadRequest::DownloadRequested:
    case QWebEngineDownloadRequest::DownloadInProgress: {
      text_->setText(tr("Downloading %1").arg(QDir::toNativeSeparators(path)));
      const qint64 total = download_->totalBytes();
      if (total > 0) {
        bar_->setRange(0, 1000);
        bar_->setValue(static_cast<int>(download_->receivedBytes() * 1000 / total));
      } else {
        bar_->setRange(0, 0);  // size unknown: a busy bar
      }
      return;
    }
    case QWebEngineDownloadRequest::DownloadCompleted:
      text_->setText(tr("Saved %1").arg(QDir::toNativeSeparators(path)));
      bar_->setRange(0, 1);
      bar_->setValue(1);
      break;
    case QWebEngineDownloadRequest::DownloadCancelled:
      text_->setText(tr("The download of %1 was cancelled.").arg(download_->downloadFileName()));
      break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
      text_->setText(tr("The download of %1 failed: %2")
                         .arg(download_->downloadFileName(), download_->interruptReasonString()));
      break;
  }
  button_->setText(tr("Close"));
}

}  // namespace vantor::browsing
