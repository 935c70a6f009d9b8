#pragma once
// A document as plain text: one line per paragraph, lines separated by CR LF, no wrapping.
// A line break inside a paragraph also becomes CR LF, a horizontal rule a line of 80 "-",
// and pictures leave nothing.

#include <QString>

class QTextDocument;

namespace vantor::notes {

QString plainTextExport(const QTextDocument& document);

}  // namespace vantor::notes
