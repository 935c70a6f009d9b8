// "Fill login" in a site browser: which fields of the page get the stored login, and the
// menu item that offers it (embedded_browser.h).

#include <QAction>
#include <QPointer>

#include "browsing/browser/embedded_browser.h"
#include "browsing/page_tools/login_fields.h"

namespace vantor::browsing {
namespace {

// The fields of the frames that share the page's origin, with their indexes in the probe.
// A frame of another origin never takes part, even when the page's script can reach it.
std::vector<std::size_t> sameOriginFields(const LoginProbe& probe) {
  std::vector<std::size_t> kept;
  if (probe.frameOrigins.empty()) return kept;
  const std::string& page = probe.frameOrigins.front();
  for (std::size_t i = 0; i < probe.fields.size(); ++i)
    if (probe.frameOrigins[static_cast<std::size_t>(probe.fields[i].frame)] == page)
      kept.push_back(i);
  return kept;
}

std::vector<PageField> pick(const LoginProbe& probe, const std::vector<std::size_t>& indexes) {
  std::vector<PageField> fields;
  for (std::size_t i : indexes) fields.push_back(probe.fields[i]);
  return fields;
}

}  // namespace

void EmbeddedBrowser::setLoginOrigins(std::function<bool(const std::string&)> mayFill) {
  loginOrigins_ = std::move(mayFill);
}

void EmbeddedBrowser::fillLogin(std::shared_ptr<const LoginValues> values,
                                std::function<void(int)> done) {
  const std::optional<QPointF> pointer = std::exchange(fillPointer_, std::nullopt);
  if (!view_ || !loginOrigins_ || !values) {
    if (done) done(0);
    return;
  }
  view_->findLoginFields(pointer ? &*pointer : nullptr,
                         [self = QPointer(this), values, done](LoginProbe probe) mutable {
                           if (self) self->fillProbed(probe, std::move(values), std::move(done));
                         });
}

void EmbeddedBrowser::fillProbed(const LoginProbe& probe, std::shared_ptr<const LoginValues> values,
                                 std::function<void(int)> done) {
  const auto finish = [&done](int filled) {
    if (done) done(filled);
  };
  if (!view_ || probe.frameOrigins.empty() || !loginOrigins_(probe.frameOrigins.front()))
    return finish(0);
  const std::vector<std::size_t> indexes = sameOriginFields(probe);
  const LoginTargets targets = chooseLoginFields(pick(probe, indexes));
  std::vector<std::pair<std::size_t, std::string_view>> fill;
  if (targets.user && !values->userId.empty())
    fill.emplace_back(indexes[*targets.user], values->userId);
  if (targets.password && !values->password.empty())
    fill.emplace_back(indexes[*targets.password], values->password);
  if (fill.empty()) return finish(0);
  std::string arguments = loginFillArguments(probe.probe, probe.frameOrigins.front(), fill);
  // The values stay alive until the page has them; the engine wipes the arguments.
  view_->fillLoginFields(arguments, [values, done = std::move(done)](int filled) {
    if (done) done(filled);
  });
}

// The menu can't wait for the page: "Fill login" comes up disabled and is enabled once the
// page says a login field is near the pointer.
void EmbeddedBrowser::enableFillLogin(QAction* item, const QPoint& globalPosition) {
  if (!view_ || !loginOrigins_) return;
  QWidget* shown = fullScreenWindow() ? fullScreenWindow() : view_->widget();
  const QPointF at = shown->mapFromGlobal(globalPosition);
  item->setProperty("pointer", at);
  view_->findLoginFields(&at, [self = QPointer(this), item = QPointer(item)](LoginProbe probe) {
    if (!self || !item || probe.frameOrigins.empty() ||
        !self->loginOrigins_(probe.frameOrigins.front()))
      return;
    item->setEnabled(loginFieldNearPointer(pick(probe, sameOriginFields(probe))));
  });
}

}  // namespace vantor::browsing
