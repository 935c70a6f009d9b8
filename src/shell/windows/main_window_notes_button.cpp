// The main window's notes button and the Jotlets windows' controller it opens.

#include <QCoreApplication>
#include <QSystemTrayIcon>

#include "browsing/browser/embedded_browser.h"
#include "browsing/windows/site_pages.h"
#include "notes/windows/notes_windows.h"
#include "settings/notes_table_path.h"
#include "shell/windows/main_window.h"

namespace vantor::shell {

void TForm1::buildNotesWindows() {
  notes::NotesContext context;
  context.owner = this;
  context.siteArea = sitePages_->wbsite(0);
  // The user's application-data folder and the executable's name with ".dbf".
  context.tablePath = [this] {
    return settings::notesTablePath(env_.appDataFolder, env_.executablePath);
  };
  context.halt = [this](int exitCode) { haltProgram(exitCode); };
  notesWindows_ = std::make_unique<notes::NotesWindows>(std::move(context));
}

void TForm1::btnnotesClick() { notesWindows_->btnnotesClick(); }

void TForm1::haltProgram(int exitCode) {
  // The notes table's files are already closed; the other windows that hold files go too,
  // and the program ends without the close sequence's questions and checks.
  closeVaultWindows();
  hide();
  if (CoolTrayIcon1) CoolTrayIcon1->hide();
  QCoreApplication::exit(exitCode);
}

}  // namespace vantor::shell
