#pragma once
// Tloginpwfrm, "Login Info and Notes for Website N": shows and edits the login record (user
// ID, password, notes) of the site whose page is in front of the main window, and follows
// that page while it stays open. It stays locked until the master password has been entered
// in this run. A page that belongs to no site shows no record and cannot be applied to.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "vault/vault_session.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vantor::vault {

class SealedEntryError;
class Tmasterfrm;

// What the login window needs of the main window.
struct LoginWindowContext {
  std::string bookId;
  // The page index of the page in front (0 .. 9 for the site pages).
  std::function<int()> pageIndex;
  // The login note default of site 1 .. 10 (its PWNote, line breaks in place), ANSI bytes.
  std::function<std::string(int site)> pwNote;
};

class Tloginpwfrm : public QWidget {
  Q_OBJECT

 public:
  Tloginpwfrm(VaultSession& session, LoginWindowContext context, QWidget* parent = nullptr);

  // Places the window at the top-right of the work area, names the vault file and runs
  // FormInit.
  void FormCreate();
  // Shows the site in front afresh: caption, empty fields, then the stored record when the
  // vault is unlocked. Edits not applied are dropped.
  void FormInit();
  // Fills the three fields with the stored record of the site the window shows. A record
  // that doesn't open is offered for clearing; false when it stays unread (the record
  // controls must then stay disabled).
  bool ReadCurrentSite();
  // Runs FormInit when the page in front is no longer the site the window shows.
  void followPageInFront();

  void btnapplyClick();
  void btnmasterClick();
  void btnidClick();
  void btnpwClick();
  void btncloseClick();

  // The site whose record the window shows; nothing while no site page is in front.
  std::optional<int> shownSite() const { return site_; }
  static QString noSiteCaption();

  // Controls, by their object names.
  QLabel* lblid = nullptr;
  QLineEdit* edid = nullptr;
  QPushButton* btnid = nullptr;
  QLabel* lblpw = nullptr;
  QLineEdit* edpw = nullptr;
  QAction* actshowpw = nullptr;  // inside edpw: shows or masks the password
  QPushButton* btnpw = nullptr;
  QLabel* Label2 = nullptr;
  QPlainTextEdit* memonotes = nullptr;
  QPushButton* btnmaster = nullptr;
  QPushButton* btnapply = nullptr;
  QPushButton* btnclose = nullptr;

 signals:
  // The master password dialog was opened from this window (it lives until it closes).
  void masterDialogOpened(vantor::vault::Tmasterfrm* dialog);
  // The window was hidden and is about to be destroyed.
  void released();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void buildControls();
  void setRecordControlsEnabled(bool enabled);
  bool offerToClear(const SealedEntryError& error);
  void showPassword(bool shown);
  std::optional<int> siteInFront() const;

  VaultSession& session_;
  LoginWindowContext context_;
  std::optional<int> site_;
};

}  // namespace vantor::vault
