#pragma once
// Tmasterfrm, "Create / Change Master Password": the modal dialog through which the user
// creates the vault's master password, confirms it once per run (Check), or changes it.
// Which of the three it offers follows from the vault file and the run's state
// (VaultSession::startMasterDialog); the login window reads MasterAccepted afterwards.

#include <QDialog>

#include "vault/vault_session.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vantor::vault {

class Tmasterfrm : public QDialog {
  Q_OBJECT

 public:
  // `loginWindow` is the window the dialog opens from: its parent, and what it sits below.
  Tmasterfrm(VaultSession& session, QWidget* loginWindow);

  // Places the dialog below the login window and enables the one action that fits the vault:
  // Create, Check or Change. Reads the vault file, so it may throw the store's errors.
  void FormCreate();

  void btncreateClick();
  void btnchangeClick();
  void btncheckClick();
  void btncloseClick();

  // Controls, by their object names.
  QLabel* Label1 = nullptr;
  QLineEdit* edpw = nullptr;
  QPushButton* btncreate = nullptr;
  QPushButton* btnchange = nullptr;
  QPushButton* btncheck = nullptr;
  QPushButton* btnclose = nullptr;

 private:
  void runAction(MasterAction action);
  // Enter in the password field runs whichever action is enabled.
  void runEnabledAction();

  VaultSession& session_;
  QWidget* loginWindow_;
};

}  // namespace vantor::vault
