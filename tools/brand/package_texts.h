#pragma once
// The texts of a branded Debian package: its control file, desktop entry, AppStream metadata,
// copyright and changelog, made from the copy's branding. Every text is UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace vantor::brand {

struct BrandedPackage {
  std::string name;            // package, program and desktop entry name
  std::string componentId;     // AppStream id, reverse-DNS
  std::string version;         // the package's version
  std::string toolkitVersion;  // the vantor-connector it depends on
  std::string architecture;
  std::string
      libraries;  // dependencies of the program on system libraries, as dpkg-shlibdeps gives them
  std::string maintainer;  // "Name <address>"
  std::string title;       // MainTitle
  std::string subtitle;    // SubTitle, may be empty
  std::string homepage;    // the brand's web address (BannerURL), else the toolkit's
  std::string icon;        // icon theme name
  std::string date;        // RFC 5322 date for the changelog
  std::string day;         // YYYY-MM-DD for the release
  unsigned long installedKiB = 0;
};

// Why `name` can't be a Debian package name (lower-case letters, digits, '+', '-', '.', at
// least two, starting with a letter or digit); nothing when it can.
std::optional<std::string> packageNameProblem(std::string_view name);
// Why `version` can't be a Debian version (a digit first, then letters, digits, '.+~-');
// nothing when it can.
std::optional<std::string> versionProblem(std::string_view version);

// A value of a key in branding.txt (UTF-8), keys compared ignoring case; empty when missing.
std::string brandingValue(std::string_view brandingText, std::string_view key);

// The AppStream id of a copy: the host of the maker's address (BannerURL) reversed, then the
// package name, '-' written '_' as AppStream asks ("example.lantern_reading.vantor_demo");
// under "org.vantor_connector.brand" when there is no usable address.
std::string componentId(std::string_view makerAddress, std::string_view packageName);

std::string controlFile(const BrandedPackage& p);
std::string desktopEntry(const BrandedPackage& p);
std::string metainfo(const BrandedPackage& p);
std::string copyrightFile(const BrandedPackage& p);
std::string changelog(const BrandedPackage& p);

}  // namespace vantor::brand
