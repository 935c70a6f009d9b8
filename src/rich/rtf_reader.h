#pragma once
// RTF into a QTextDocument: text, character and paragraph formats, and PNG and JPEG
// pictures. Needs QtGui only (no widgets, no application object).

#include <string_view>

#include "rtf/rtf_error.h"

class QTextDocument;

namespace vantor::notes {

// Replaces the document's content with the RTF document's. Throws RtfError, leaving the
// document as it was, when the RTF is malformed or breaks the reader's limits.
void readRtf(std::string_view rtf, QTextDocument& document);

}  // namespace vantor::notes
