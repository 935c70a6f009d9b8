/*
 * Creates, runs and destroys one notes window at a time; the viewer in the run state outlives each
 * window.
 */
#include "notes/windows/notes_windows.h"

#include "notes/windows/note_viewer.h"

namespace vantor::notes {

NotesWindows::NotesWindows(NotesContext context) { run_.context = std::move(context); }

NotesWindows::~NotesWindows() { closeAll(); }

Tbizfrm* NotesWindows::createNotesWindow() {
  // Deleting the previous window first keeps at most one.
  delete notesWindow_.data();
  notesWindow_ = new Tbizfrm(run_, run_.context.owner);
  notesWindow_->Forminit(run_.context.tablePath ? run_.context.tablePath() : std::string());
  return notesWindow_;
}

void NotesWindows::btnnotesClick() {
  if (run_.halted) return;
  Tbizfrm* window = createNotesWindow();
  // When filling the window halted the program, the window is not shown.
  if (!run_.halted) window->exec();
  delete notesWindow_.data();
}

void NotesWindows::closeAll() {
  if (notesWindow_) {
    notesWindow_->releaseTable();
    delete notesWindow_.data();
  }
  if (run_.viewer) run_.viewer->hide();
}

}  // namespace vantor::notes
