// The RTF writer: what it writes reads back the same through our reader and gives the same
// text in LibreOffice.

#include <gtest/gtest.h>
#include <QImage>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QUrl>

#include "rich/rtf_writer.h"
#include "rtf_test_util.h"
#include "support/test_support.h"

namespace vantor::notes::testing {
namespace {

// Builds a character format with a font family and a point size, which every fragment of the
// sample sets.
QTextCharFormat font(const char* family, double points) {
  QTextCharFormat f;
  f.setFontFamilies({QString::fromUtf8(family)});
  f.setFontPointSize(points);
  return f;
}

// A document with every format the writer carries. Every fragment names its font and size,
// as documents read from RTF do.
void fillSample(QTextDocument& document, bool withRule) {
  QTextCursor c(&document);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  c.setBlockFormat(centred);
  QTextCharFormat heading = font("Liberation Sans", 14);
  heading.setFontWeight(QFont::Bold);
  heading.setForeground(QColor(0, 0, 255));
  c.insertText(QString::fromUtf8("Caf\u00e9 au lait"), heading);

  QTextBlockFormat indented;
  indented.setAlignment(Qt::AlignJustify);
  indented.setLeftMargin(48);
  indented.setRightMargin(24);
  // A negative first-line indent gives a hanging first line, written as \fi-180.
  indented.setTextIndent(-12);
  QTextCharFormat body = font("Liberation Serif", 11);
  c.insertBlock(indented, body);
  c.insertText(QString::fromUtf8("Price 5 \u20ac {in braces} back\\slash\ttab "), body);
  QTextCharFormat italic = body;
  italic.setFontItalic(true);
  c.insertText("italic", italic);
  QTextCharFormat marked = body;
  marked.setFontUnderline(true);
  marked.setFontStrikeOut(true);
  marked.setBackground(QColor(255, 255, 0));
  c.insertText(" marked", marked);
  QTextCharFormat raised = body;
  raised.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  c.insertText("2", raised);
  raised.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  c.insertText("0", raised);
  c.insertText(QString::fromUtf8("\u2028\u0395\u03bb\u03bb\u03ac\u03b4\u03b1 \u4e2d\u6587 "
                                 "\U0001F600"),
               body);

  QTextBlockFormat right;
  right.setAlignment(Qt::AlignRight);
  c.insertBlock(right, body);
  c.insertText("Picture: ", body);
  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  document.addResource(QTextDocument::ImageResource, QUrl("sample:red"), image);
  QTextImageFormat picture;
  picture.merge(body);
  picture.setName("sample:red");
  // The display size of 16 by 8 differs from the 8 by 4 pixels, so both sizes must be carried.
  picture.setWidth(16);
  picture.setHeight(8);
  c.insertImage(picture);

  if (withRule) {
    QTextBlockFormat rule;
    // A full-width rule under the block, which the written RTF marks with a bottom border, \brdrb.
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    c.insertBlock(rule, body);
  }
  c.insertBlock(QTextBlockFormat(), body);
  c.insertText("Last line with ", body);
  QTextCharFormat link = body;
  link.setAnchor(true);
  // Backslashes and quotes in the address exercise both layers of escaping in the HYPERLINK field.
  link.setAnchorHref(R"(file:///C:\notes\a "b".txt)");
  c.insertText("a link", link);
}

TEST(RtfWriter, WritesAsciiWithUnicodeAndAnsiStandIns) {
  QTextDocument document;
  fillSample(document, true);
  std::string rtf = writeRtf(document);
  // Every byte must be 7-bit, so anything beyond ASCII can appear only as an escape.
  for (unsigned char c : rtf) ASSERT_LT(c, 0x80) << rtf;
  // rfind from position 0 returns 0 only when the text starts with this header.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u) << rtf;
  // In the field, the address's one backslash is doubled as a quoted field argument and then
  // doubled again as RTF, which gives four. Each quote becomes \" and that backslash is doubled
  // once more.
  for (const char* piece :
       {"Caf\\u233\\'e9 au lait", "5 \\u8364\\'80 \\{in braces\\} back\\\\slash", "\\tab tab",
        "\\line \\u917?", "\\u20013?\\u25991? \\u-10179?\\u-8704?", "\\f1\\fs28\\b\\cf1 ",
        "\\pard\\qj\\li720\\ri360\\fi-180 ",
        "{\\pict\\pngblip\\picw8\\pich4\\picwgoal240\\pichgoal120\n89504e47", "\\brdrb",
        R"({\field{\*\fldinst HYPERLINK "file:///C:\\\\notes\\\\a \\"b\\".txt"}{\fldrslt {)",
        "{\\colortbl;\\red0\\green0\\blue255;"}) {
    // Traced numbers: 14 pt is \fs28 because RTF counts half points. The margins of 48, 24 and -12
    // become 720, 360 and -180 at 15 per unit. The 16 by 8 display size becomes \picwgoal240 and
    // \pichgoal120, while \picw8 and \pich4 keep the pixel size. \cf1 names the blue entry that
    // follows the empty first entry of the colour table.
    EXPECT_NE(rtf.find(piece), std::string::npos) << piece << "\n" << rtf;
  }
}

TEST(RtfWriter, ReadsBackTheSame) {
  QTextDocument document, back;
  fillSample(document, true);
  readRtf(writeRtf(document), back);
  // The read-back document must describe exactly like the one that was written, so every carried
  // format survives the round trip.
  EXPECT_EQ(describe(back), describe(document));
  auto images = imagesOf(back);
  ASSERT_EQ(images.size(), 1u);
  QImage image = qvariant_cast<QImage>(
      back.resource(QTextDocument::ImageResource, QUrl(images[0].toImageFormat().name())));
  // The picture keeps its pixel size and its red colour, checked here at the far corner (7, 3).
  EXPECT_EQ(image.size(), QSize(8, 4));
  EXPECT_EQ(image.pixelColor(7, 3), QColor(Qt::red));

  QTextDocument empty, emptyBack;
  readRtf(writeRtf(empty), emptyBack);
  // An empty document still reads back as one empty block, which is the least a QTextDocument
  // holds.
  EXPECT_EQ(emptyBack.blockCount(), 1);
  EXPECT_EQ(plainText(emptyBack), "");
}

TEST(RtfWriter, LibreOfficeReadsTheText) {
  QTextDocument document;
  fillSample(document, false);
  test::TempDir dir;
  test::writeFile(dir.file("note.rtf"), writeRtf(document));
  // soffice gets a home and profile of its own and no network.
  std::string command =
      "cd " + test::shellQuote(dir.path()) + " && HOME=" + test::shellQuote(dir.path()) + " bash " +
      test::shellQuote(std::string(VANTOR_SOURCE_DIR) + "/scripts/in-private-net.sh") +
      " soffice -env:UserInstallation=file://" + dir.path() +
      "/profile --headless --convert-to 'txt:Text (encoded):UTF8' note.rtf";
  test::CommandResult result = test::runCommand(command);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  std::string text = test::readFile(dir.file("note.txt"));
  // LibreOffice may start its UTF-8 output with a byte-order mark, which is dropped before
  // comparing.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::string expected = plainText(document);
  // LibreOffice ends lines with LF and the last line too.
  for (std::string* s : {&text, &expected}) {
    // CRLF becomes LF and trailing line ends are dropped on both sides, so only the text itself is
    // compared.
    for (std::size_t at; (at = s->find("\r\n")) != std::string::npos;) s->replace(at, 2, "\n");
    while (!s->empty() && s->back() == '\n') s->pop_back();
  }
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace vantor::notes::testing
