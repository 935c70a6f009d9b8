// Loads the web engine module the first time the program browses. A program that links the
// module itself (the tests) has its entry point already; the program looks for the module
// beside its executable, then in the installed toolkit's folder, and loads only a file that
// root or its user owns and no one else can write, of its own version.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

#include "browsing/engine_api/web_engine.h"
#include "browsing/engine_api/web_engine_module.h"
#include "browsing/engine_setup/engine_module_places.h"
#include "browsing/engine_setup/graphics_choice.h"
#include "browsing/engine_setup/spell_dictionaries.h"
#include "build_config.h"
#include "platform/trusted_code_file.h"

namespace vantor::browsing {
namespace {

WebEngine* loaded = nullptr;
bool started = false;  // the JIT choice applied, the sandbox checked
JitChoice scriptJit = JitChoice::ByEngineAge;
bool spellChecking = true;
QString spellLanguage;
QtMessageHandler previousHandler = nullptr;
std::optional<Compositing> runCompositing;

Compositing compositingForTheModule() {
  if (!runCompositing)
    runCompositing = useSoftwareCompositing(std::getenv, gpuRenderNodeUsable())
                         ? Compositing::Software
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

void dropLateSetUpNotices(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
  if (type == QtWarningMsg && lateSetUpNotice(message)) return;
  if (previousHandler) {
    previousHandler(type, context, message);
  } else {
    std::fputs(qPrintable(qFormatLogMessage(type, context, message) + QLatin1Char('\n')), stderr);
  }
}

std::string programFolder() {
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath().toStdString();
}

// The module's entry point when `place` holds a module that may be loaded; else nothing, with
// the reason added to `reasons`.
WebEngineEntry loadFrom(const std::string& place, QStringList& reasons) {
  const auto said = [&](const std::string& why) {
    reasons << QString::fromStdString(place + ": " + why);
  };
  const platform::TrustedCodeFile file(place);
  if (file.missing()) return nullptr;
  if (!file.usable()) {
    said("not loaded because " + file.reason());
    return nullptr;
  }
  // The module stays loaded for the rest of the run: the engine can't be unloaded.
  void* module = dlopen(file.loadPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    said(dlerror());
    return nullptr;
  }
  auto* handshake = reinterpret_cast<WebEngineHandshake>(dlsym(module, kWebEngineHandshakeName));
  auto* entry = reinterpret_cast<WebEngineEntry>(dlsym(module, kWebEngineEntryName));
  if (!handshake || !entry) {
    said("not the program's web engine module");
    return nullptr;
  }
  const char* moduleVersion = nullptr;
  const bool accepted = handshake(build::kVersion, &moduleVersion);
  if (!accepted || !moduleVersion || std::strcmp(moduleVersion, build::kVersion) != 0) {
    said("version " + std::string(moduleVersion ? moduleVersion : "unknown") +
         " of the module does not go with version " + build::kVersion + " of the program");
    return nullptr;
  }
  return entry;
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
  // A module found but refused ends the search: a trusted one elsewhere might be of another
  // build, and the user should learn why the one beside the program was not taken.
  for (const std::string& place :
       engineModulePlaces(programFolder(), build::kInstalledModuleFolder, kWebEngineModuleName)) {
    if (WebEngineEntry entry = loadFrom(place, reasons)) return entry(compositingForTheModule());
    if (!reasons.isEmpty()) break;
  }
  if (reasons.isEmpty())
    reasons << QStringLiteral("%1 was not found").arg(QLatin1String(kWebEngineModuleName));
  throw WebEngineUnavailable("The web browser part of the program could not be loaded: " +
                             reasons.join(QStringLiteral("; ")).toStdString());
}

// The engine reads its dictionaries from the folder QTWEBENGINE_DICTIONARIES_PATH names, and
// without it from beside the program, whoever put them there. The program names a folder
// that passed the trust test whenever spelling is checked; with no such folder nothing is
// checked, and the engine reads no dictionary at all.
void useSpellDictionaries() {
  spellLanguage.clear();
  if (!spellChecking) return;
  const std::vector<std::string> places =
      dictionaryPlaces(qgetenv("QTWEBENGINE_DICTIONARIES_PATH").toStdString(), programFolder(),
                       build::kInstalledDictionaryFolder,
                       QFile::encodeName(QLibraryInfo::path(QLibraryInfo::DataPath)).toStdString());
  const auto found = findSpellDictionary(places, userLocale(std::getenv));
  if (!found) return;
  // The folder that was checked, not a link that could lead elsewhere later.
  const QString folder = QFileInfo(QFile::decodeName(found->folder.c_str())).canonicalFilePath();
  if (folder.isEmpty()) return;
  qputenv("QTWEBENGINE_DICTIONARIES_PATH", QFile::encodeName(folder));
  spellLanguage = QString::fromStdString(found->language);
}

// Settings the engine reads once, when it starts: they must be in place before the first
// profile or page.
void beforeTheEngineStarts(const WebEngine& engine) {
  if (runScriptsWithoutJit(scriptJit, engine.versions())) {
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            QByteArray::fromStdString(withJitlessFlag(flags.toStdString())));
  }
  if (const auto why = sandboxOffReason(std::getenv, geteuid() == 0))
    std::fprintf(stderr, "%s\n", sandboxOffNotice(*why).c_str());
  useSpellDictionaries();
}

}  // namespace

void setEngineCompositing(Compositing compositing) { runCompositing = compositing; }

void setScriptJitChoice(JitChoice choice) { scriptJit = choice; }

void setSpellChecking(bool on) { spellChecking = on; }

QString spellCheckLanguage() { return spellLanguage; }

WebEngine& webEngine() {
  if (!loaded) loaded = load();
  if (!started) {
    started = true;
    beforeTheEngineStarts(*loaded);
  }
  return *loaded;
}

EngineVersions webEngineVersions() {
  if (!loaded) loaded = load();
  return loaded->versions();
}

bool webEngineLoaded() { return loaded != nullptr; }

}  // namespace vantor::browsing
