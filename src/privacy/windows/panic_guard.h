#pragma once
// The panic button: hides the page in front behind the decoy picture, and brings it back
// only for the panic password.

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "privacy/panic_password.h"
#include "privacy/windows/new_panic_password.h"

class QLabel;
class QStackedWidget;
class QWidget;

namespace vantor::privacy {

// The controls the panic button drives, owned by the main window.
struct PanicGuardControls {
  QStackedWidget* pages = nullptr;
  QWidget* phidden = nullptr;   // the decoy page
  QLabel* imghidden = nullptr;  // its picture
};

class PanicGuard {
 public:
  // `setAudioMuted` silences every page while the decoy shows, and gives the sound back.
  PanicGuard(const PanicGuardControls& controls, std::function<void(bool)> setAudioMuted);

  // The panic password from hiddenpassword.pwd in `programFolder`; on the first run the user
  // chooses one through `questions` (askNewPanicPassword), and its hash is written there.
  void loadPassword(const std::string& programFolder, const NewPanicPasswordQuestions& questions);
  // Start-up: the decoy is not in front.
  void reset();

  // Hides the page in front; while hidden, asks for the password and shows the page again.
  void press();

  bool PanicActive() const { return panicActive_; }
  // The page hidden behind the decoy; null when nothing is hidden.
  QWidget* PanicSavedPage() const { return panicSavedPage_; }

 private:
  PanicGuardControls c_;
  std::function<void(bool)> setAudioMuted_;
  std::optional<PanicPassword> password_;
  bool panicActive_ = false;
  QWidget* panicSavedPage_ = nullptr;
};

}  // namespace vantor::privacy
