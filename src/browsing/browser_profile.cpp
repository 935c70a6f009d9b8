#include "browsing/browser_profile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QWebEngineProfile>

#include "browsing/downloads.h"
#include "browsing/run_traces.h"

namespace vantor::browsing {

BrowserProfile::BrowserProfile(std::function<QString()> folder) : folder_(std::move(folder)) {}

BrowserProfile::~BrowserProfile() = default;

QWebEngineProfile* BrowserProfile::get() {
  if (profile_) return profile_.get();
  const QString folder = folder_();
  QDir().mkpath(folder);
  // The storage name only has to be unique per folder; the folder itself says where.
  const QString name = QString::fromLatin1(
      QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
  profile_ = std::make_unique<QWebEngineProfile>(QStringLiteral("vantor-") + name);
  profile_->setPersistentStoragePath(folder + QStringLiteral("/storage"));
  profile_->setCachePath(folder + QStringLiteral("/cache"));
  profile_->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
  profile_->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
  traces_ = std::make_unique<RunTraces>(profile_.get());
  downloads_ = std::make_unique<Downloads>(profile_.get());
  return profile_.get();
}

}  // namespace vantor::browsing
