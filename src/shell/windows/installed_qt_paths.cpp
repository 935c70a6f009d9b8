#include "shell/windows/installed_qt_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

namespace vantor::shell {
namespace {

// The compiled-in qt.conf (installed_qt.conf.in); Qt reads it before any file of that name.
const QString kCompiledInQtConf = QStringLiteral(":/qt/etc/qt.conf");

QString installedPluginFolder() {
  const QString folder = QLibraryInfo::path(QLibraryInfo::PluginsPath);
  const QString canonical = QDir(folder).canonicalPath();
  return canonical.isEmpty() ? folder : canonical;
}

// The folder Qt adds to the plugin folders when the application object is made: that of the
// executable, as Qt resolves it.
QString programFolderAsQtSeesIt() {
  const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return QDir(QFileInfo(executable).absolutePath()).canonicalPath();
}

}  // namespace

void keepQtToInstalledFolders() {
  // Qt adds the program's folder when the application object is made, unless that folder was
  // among the plugin folders before and then taken out: its rule for folders set before the
  // application exists. The folder is made one of them for a moment through
  // QT_PLUGIN_PATH, which is then given back as it was.
  const QByteArray pluginPath = qgetenv("QT_PLUGIN_PATH");
  const bool hadPluginPath = qEnvironmentVariableIsSet("QT_PLUGIN_PATH");
  qputenv("QT_PLUGIN_PATH", QFile::encodeName(programFolderAsQtSeesIt()));
  (void)QCoreApplication::libraryPaths();
  if (hadPluginPath)
    qputenv("QT_PLUGIN_PATH", pluginPath);
  else
    qunsetenv("QT_PLUGIN_PATH");
  QCoreApplication::setLibraryPaths({installedPluginFolder()});
}

std::string qtFoldersProblem() {
  if (!QFile::exists(kCompiledInQtConf)) return "the program was built without its qt.conf";
  const QStringList paths = QCoreApplication::libraryPaths();
  if (paths != QStringList{installedPluginFolder()})
    return "Qt would load plugins from " + paths.join(QStringLiteral(", ")).toStdString() +
           ", not only from " + installedPluginFolder().toStdString();
  return {};
}

}  // namespace vantor::shell
