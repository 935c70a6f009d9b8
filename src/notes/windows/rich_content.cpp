/*
 * Moves note content between stored ANSI bytes and Qt text documents. Stored content is tried as
 * RTF and falls back to plain lines. Unicode text is brought to CR LF lines, and views drop the
 * final line end so no empty paragraph shows. The clipboard gets the plain text and, optionally,
 * the raw RTF.
 */
#include "notes/windows/rich_content.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "notes/notes_text.h"
#include "rich/plain_text_export.h"
#include "rich/rtf_reader.h"
#include "rtf/rtf_parser.h"
#include "ui/ansi_text.h"

namespace vantor::notes {
namespace {

constexpr int kNormalPointSize = 10;

// Stored text as the lines a view shows: line ends of any kind, no final empty paragraph.
QString textLines(const std::string& ansi) {
  std::string text = contentText(ansi);
  QString lines = ui::fromAnsi(text);
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Example: "a\r\nb\r\n" becomes "a\nb\n", then "a\nb".
  if (lines.endsWith(QLatin1Char('\n'))) lines.chop(1);
  return lines;
}

// The content-text rule (each line followed by CR LF) on text that is already Unicode.
QString contentTextOf(QString text) {
  // Example: "a\rb\r\nc" becomes "a\nb\nc", then "a\nb\nc\n", then "a\r\nb\r\nc\r\n". Empty text
  // gets no line end.
  const qsizetype nul = text.indexOf(QChar(0));
  if (nul >= 0) text.truncate(nul);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (text.isEmpty()) return text;
  if (!text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
  return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

}  // namespace

void resetRichView(QTextEdit& view) {
  view.clear();
  QFont normal(QStringLiteral("Arial"));
  normal.setPointSize(kNormalPointSize);
  view.document()->setDefaultFont(normal);
  // The cleared view drops the old character format and undo history, so neither carries over into
  // the next note.
  view.setCurrentCharFormat(QTextCharFormat());
  view.setAlignment(Qt::AlignLeft);
  view.setStyleSheet(QString());
  view.document()->clearUndoRedoStacks();
}

void loadPlainContent(QTextDocument& document, const std::string& ansi) {
  document.setPlainText(textLines(ansi));
}

QString textFileText(const QByteArray& bytes) {
  QByteArrayView view(bytes);
  const bool bom = view.startsWith("\xEF\xBB\xBF");
  if (bom) view = view.sliced(3);
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(view);
  // With a byte order mark the text stays UTF-8 even when decoding fails. Without one, any error
  // decodes the whole file in the ANSI code page.
  if (bom || !utf8.hasError()) return text;
  return ui::fromAnsi(bytes.toStdString());
}

void loadPlainText(QTextDocument& document, const QString& text) {
  QString lines = contentTextOf(text);
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (lines.endsWith(QLatin1Char('\n'))) lines.chop(1);
  document.setPlainText(lines);
}

void loadRtfContent(QTextDocument& document, const std::string& rtf) { readRtf(rtf, document); }

bool readsAsRtf(const std::string& content) {
  if (!isRtfContent(content)) return false;
  // This sink discards everything, so the parse only tests whether the reader accepts the content.
  struct Nothing : RtfSink {
    void text(std::u16string_view, const RtfCharFormat&) override {}
    void picture(const RtfPicture&, const RtfCharFormat&) override {}
    void endParagraph(const RtfParagraphFormat&) override {}
  } nothing;
  try {
    parseRtf(content, nothing);
    return true;
  } catch (const RtfError&) {
    return false;
  }
}

bool loadNoteContent(QTextDocument& document, const std::string& content) {
  if (isRtfContent(content)) {
    try {
      loadRtfContent(document, content);
      return true;
    } catch (const RtfError&) {
      // Not RTF after all: shown as the text it is.
    }
  }
  // setPlainText replaces whatever the RTF reader wrote before it failed.
  loadPlainContent(document, content);
  return false;
}

std::string plainContent(const QTextDocument& document) {
  return ui::toAnsi(plainTextExport(document));
}

QString clipboardText(const std::string& content) {
  QTextDocument document;
  // Plain content goes through contentText. RTF goes through the export, then through the CR LF
  // rule.
  if (!loadNoteContent(document, content)) return ui::fromAnsi(contentText(content));
  return contentTextOf(plainTextExport(document));
}

void putOnClipboard(const QString* text, const std::string* rtf) {
  // Either pointer may be null. setMimeData gives the clipboard ownership of the data.
  auto* data = new QMimeData;
  if (text) data->setText(*text);
  if (rtf) data->setData(QStringLiteral("text/rtf"), QByteArray::fromStdString(*rtf));
  QApplication::clipboard()->setMimeData(data);
}

}  // namespace vantor::notes
