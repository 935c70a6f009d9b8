#pragma once
// A note's content in the rich-text views of the Jotlets windows: loading stored content as
// RTF or as plain text, the content a view's document stores, and the clipboard copies.

#include <QString>
#include <string>

class QTextDocument;
class QTextEdit;

namespace vantor::notes {

// The style every view starts from: Arial, black on no background, left-aligned.
void resetRichView(QTextEdit& view);

// Replaces the document with plain text in the normal style, one paragraph per line.
void loadPlainContent(QTextDocument& document, const std::string& ansi);

// Replaces the document with the RTF source (throws RtfError on malformed RTF).
void loadRtfContent(QTextDocument& document, const std::string& rtf);

// The plain-text export of the document as ANSI bytes; throws platform::CodepageError for a
// character the ANSI code page cannot hold.
std::string plainContent(const QTextDocument& document);

// The content text of stored content as the clipboard's text: RTF through the document's
// plain-text export, plain content as it is.
QString clipboardText(const std::string& content);

// Replaces the clipboard with `text` as plain text and, when given, `rtf` as RTF.
void putOnClipboard(const QString* text, const std::string* rtf);

}  // namespace vantor::notes
