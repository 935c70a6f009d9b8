#pragma once
// Tsiteurlfrm, "Site Links": the ten site addresses and their names, saved into siteinfo.txt
// of the settings archive with Apply.

#include <QDialog>
#include <array>
#include <string>

#include "archive/archive_store.h"
#include "settings/branding_settings.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace vantor::settings {

struct SiteLinkField;

class Tsiteurlfrm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 547;
  static constexpr int kClientHeight = 483;

  // Opens on the settings archive at `settingsArchivePath`; `passwordPrompt` answers the
  // store's question for another password, as the main window's store does.
  Tsiteurlfrm(std::string settingsArchivePath, archive::PasswordPrompt passwordPrompt,
              QWidget* parent = nullptr);

  // Places the dialog and fills the fields from siteinfo.txt. A read error is shown and the
  // dialog opens with empty fields.
  void FormCreate();
  // Apply: saves the twenty values and closes; a value that can't be saved, or an archive
  // that can't be written, is reported and the dialog stays open.
  void SpeedButton2Click();
  // Close: nothing is written.
  void SpeedButton1Click();

  archive::ArchiveStore zip;
  std::array<QLabel*, kSiteCount> lurl{};
  std::array<QLineEdit*, kSiteCount> url{};
  std::array<QLabel*, kSiteCount> Label{};
  std::array<QLineEdit*, kSiteCount> tt{};
  QToolButton* SpeedButton2 = nullptr;  // Apply
  QToolButton* SpeedButton1 = nullptr;  // Close

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void buildControls();
  void placeInWorkArea();
  void placeByFrameOnce();
  QLineEdit* field(const SiteLinkField& field) const;

  std::string settingsArchivePath_;
  QSize placedFrame_;        // the size with frame the dialog was last placed by
  bool frameKnown_ = false;  // placed again by its real frame once that was known
};

}  // namespace vantor::settings
