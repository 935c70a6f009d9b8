#pragma once
// A note's content in the rich-text views of the Jotlets windows: loading stored content as
// RTF or as plain text, the content a view's document stores, and the clipboard copies.

#include <QByteArray>
#include <QString>
#include <string>

class QTextDocument;
class QTextEdit;

namespace vantor::notes {

// The style every view starts from: Arial, black on no background, left-aligned.
void resetRichView(QTextEdit& view);

// Replaces the document with plain text in the normal style, one paragraph per line.
void loadPlainContent(QTextDocument& document, const std::string& ansi);

// A text file's bytes as text: UTF-8 when they are valid UTF-8 (a byte order mark is
// dropped), else the ANSI code page, which every byte decodes in.
QString textFileText(const QByteArray& bytes);

// Replaces the document with text (Unicode) in the normal style, one paragraph per line;
// line ends of any kind, the text up to a NUL.
void loadPlainText(QTextDocument& document, const QString& text);

// Replaces the document with the RTF source (throws RtfError on malformed RTF).
void loadRtfContent(QTextDocument& document, const std::string& rtf);

// Whether stored content is shown as RTF: the content test calls it RTF and the RTF reader
// takes it. A plain note that only mentions {\rtf is plain text.
bool readsAsRtf(const std::string& content);

// Fills the document from stored content, as RTF when it reads as RTF, else as plain text.
// Returns whether it was read as RTF.
bool loadNoteContent(QTextDocument& document, const std::string& content);

// The plain-text export of the document as ANSI bytes; throws platform::CodepageError for a
// character the ANSI code page cannot hold.
std::string plainContent(const QTextDocument& document);

// The content text of stored content as the clipboard's text: RTF through the document's
// plain-text export, plain content (and content the RTF reader refuses) as it is.
QString clipboardText(const std::string& content);

// Replaces the clipboard with `text` as plain text and, when given, `rtf` as RTF.
void putOnClipboard(const QString* text, const std::string* rtf);

}  // namespace vantor::notes
