#pragma once
// What this run of the program leaves in the shared web profile, recorded from the moment
// the profile is made, and its removal at exit. Cookies: every cookie the engine adds or
// changes is recorded with the time (the engine reports none for cookies it loads from
// disk, so older cookies are never recorded). Addresses: every page and frame address the
// browsers request, with the time. Cached files: read from the disk cache folders themselves
// (the HTTP cache and the cache of compiled scripts).
// Which of them go is decided by the cleanup rule of cache_cleanup.h.

#include <QDateTime>
#include <QHash>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <memory>
#include <vector>

#include "browsing/engine_api/web_engine.h"
#include "browsing/traces/disk_cache.h"

class QWebEngineProfile;

namespace vantor::browsing {

class AddressRecorder;

// What one cleanup removed, for the caller's record.
struct RemovedTraces {
  std::vector<QNetworkCookie> cookies;
  std::vector<QUrl> addresses;
  std::vector<DiskCacheEntry> cachedFiles;
};

class RunTraces : public QObject {
  Q_OBJECT

 public:
  // Starts recording the traces made through `profile`.
  explicit RunTraces(QWebEngineProfile* profile);
  ~RunTraces() override;

  // The traces recorded so far, as entries for the cleanup rule.
  std::vector<CacheEntry> cookieEntries() const;
  std::vector<CacheEntry> addressEntries() const;

  // Removes the run's cookies, visited addresses (with `moreAddresses`, e.g. the browsers'
  // histories) and cached files changed at or after `since`. Waits, at most `cookieWaitMs`,
  // until the engine reports the cookies gone, so that they are gone from disk when the
  // profile closes.
  RemovedTraces removeSince(const QDateTime& since,
                            const std::vector<VisitedAddress>& moreAddresses,
                            int cookieWaitMs = 5000);

  // The disk cache folders of the profile, by where the engine keeps them; the HTTP cache
  // first.
  static std::vector<QString> diskCacheFolders(const QString& cachePath);

 private:
  void cookieAdded(const QNetworkCookie& cookie);
  void cookieRemoved(const QNetworkCookie& cookie);

  struct CookieRecord {
    QNetworkCookie cookie;
    QDateTime changed;
  };

  QPointer<QWebEngineProfile> profile_;
  std::unique_ptr<AddressRecorder> addresses_;
  QHash<QByteArray, CookieRecord> cookies_;  // by name, domain and path
  QSet<QByteArray> liveCookies_;             // recorded cookies the store still holds
};

// "<name>\n<domain>\n<path>": the cookie store holds one cookie per identity.
QByteArray cookieIdentity(const QNetworkCookie& cookie);

TraceTime toTraceTime(const QDateTime& time);

}  // namespace vantor::browsing
