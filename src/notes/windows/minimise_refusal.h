#pragma once
// Keeps a notes dialog from being minimised. Window managers iconify a dialog together with
// the windows it stands over, so minimising one would take the main window with it, and that
// window has no taskbar entry when it hides to the tray: the whole program would be gone.

class QWidget;

namespace vantor::notes {

// From now on, whenever `dialog` is minimised it comes straight back, with every window above
// it (its owner, the owner's owner...) that went with it, and the dialog on top.
void refuseMinimising(QWidget* dialog);

}  // namespace vantor::notes
