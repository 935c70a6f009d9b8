#pragma once
// Taboutfrm, the about box: the start page's branding texts again, the maker's credits with
// a link to the product's home page, a banner that links to the maker's shop, and "close".

#include <QDialog>
#include <QRect>
#include <QString>
#include <functional>
#include <string>

#include "settings/branding_settings.h"

class QLabel;
class QToolButton;

namespace vantor::shell {

// The maker's fixed addresses behind the box's two links.
inline constexpr const char* kProductHomePage = "https://www.vantorsoft.example/";
inline constexpr const char* kMakerShopSite = "https://shop.vantorsoft.example/";

// The branding texts the box shows, ANSI bytes as the settings hold them.
struct AboutTexts {
  std::string MainTitle;
  std::string SubTitle;
  std::string Version;
  std::string Copyright;
  // The web engine's versions and, when pages run without its sandbox, that (ASCII lines);
  // empty: no such lines.
  std::string Engine;

  static AboutTexts from(const settings::BrandingSettings& settings);
};

class Taboutfrm : public QDialog {
  Q_OBJECT

 public:
  // Opens an address in the user's default browser; the box neither waits nor looks at
  // the outcome.
  using OpenOutside = std::function<void(const QString&)>;

  // Builds the box centred over `mainWindow` (the main window's geometry) with `texts`.
  Taboutfrm(const AboutTexts& texts, const QRect& mainWindow, OpenOutside openOutside,
            QWidget* parent = nullptr);

  // The main window's "About" button: creates the box over `mainWindow` with the settings
  // of this moment, shows it modally and destroys it once it is closed.
  static void btnaboutClick(QWidget* mainWindow, const settings::BrandingSettings& settings,
                            OpenOutside openOutside);

  void Label2Click();
  void aboutbannerClick();
  void SpeedButton1Click();

  // Controls, by their object names.
  QLabel* lbltitle = nullptr;
  QLabel* lblsubtitle = nullptr;
  QLabel* lblversion = nullptr;
  QLabel* lblcopyright = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* aboutbanner = nullptr;
  QLabel* lblengine = nullptr;
  QToolButton* SpeedButton1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void FormCreate(const AboutTexts& texts, const QRect& mainWindow);

  OpenOutside openOutside_;
};

}  // namespace vantor::shell
