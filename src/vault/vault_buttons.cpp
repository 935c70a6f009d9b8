// The main window's side of the login vault: the run's vault state, the lock button that
// opens the login window, the "U" and "P" copy buttons, and the close sequence's step that
// ends the vault's windows.

#include <QApplication>
#include <QStackedWidget>

#include "shell/main_window.h"
#include "ui/ansi_text.h"
#include "vault/copy_user_pass.h"
#include "vault/login_window.h"
#include "vault/master_password_dialog.h"
#include "vault/secret_clipboard.h"
#include "vault/vault_session.h"
#include "vault/window_text.h"

namespace vantor::shell {

void TForm1::lockVault() {
  if (!vaultSession) vaultSession = std::make_unique<vault::VaultSession>(env_.programFolder);
  vaultSession->lock();
  vaultSession->VaultFileName = vault::VaultSession::vaultFileNameFor(BookID);
}

// Opens the login window, or brings the open one forward. The window lives until it is
// closed (its Close button, the title bar, or the free-software and video buttons) and is
// then destroyed; the main window stays usable all along.
void TForm1::btnpasswordClick() {
  if (loginpwfrm) {
    loginpwfrm->show();
    loginpwfrm->raise();
    loginpwfrm->activateWindow();
    return;
  }
  if (!vaultSession) lockVault();
  vault::LoginWindowContext context{
      BookID, [this] { return GetpageIndex(); },
      [this](int site) { return BrandingSettings.site(site).PWNote; }};
  auto* window = new vault::Tloginpwfrm(*vaultSession, std::move(context), this);
  loginpwfrm = window;
  // Hiding the window releases it (it is destroyed right after). The window is also
  // destroyed with the main window, which then no longer needs the reference.
  connect(window, &vault::Tloginpwfrm::released, this, [this, window] {
    if (loginpwfrm == window) loginpwfrm = nullptr;
  });
  connect(window, &vault::Tloginpwfrm::masterDialogOpened, this, [this](vault::Tmasterfrm* dialog) {
    masterfrm = dialog;
    connect(dialog, &QObject::destroyed, this, [this, dialog] {
      if (masterfrm == dialog) masterfrm = nullptr;
    });
  });
  // Pages that come to the front without a site button (the start-button page, the decoy
  // page and back) are followed once the change is done; a site button's own FormInit call
  // has run by then, so the record is not read twice.
  connect(pages, &QStackedWidget::currentChanged, window, &vault::Tloginpwfrm::followPageInFront,
          Qt::QueuedConnection);
  // The window opens even when reading the record fails; the error then goes on to be shown.
  struct ShowWindow {
    vault::Tloginpwfrm* w;
    ~ShowWindow() {
      w->show();
      w->raise();
    }
  } showWindow{window};
  window->FormCreate();
}

void TForm1::CopyUserPass(int tag) {
  if (!vaultSession) lockVault();
  vaultSession->VaultFileName = vault::VaultSession::vaultFileNameFor(BookID);
  vault::CopyAnswer answer = vault::copyUserPassAnswer(*vaultSession, GetpageIndex(), tag);
  if (!answer.clipboardText) {
    vault::showInformation(this, answer.message);
    return;
  }
  const vault::WipedText text(std::move(*answer.clipboardText));
  vault::copySecretToClipboard(ui::fromAnsi(text.get()));
  QApplication::beep();
}

// Ends the master password dialog (its modal loop returns as cancelled) and the login
// window. Both are destroyed once control is back in the event loop, so that a handler of
// theirs that is still running underneath never finds itself deleted.
void TForm1::closeVaultWindows() {
  if (masterfrm) {
    vault::Tmasterfrm* dialog = masterfrm;
    masterfrm = nullptr;
    dialog->reject();
    dialog->deleteLater();
  }
  if (loginpwfrm) {
    vault::Tloginpwfrm* window = loginpwfrm;
    loginpwfrm = nullptr;
    window->hide();  // hiding releases the window
    window->deleteLater();
  }
}

}  // namespace vantor::shell
