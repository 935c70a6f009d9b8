#include "browsing/permissions/site_origins.h"

#include "browsing/navigation/navigation_policy.h"
#include "browsing/permissions/page_permissions.h"

namespace vantor::browsing {

bool originOfSite(std::string_view origin, const settings::SiteSlot& site) {
  if (origin.empty() || site.SiteUrl.empty()) return false;
  settings::SiteSlot own;
  own.SiteUrl = site.SiteUrl;
  return decideSiteNavigation(own, origin) == NavigationDecision::letGo();
}

bool originOfFixedPage(std::string_view origin, std::string_view reference) {
  if (origin.empty() || reference.empty()) return false;
  return decideFixedPageNavigation(reference, origin) == NavigationDecision::letGo();
}

int siteOfOrigin(std::string_view origin,
                 const std::array<settings::SiteSlot, settings::kSiteCount>& sites,
                 const std::array<std::string, settings::kSiteCount>& shownOrigins) {
  const std::string key = permissionOrigin(origin);
  if (key.empty()) return -1;
  for (int i = 0; i < settings::kSiteCount; ++i)
    if (shownOrigins[static_cast<std::size_t>(i)] == key) return i;
  for (int i = 0; i < settings::kSiteCount; ++i)
    if (originOfSite(key, sites[static_cast<std::size_t>(i)])) return i;
  return -1;
}

}  // namespace vantor::browsing
