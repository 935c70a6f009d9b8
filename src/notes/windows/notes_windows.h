#pragma once
// NotesWindows: the Jotlets windows of one run. The main window's notes button opens the
// notes window modally through it; the content viewer it keeps outlives each notes window.

#include <QPointer>

#include "notes/windows/notes_window.h"

namespace vantor::notes {

class NotesWindows {
 public:
  explicit NotesWindows(NotesContext context);
  ~NotesWindows();
  NotesWindows(const NotesWindows&) = delete;
  NotesWindows& operator=(const NotesWindows&) = delete;

  // The notes button: the notes window for this copy's table, shown modally over the main
  // window and destroyed when it closes.
  void btnnotesClick();

  // A notes window made and filled but not shown, for the caller to show or run.
  Tbizfrm* createNotesWindow();
  Tbizfrm* notesWindow() const { return notesWindow_; }
  Tbizviewfrm* viewer() const { return run_.viewer.get(); }

  // Close sequence: the notes windows go and the notes table's files are let go.
  void closeAll();

 private:
  NotesRun run_;
  QPointer<Tbizfrm> notesWindow_;
};

}  // namespace vantor::notes
