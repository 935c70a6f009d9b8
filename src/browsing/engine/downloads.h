#pragma once
// Files the browsers download (a statement, a PDF, a picture behind a link): the user says
// where to save each one, in the download folder under the server's name unless changed;
// a small window shows its progress and then whether it was saved or failed. A file already
// there is replaced only when the user has said so.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QWebEngineDownloadRequest;
class QWebEngineProfile;

namespace vantor::browsing {

class Downloads : public QObject {
  Q_OBJECT

 public:
  explicit Downloads(QWebEngineProfile* profile, QObject* parent = nullptr);

  // Asks where to save a file for the page shown in `page`, starting from the suggested full
  // path; gives the chosen path, or an empty text when the user cancels (or the page is
  // hidden meanwhile). `shown` is told of the dialog once it is on screen.
  static QString askWithSaveDialog(QWidget* page, const QString& suggested,
                                   std::function<void(QWidget*)> shown = nullptr);

 private:
  void requested(QWebEngineDownloadRequest* download);

  bool asking_ = false;  // a "Save File" dialog is up
};

// The progress of one download, then its outcome, in a small window of its own.
class DownloadWindow : public QWidget {
  Q_OBJECT

 public:
  DownloadWindow(QWebEngineDownloadRequest* download, QWidget* parent);

 private:
  void update();

  QPointer<QWebEngineDownloadRequest> download_;
  QLabel* text_;
  QProgressBar* bar_;
  QPushButton* button_;
};

}  // namespace vantor::browsing
