// The main window's site links button: the editor modally, then the site list read anew.

#include "settings/windows/site_links_dialog.h"
#include "shell/windows/main_window.h"

namespace vantor::shell {

// The site list is read again whether or not anything was saved: the tooltips follow at
// once, and a site whose address changed loads anew at the next click on its button.
void TForm1::btnurlClick() {
  {
    settings::Tsiteurlfrm dialog(SettingsArchivePath, zip.passwordPrompt, this);
    dialog.exec();
  }
  GetSiteInfo();
}

}  // namespace vantor::shell
