// Plain-text export of documents: lines, line ends, rules and pictures.

#include <gtest/gtest.h>
#include <QImage>
#include <QTextCursor>
#include <QTextImageFormat>
#include <functional>

#include "rtf_test_util.h"

namespace vantor::notes::testing {
namespace {

// Each case fills a fresh document through a cursor and compares plainText's whole result:
// paragraphs are joined by CRLF with none after the last, so an empty document gives an empty
// string and two empty paragraphs give one CRLF.
TEST(PlainTextExport, OneLinePerParagraph) {
  // Starts a new block that carries a full-width horizontal rule; the export writes that block as
  // a line of 80 dashes.
  auto rule = [](QTextCursor& c) {
    QTextBlockFormat f;
    f.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                  QTextLength(QTextLength::PercentageLength, 100));
    c.insertBlock(f);
  };
  // Inserts a 2x2 image registered as a document resource; the export writes nothing for it, so
  // only the text around it remains.
  auto picture = [](QTextCursor& c) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::black);
    c.document()->addResource(QTextDocument::ImageResource, QUrl("t:p"), image);
    QTextImageFormat f;
    f.setName("t:p");
    c.insertImage(f);
  };
  std::string dashes(80, '-');
  struct Case {
    const char* what;
    std::function<void(QTextCursor&)> fill;
    std::string text;
  } cases[] = {
      {"empty document", [](QTextCursor&) {}, ""},
      {"two empty paragraphs", [](QTextCursor& c) { c.insertBlock(); }, "\r\n"},
      {"paragraphs, no line end after the last",
       [](QTextCursor& c) {
         c.insertText("one");
         c.insertBlock();
         c.insertText(QString::fromUtf8("two \u20ac"));
       },
       "one\r\ntwo \u20ac"},
      {"a line break inside a paragraph",
       [](QTextCursor& c) { c.insertText(QString::fromUtf8("a\u2028b")); }, "a\r\nb"},
      {"no wrapping of long lines", [](QTextCursor& c) { c.insertText(QString(200, 'x')); },
       std::string(200, 'x')},
      {"a horizontal rule",
       [&](QTextCursor& c) {
         c.insertText("above");
         rule(c);
         // The plain insertBlock() would copy the current block format, rule included, so a
         // default format keeps "below" from turning into a second line of dashes.
         c.insertBlock(QTextBlockFormat());
         c.insertText("below");
       },
       "above\r\n" + dashes + "\r\nbelow"},
      {"only a picture", [&](QTextCursor& c) { picture(c); }, ""},
      {"text around a picture",
       [&](QTextCursor& c) {
         c.insertText("a\t");
         picture(c);
         c.insertText("b");
       },
       "a\tb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new document per case keeps one case's blocks and picture resource out of the next.
    QTextDocument document;
    QTextCursor cursor(&document);
    c.fill(cursor);
    EXPECT_EQ(plainText(document), c.text);
  }
}

}  // namespace
}  // namespace vantor::notes::testing
