#include "note_as_text.h"

#include <QTextDocument>

#include "notes/notes_text.h"
#include "rich/plain_text_export.h"
#include "rich/rtf_reader.h"
#include "tool_text.h"

namespace vantor::notes::tool {

std::string noteAsText(std::string_view content) {
  if (!isRtfContent(content)) return toUtf8(content);
  QTextDocument document;
  readRtf(content, document);
  QString text = plainTextExport(document);
  // Like a plain note's content text: every line, the last one too, ends with CR LF.
  if (!text.isEmpty()) text += QStringLiteral("\r\n");
  return text.toStdString();
}

}  // namespace vantor::notes::tool
