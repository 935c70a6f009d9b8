#pragma once
// The main window's side of the login vault: the run's vault state, the lock button that
// opens the login window, the "U" and "P" copy buttons, and the close sequence's step that
// ends the vault's windows.

#include <QObject>
#include <functional>
#include <memory>
#include <string>

class QStackedWidget;
class QToolButton;
class QWidget;

namespace vantor::vault {

class Tloginpwfrm;
class Tmasterfrm;
class VaultSession;

// The controls the vault buttons drive, owned by the main window.
struct VaultButtonsControls {
  QWidget* window = nullptr;  // the main window: parent of the login window and the messages
  QStackedWidget* pages = nullptr;
  QToolButton* btnpassword = nullptr;
};

// What the vault reads from the rest of the program. `bookId` outlives the buttons.
struct VaultButtonsContext {
  std::string programFolder;
  const std::string& bookId;
  // The page index of the page in front (0 .. 9 for the site pages).
  std::function<int()> pageIndex;
  // The login note default of site 1 .. 10, ANSI bytes.
  std::function<std::string(int site)> pwNote;
};

class VaultButtons : public QObject {
  Q_OBJECT

 public:
  VaultButtons(const VaultButtonsControls& controls, VaultButtonsContext context,
               QObject* parent = nullptr);
  ~VaultButtons() override;

  // Locks the vault for this run (made on first use), its file named after BookID.
  void lockVault();
  // Opens the login window, or brings the open one forward.
  void openLoginWindow();
  // Copies the user ID (tag 0) or the password (tag 1) of the site in front.
  void copyUserPass(int tag);
  // Destroys the master password dialog and the login window.
  void closeVaultWindows();
  // A site page came to the front: the lock button works and the login window follows.
  void followSite(int site);
  // A page without logins came to the front: the lock button rests and the windows close.
  void leaveSitePages();

  VaultSession* vaultSession() const { return vaultSession_.get(); }
  Tloginpwfrm* loginpwfrm() const { return loginpwfrm_; }
  Tmasterfrm* masterfrm() const { return masterfrm_; }

 private:
  VaultButtonsControls c_;
  VaultButtonsContext context_;
  std::unique_ptr<VaultSession> vaultSession_;
  Tmasterfrm* masterfrm_ = nullptr;
  Tloginpwfrm* loginpwfrm_ = nullptr;
};

}  // namespace vantor::vault
