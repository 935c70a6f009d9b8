#pragma once
// A QTextDocument as RTF: font and colour tables, paragraphs with alignment and indents,
// character formats, pictures as PNG. The output is 7-bit ASCII: every other character is
// written as \uN with its ANSI code page byte (or '?') for readers without Unicode.

#include <string>

class QTextDocument;

namespace vantor::notes {

std::string writeRtf(const QTextDocument& document);

}  // namespace vantor::notes
