// Loads the web engine module the first time the program browses. A program that links the
// module itself (the tests) has its entry point already; the program looks for the module
// beside its executable, then where the build put it.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include "browsing/graphics_choice.h"
#include "browsing/web_engine.h"
#include "browsing/web_engine_module.h"

namespace vantor::browsing {
namespace {

WebEngine* loaded = nullptr;
QtMessageHandler previousHandler = nullptr;
std::optional<Compositing> runCompositing;

Compositing compositingForTheModule() {
  if (!runCompositing)
    runCompositing = useSoftwareCompositing(std::getenv, gpuRenderNodeUsable()) ? Compositing::Software
                                                                                : Compositing::OpenGl;
  return *runCompositing;
}

// What the engine says when it is set up after the application, as the program means it to
// be: it makes the graphics context it shares with the windows then.
bool lateSetUpNotice(const QString& message) {
  static const char* const notices[] = {
      "Qt WebEngine seems to be initialized from a plugin",
      "QtWebEngineQuick::initialize() called with QCoreApplication object already created",
      "Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created"};
  for (const char* notice : notices)
    if (message.startsWith(QLatin1String(notice))) return true;
  return false;
}

void dropLateSetUpNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && lateSetUpNotice(message)) return;
  if (previousHandler) {
    previousHandler(type, context, message);
  } else {
    std::fputs(qPrintable(qFormatLogMessage(type, context, message) + QLatin1Char('\n')), stderr);
  }
}

QStringList modulePlaces() {
  QStringList places;
  const QString beside = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  if (!beside.isEmpty()) places << beside + QLatin1Char('/') + QLatin1String(kWebEngineModuleName);
  places << QStringLiteral(VANTOR_WEB_ENGINE_MODULE);
  return places;
}

WebEngine* load() {
  static const bool filtering = [] {
    previousHandler = qInstallMessageHandler(dropLateSetUpNotices);
    return true;
  }();
  (void)filtering;
  if (auto* linked = reinterpret_cast<WebEngineEntry>(dlsym(RTLD_DEFAULT, kWebEngineEntryName)))
    return linked(compositingForTheModule());
  QStringList reasons;
  for (const QString& place : modulePlaces()) {
    if (!QFileInfo::exists(place)) continue;
    // The module stays loaded for the rest of the run: the engine can't be unloaded.
    void* module = dlopen(place.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      reasons << QString::fromLocal8Bit(dlerror());
      continue;
    }
    if (auto* entry = reinterpret_cast<WebEngineEntry>(dlsym(module, kWebEngineEntryName)))
      return entry(compositingForTheModule());
    reasons << place + QStringLiteral(": not the program's web engine module");
  }
  if (reasons.isEmpty()) reasons << QStringLiteral("%1 was not found").arg(QLatin1String(kWebEngineModuleName));
  throw WebEngineUnavailable("The web browser part of the program could not be loaded: " +
                             reasons.join(QStringLiteral("; ")).toStdString());
}

}  // namespace

void setEngineCompositing(Compositing compositing) { runCompositing = compositing; }

WebEngine& webEngine() {
  if (!loaded) loaded = load();
  return *loaded;
}

bool webEngineLoaded() { return loaded != nullptr; }

}  // namespace vantor::browsing
