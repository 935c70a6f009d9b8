/*
 * Walks the blocks in order and puts CR LF before each one after the first. A block counts as a
 * rule when it carries the ruler-width property that the RTF reader sets.
 */
#include "rich/plain_text_export.h"

#include <QTextBlock>
#include <QTextDocument>

namespace vantor::notes {

QString plainTextExport(const QTextDocument& document) {
  QString out;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block != document.begin()) out += QStringLiteral("\r\n");
    if (block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
      out += QString(80, QLatin1Char('-'));
      continue;
    }
    QString text = block.text();
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    out += text;
  }
  return out;
}

}  // namespace vantor::notes
