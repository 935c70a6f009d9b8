// The sites' news on the bar: a mark over a site button while its page, out of sight, has
// something new (site_badge.h), and its name for screen readers saying so. Nothing shows
// while the panic button hides the pages.

#include <QToolButton>

#include "browsing/windows/site_pages.h"
#include "privacy/windows/panic_guard.h"
#include "shell/windows/bar_texts.h"
#include "shell/windows/main_window.h"
#include "shell/windows/site_badge.h"
#include "ui/ansi_text.h"

namespace vantor::shell {

void TForm1::showSiteActivity(int site) {
  const browsing::ActivityBadge& badge = sitePages_->activity(site);
  const bool marked = badge.marked() && !(panicGuard_ && panicGuard_->PanicActive());
  QToolButton* button = siteButton(site + 1);
  showSiteBadge(button, marked, QString::fromStdString(badge.text()));
  QString name = siteButtonName(site + 1, ui::fromAnsi(BrandingSettings.site(site + 1).SiteText));
  if (marked) name += QStringLiteral(", ") + QString::fromStdString(badge.spoken());
  button->setAccessibleName(name);
}

void TForm1::showAllSiteActivity() {
  for (int site = 0; site < settings::kSiteCount; ++site) showSiteActivity(site);
}

}  // namespace vantor::shell
