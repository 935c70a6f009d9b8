#include "browsing/engine/run_traces.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

namespace vantor::browsing {

// Records the address of every page and frame the browsers request; Qt calls it on the
// window thread.
class AddressRecorder : public QWebEngineUrlRequestInterceptor {
 public:
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const auto type = info.resourceType();
    if (type != QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
        type != QWebEngineUrlRequestInfo::ResourceTypeSubFrame)
      return;
    visits.insert(info.requestUrl(), QDateTime::currentDateTimeUtc());
  }

  QHash<QUrl, QDateTime> visits;  // each address once, with its latest visit
};

QByteArray cookieIdentity(const QNetworkCookie& cookie) {
  return cookie.name() + '\n' + cookie.domain().toUtf8() + '\n' + cookie.path().toUtf8();
}

TraceTime toTraceTime(const QDateTime& time) {
  return TraceTime(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

namespace {

std::optional<TraceTime> knownTime(const QDateTime& time) {
  if (!time.isValid()) return std::nullopt;
  return toTraceTime(time);
}

}  // namespace

RunTraces::RunTraces(QWebEngineProfile* profile)
    : profile_(profile), addresses_(std::make_unique<AddressRecorder>()) {
  profile_->setUrlRequestInterceptor(addresses_.get());
  QWebEngineCookieStore* store = profile_->cookieStore();
  connect(store, &QWebEngineCookieStore::cookieAdded, this, &RunTraces::cookieAdded);
  connect(store, &QWebEngineCookieStore::cookieRemoved, this, &RunTraces::cookieRemoved);
}

// The profile calls the recorder until it goes or is told to stop.
RunTraces::~RunTraces() {
  if (profile_) profile_->setUrlRequestInterceptor(nullptr);
}

void RunTraces::cookieAdded(const QNetworkCookie& cookie) {
  const QByteArray id = cookieIdentity(cookie);
  cookies_.insert(id, CookieRecord{cookie, QDateTime::currentDateTimeUtc()});
  liveCookies_.insert(id);
}

void RunTraces::cookieRemoved(const QNetworkCookie& cookie) {
  liveCookies_.remove(cookieIdentity(cookie));
}

std::vector<CacheEntry> RunTraces::cookieEntries() const {
  std::vector<CacheEntry> entries;
  for (auto it = cookies_.cbegin(); it != cookies_.cend(); ++it)
    entries.push_back({it.key().toStdString(), kCookieCacheEntry, knownTime(it->changed)});
  return entries;
}

std::vector<CacheEntry> RunTraces::addressEntries() const {
  std::vector<CacheEntry> entries;
  for (auto it = addresses_->visits.cbegin(); it != addresses_->visits.cend(); ++it)
    entries.push_back({it.key().toString(QUrl::FullyEncoded).toStdString(), kUrlHistoryCacheEntry,
                       knownTime(*it)});
  return entries;
}

std::vector<QString> RunTraces::diskCacheFolders(const QString& cachePath) {
  // The HTTP cache, and the compiled scripts the engine keeps by the addresses they came from.
  return {cachePath + QStringLiteral("/Cache/Cache_Data"),
          cachePath + QStringLiteral("/Code Cache/js"),
          cachePath + QStringLiteral("/Code Cache/wasm")};
}

RemovedTraces RunTraces::removeSince(const QDateTime& since,
                                     const std::vector<VisitedAddress>& moreAddresses,
                                     int cookieWaitMs) {
  const TraceTime from = toTraceTime(since);
  RemovedTraces removed;
  if (!profile_) return removed;

  // Cookies: the engine deletes by name and address, so only cookies it still holds are
  // asked for; one the site has removed since would take a same-named older one with it.
  QSet<QByteArray> pending;
  for (const CacheEntry& entry : selectForCleanup(cookieEntries(), from)) {
    const QByteArray id = QByteArray::fromStdString(entry.source);
    if (!liveCookies_.contains(id)) continue;
    const QNetworkCookie cookie = cookies_.value(id).cookie;
    profile_->cookieStore()->deleteCookie(cookie);
    removed.cookies.push_back(cookie);
    pending.insert(id);
  }

  // Visited addresses, from the record and from what the caller adds.
  std::vector<CacheEntry> visits = addressEntries();
  for (const VisitedAddress& visit : moreAddresses)
    visits.push_back({visit.address.toString(QUrl::FullyEncoded).toStdString(),
                      kUrlHistoryCacheEntry, knownTime(visit.when)});
  QSet<QUrl> seen;
  for (const CacheEntry& entry : selectForCleanup(visits, from)) {
    const QUrl address = QUrl::fromEncoded(QByteArray::fromStdString(entry.source));
    if (!seen.contains(address)) {
      seen.insert(address);
      removed.addresses.push_back(address);
    }
  }
  if (!removed.addresses.empty())
    profile_->clearVisitedLinks(QList<QUrl>(removed.addresses.begin(), removed.addresses.end()));

  // Cached files, straight from the cache folders.
  for (const QString& folder : diskCacheFolders(profile_->cachePath()))
    for (DiskCacheEntry& entry : pruneDiskCache(folder.toStdString(), from))
      removed.cachedFiles.push_back(std::move(entry));

  // Waits for the store to report the cookies gone, so that the deletions reach the disk
  // before the profile closes. User input waits meanwhile: the window is closing.
  QDeadlineTimer deadline(cookieWaitMs);
  QTimer wake;
  wake.start(20);
  auto stillThere = [&] {
    for (const QByteArray& id : pending)
      if (liveCookies_.contains(id)) return true;
    return false;
  };
  while (stillThere() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::WaitForMoreEvents);
  return removed;
}

}  // namespace vantor::browsing
