#pragma once
// Which site a page's origin belongs to, by the same rule that keeps each browser on its own
// site: for the list of a site's remembered permissions, and for the title and the target of
// a notification.

#include <array>
#include <string>
#include <string_view>

#include "settings/branding_settings.h"

namespace vantor::browsing {

// Whether `origin` ("scheme://host[:port]") is one of `site`'s own: its host is the site's
// (www. left out) or shares its portal. A site that roams freely still owns only its own
// hosts here, so its list holds no other site's answers.
bool originOfSite(std::string_view origin, const settings::SiteSlot& site);

// Whether `origin` is that of a fixed page's own address (`reference`: FreeUrl, CameraUrl,
// StartButton).
bool originOfFixedPage(std::string_view origin, std::string_view reference);

// Which of the ten sites (0 .. 9) a notification of `origin` comes from: the one whose
// browser shows a page of that origin now (`shownOrigins`, in permissionOrigin's form), else
// the one that owns the origin; -1 for none, and for two or more that can't be told apart.
int siteOfOrigin(std::string_view origin,
                 const std::array<settings::SiteSlot, settings::kSiteCount>& sites,
                 const std::array<std::string, settings::kSiteCount>& shownOrigins);

}  // namespace vantor::browsing
