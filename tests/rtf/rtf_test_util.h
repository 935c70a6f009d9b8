/*
 * Helpers shared by the RTF reader and round-trip tests, built on the codec's plainTextExport.
 * Tests check a read document through plainText, fragmentOf and imagesOf, or print it whole with
 * describe so that a failing expectation shows what was read. Every helper walks blocks and their
 * fragments in document order and only reads the document.
 */
#pragma once
// Helpers of the RTF codec tests: reading RTF into a document and describing what a
// document holds in a form that a failing test can print.

#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <string>
#include <vector>

#include "rich/plain_text_export.h"
#include "rich/rtf_reader.h"

namespace vantor::notes::testing {

inline std::string utf8(const QString& text) { return text.toStdString(); }

// The text as the plain-text export gives it, which the reader tests show has \r\n between
// paragraphs.
inline std::string plainText(const QTextDocument& document) {
  return utf8(plainTextExport(document));
}

// The fragment of the document whose text is `text`; an invalid fragment when none is.
inline QTextFragment fragmentOf(const QTextDocument& document, const QString& text) {
  // The first matching fragment in document order wins. Text that a format change splits across
  // fragments matches none.
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().text() == text) return it.fragment();
  return {};
}

// The character formats of image fragments, in document order.
inline std::vector<QTextCharFormat> imagesOf(const QTextDocument& document) {
  std::vector<QTextCharFormat> images;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) images.push_back(it.fragment().charFormat());
  return images;
}

// One line per fragment: its text and the formats the codec carries.
inline std::string describe(const QTextDocument& document) {
  std::string out;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
    QTextBlockFormat p = b.blockFormat();
    // The alignment is printed as Qt's flag value masked to the horizontal bits: 1 left, 2 right,
    // 4 centre, 8 justify. Margins and the first-line indent are rounded to whole units.
    out += "paragraph align=" + std::to_string(int(p.alignment() & Qt::AlignHorizontal_Mask)) +
           " left=" + std::to_string(qRound(p.leftMargin())) +
           " right=" + std::to_string(qRound(p.rightMargin())) +
           " first=" + std::to_string(qRound(p.textIndent())) +
           (p.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth) ? " rule" : "") + "\n";
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      QTextCharFormat f = it.fragment().charFormat();
      out += "  '" + utf8(it.fragment().text()) + "'";
      QStringList families = f.fontFamilies().toStringList();
      if (!families.isEmpty()) out += " font=" + utf8(families.first());
      // Prints pt=0 when the fragment has no size of its own.
      out += " pt=" + std::to_string(qRound(f.fontPointSize()));
      if (f.fontWeight() >= QFont::DemiBold) out += " bold";
      if (f.fontItalic()) out += " italic";
      if (f.fontUnderline()) out += " underline";
      if (f.fontStrikeOut()) out += " strike";
      if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) out += " super";
      if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) out += " sub";
      if (f.hasProperty(QTextFormat::ForegroundBrush))
        out += " color=" + utf8(f.foreground().color().name());
      if (f.hasProperty(QTextFormat::BackgroundBrush))
        out += " background=" + utf8(f.background().color().name());
      if (f.isAnchor()) out += " link=" + utf8(f.anchorHref());
      if (f.isImageFormat())
        out += " image " + std::to_string(qRound(f.toImageFormat().width())) + "x" +
               std::to_string(qRound(f.toImageFormat().height()));
      out += "\n";
    }
  }
  return out;
}

}  // namespace vantor::notes::testing
