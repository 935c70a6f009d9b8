#include "vault/windows/vault_buttons.h"

#include <QApplication>
#include <QStackedWidget>
#include <QToolButton>

#include "ui/ansi_text.h"
#include "vault/copy_user_pass.h"
#include "vault/vault_session.h"
#include "vault/windows/login_window.h"
#include "vault/windows/master_password_dialog.h"
#include "vault/windows/secret_clipboard.h"
#include "vault/windows/window_text.h"

namespace vantor::vault {

VaultButtons::VaultButtons(const VaultButtonsControls& controls, VaultButtonsContext context,
                           QObject* parent)
    : QObject(parent), c_(controls), context_(std::move(context)) {}

VaultButtons::~VaultButtons() = default;

void VaultButtons::lockVault() {
  if (!vaultSession_) vaultSession_ = std::make_unique<VaultSession>(context_.programFolder);
  vaultSession_->lock();
  vaultSession_->VaultFileName = VaultSession::vaultFileNameFor(context_.bookId);
}

// The window lives until it is closed (its Close button, the title bar, or the free-software
// and video buttons) and is then destroyed; the main window stays usable all along.
void VaultButtons::openLoginWindow() {
  if (loginpwfrm_) {
    loginpwfrm_->show();
    loginpwfrm_->raise();
    loginpwfrm_->activateWindow();
    return;
  }
  if (!vaultSession_) lockVault();
  LoginWindowContext context{context_.bookId, context_.pageIndex, context_.pwNote};
  auto* window = new Tloginpwfrm(*vaultSession_, std::move(context), c_.window);
  loginpwfrm_ = window;
  // Hiding the window releases it (it is destroyed right after). The window is also
  // destroyed with the main window, which then no longer needs the reference.
  connect(window, &Tloginpwfrm::released, this, [this, window] {
    if (loginpwfrm_ == window) loginpwfrm_ = nullptr;
  });
  connect(window, &Tloginpwfrm::masterDialogOpened, this, [this](Tmasterfrm* dialog) {
    masterfrm_ = dialog;
    connect(dialog, &QObject::destroyed, this, [this, dialog] {
      if (masterfrm_ == dialog) masterfrm_ = nullptr;
    });
  });
  // Pages that come to the front without a site button (the start-button page, the decoy
  // page and back) are followed once the change is done; a site button's own FormInit call
  // has run by then, so the record is not read twice.
  connect(c_.pages, &QStackedWidget::currentChanged, window, &Tloginpwfrm::followPageInFront,
          Qt::QueuedConnection);
  // The window opens even when reading the record fails; the error then goes on to be shown.
  struct ShowWindow {
    Tloginpwfrm* w;
    ~ShowWindow() {
      w->show();
      w->raise();
    }
  } showWindow{window};
  window->FormCreate();
}

void VaultButtons::copyUserPass(int tag) {
  if (!vaultSession_) lockVault();
  vaultSession_->VaultFileName = VaultSession::vaultFileNameFor(context_.bookId);
  CopyAnswer answer = copyUserPassAnswer(*vaultSession_, context_.pageIndex(), tag);
  if (!answer.clipboardText) {
    showInformation(c_.window, answer.message);
    return;
  }
  const WipedText text(std::move(*answer.clipboardText));
  // A password leaves the clipboard again after a while; a user ID stays.
  if (tag == 0)
    copySecretToClipboard(ui::fromAnsi(text.get()));
  else
    copyPasswordToClipboard(ui::fromAnsi(text.get()));
  QApplication::beep();
}

// Ends the master password dialog (its modal loop returns as cancelled) and the login
// window. Both are destroyed once control is back in the event loop, so that a handler of
// theirs that is still running underneath never finds itself deleted.
void VaultButtons::closeVaultWindows() {
  if (masterfrm_) {
    Tmasterfrm* dialog = masterfrm_;
    masterfrm_ = nullptr;
    dialog->reject();
    dialog->deleteLater();
  }
  if (loginpwfrm_) {
    Tloginpwfrm* window = loginpwfrm_;
    loginpwfrm_ = nullptr;
    window->hide();  // hiding releases the window
    window->deleteLater();
  }
}

void VaultButtons::followSite(int) {
  c_.btnpassword->setEnabled(true);
  if (loginpwfrm_) loginpwfrm_->FormInit();  // the login window follows the site in front
}

void VaultButtons::leaveSitePages() {
  c_.btnpassword->setEnabled(false);
  closeVaultWindows();
}

}  // namespace vantor::vault
