// The editors' toolbar buttons that load content from a file and save it to one. The editor
// has no document format of its own, so the "Rvf" filter loads and saves RTF under that name.

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTextEdit>

#include "notes/windows/note_editor.h"
#include "notes/windows/notes_window_style.h"
#include "notes/windows/rich_content.h"
#include "rich/plain_text_export.h"
#include "rich/rtf_reader.h"
#include "rich/rtf_writer.h"
#include "ui/error_report.h"

namespace vantor::notes {
namespace {

// Native stands for the ".rvf" name; Unknown comes only from kindOfExtension for an unrecognised
// suffix, and loadContentFile stops when it gets it.
enum class FileKind { Text, Rtf, Native, Unknown };

// The order matters: loadContentFile maps filter 2, 3 and 4 to Text, Rtf and Native, while 1 ("All
// Supported Formats") or any other number falls back to the chosen file's extension.
const QStringList kOpenFilters = {QStringLiteral("All Supported Formats (*.txt *.rtf *.rvf)"),
                                  QStringLiteral("Txt Files (*.txt)"),
                                  QStringLiteral("Rtf Files (*.rtf)"),
                                  QStringLiteral("Rvf Files (*.rvf)")};
// The save filters are numbered 1 to 3 and map to Text, Rtf and Native in saveContentFile; any
// other number saves as Native.
const QStringList kSaveFilters = {QStringLiteral("Txt Files (*.txt)"),
                                  QStringLiteral("Rtf Files (*.rtf)"),
                                  QStringLiteral("Rvf Files (*.rvf)")};

const char* extensionOf(FileKind kind) {
  switch (kind) {
    case FileKind::Text:
      return ".txt";
    case FileKind::Rtf:
      return ".rtf";
    // Covers Native, and also Unknown, although loadContentFile returns before asking for
    // Unknown's extension.
    default:
      return ".rvf";
  }
}

FileKind kindOfExtension(const QString& path) {
  // The comparison ignores case, so "Note.TXT" gives Text; a name with no suffix gives Unknown.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("txt")) return FileKind::Text;
  if (suffix == QLatin1String("rtf")) return FileKind::Rtf;
  if (suffix == QLatin1String("rvf")) return FileKind::Native;
  return FileKind::Unknown;
}

// `path` with the extension of its file name replaced (or added).
QString withExtension(const QString& path, const char* extension) {
  const QFileInfo info(path);
  // Only the last suffix is replaced: "dir/a.b.rtf" with ".txt" gives "dir/a.b.txt", and "dir/a"
  // with no suffix gives "dir/a.txt".
  const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
  return info.dir().filePath(base + QLatin1String(extension));
}

QByteArray readWhole(const QString& path) {
  QFile file(path);
  // A file that will not open reads as no bytes rather than as an error.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The number (from 1) of the filter the dialog ended with.
int chosenFilter(const QFileDialog& dialog, const QStringList& filters) {
  // indexOf gives -1 when the dialog's filter is not in the list, so the result is 0: loading then
  // goes by extension and saving writes Native.
  return static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
}

}  // namespace

void NoteEditor::btnOpenClick() {
  // The first open starts in the application's folder, and later ones start in the folder of the
  // last accepted choice.
  if (openFolder_.isEmpty()) openFolder_ = QCoreApplication::applicationDirPath();
  QFileDialog od(this, QStringLiteral("Load Content..."), openFolder_);
  od.setObjectName(QStringLiteral("od"));
  od.setOption(QFileDialog::DontUseNativeDialog);
  od.setOption(QFileDialog::ReadOnly);
  od.setFileMode(QFileDialog::ExistingFile);
  od.setNameFilters(kOpenFilters);
  if (od.exec() != QDialog::Accepted || od.selectedFiles().isEmpty()) return;
  // The folder is remembered only after the dialog is accepted.
  openFolder_ = od.directory().absolutePath();
  loadContentFile(od.selectedFiles().front(), chosenFilter(od, kOpenFilters));
}

void NoteEditor::loadContentFile(const QString& chosen, int filter) {
  lastOpened_ = chosen;
  // btnNewClick runs before the kind and the file are checked, so it runs even when loading then
  // stops with a message.
  btnNewClick();
  // The filter wins over the name: filter 3 with "x.txt" chosen gives Rtf, and the file read is
  // "x.rtf"; if that file does not exist, the missingFile message is shown.
  FileKind kind = filter == 2   ? FileKind::Text
                  : filter == 3 ? FileKind::Rtf
                  : filter == 4 ? FileKind::Native
                                : kindOfExtension(chosen);
  if (kind == FileKind::Unknown) {
    showInformation(this, QString::fromLatin1(messages_.unknownKind));
    return;
  }
  const QString path = withExtension(chosen, extensionOf(kind));
  if (!QFileInfo(path).isFile()) {
    showInformation(this, QString::fromLatin1(messages_.missingFile));
    return;
  }
  const QByteArray bytes = readWhole(path);
  // Text goes through textFileText and loadPlainText; Rtf and Native both go to loadContent as
  // RTF.
  if (kind == FileKind::Text) {
    loadPlainText(*rv->document(), textFileText(bytes));
    contentLoaded(false);
    return;
  }
  try {
    loadContent(bytes.toStdString(), true);
  } catch (const RtfError& e) {
    // On an RtfError, btnNewClick runs again before the error is reported, as it did before
    // loading.
    btnNewClick();
    ui::reportError(QString::fromStdString(e.what()));
  }
}

void NoteEditor::btnSaveClick() {
  const QFileInfo last(lastOpened_);
  QFileDialog sd(this, QStringLiteral("Save Content As..."),
                 lastOpened_.isEmpty() ? QString() : last.absolutePath());
  sd.setObjectName(QStringLiteral("sd"));
  sd.setOption(QFileDialog::DontUseNativeDialog);
  // An existing file is overwritten without asking.
  sd.setOption(QFileDialog::DontConfirmOverwrite);
  sd.setAcceptMode(QFileDialog::AcceptSave);
  sd.setFileMode(QFileDialog::AnyFile);
  sd.setNameFilters(kSaveFilters);
  if (!lastOpened_.isEmpty()) sd.selectFile(last.fileName());
  if (sd.exec() != QDialog::Accepted || sd.selectedFiles().isEmpty()) return;
  saveContentFile(sd.selectedFiles().front(), chosenFilter(sd, kSaveFilters));
}

void NoteEditor::saveContentFile(const QString& chosen, int filter) {
  // For example, filter 2 with "out.txt" chosen gives Rtf and writes "out.rtf".
  const FileKind kind = filter == 1   ? FileKind::Text
                        : filter == 2 ? FileKind::Rtf
                                      : FileKind::Native;
  const QString path = withExtension(chosen, extensionOf(kind));
  // Text files are written in UTF-8, which holds every character the editor can.
  const std::string bytes = kind == FileKind::Text
                                ? plainTextExport(*rv->document()).toUtf8().toStdString()
                                : writeRtf(*rv->document());
  QFile file(path);
  // A failed open, a short write or a failed flush each show the path and the QFile error string;
  // the file closes when it goes out of scope.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !file.flush()) {
    showInformation(this,
                    QStringLiteral("Could not save \"%1\": %2").arg(path, file.errorString()));
    return;
  }
  file.close();
  // The success message is the dialog's own saved text followed by the absolute path.
  showInformation(this, QString::fromLatin1(messages_.saved) + QFileInfo(path).absoluteFilePath());
}

}  // namespace vantor::notes
