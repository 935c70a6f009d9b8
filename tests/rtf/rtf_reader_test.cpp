// The RTF reader on documents LibreOffice wrote, on hand-written samples of each feature,
// and on hostile input.

#include <gtest/gtest.h>
#include <QBuffer>
#include <QImage>
#include <memory>

#include "rtf/rtf_parser.h"
#include "rtf_test_util.h"
#include "support/test_support.h"

namespace vantor::notes::testing {
namespace {

// Builds a new document and fills it from the RTF. The document lives on the heap because
// QTextDocument is a QObject and can be neither copied nor moved. Any RtfError thrown by readRtf
// reaches the caller, so a test that uses this fails on an error.
std::unique_ptr<QTextDocument> read(const std::string& rtf) {
  auto document = std::make_unique<QTextDocument>();
  readRtf(rtf, *document);
  return document;
}

// Saves the image in the named Qt image format into an in-memory buffer and returns the encoded
// bytes. These bytes become \pict data, either as hex text or as raw data after \bin.
std::string encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes.toStdString();
}

// Gives two lowercase hex digits per byte, the form RTF uses for picture data when there is no
// \bin.
std::string hex(const std::string& bytes) {
  return QByteArray::fromStdString(bytes).toHex().toStdString();
}

// A solid colour means any pixel the test checks has one known colour.
QImage filled(int width, int height, QColor color) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// Looks up the decoded picture that the reader stored as a document resource under the image
// format's name. A null QImage comes back when no resource has that name.
QImage imageAt(const QTextDocument& document, const QTextCharFormat& format) {
  return qvariant_cast<QImage>(
      document.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name())));
}

// In plainText, paragraphs end in \r\n and the last one has none. The two pictures add no
// characters, which is why two blanks surround 'and' in the last line.
TEST(RtfReader, ReadsWhatLibreOfficeWrote) {
  auto owned = read(test::readFile(test::fixture("rtf/lo_formats.rtf")));
  const QTextDocument& document = *owned;
  EXPECT_EQ(plainText(document),
            "Plain bold italic underlined Caf\u00e9 costs 5 \u20ac.\r\n"
            "Red centred\r\n"
            "Right\r\n"
            "Justified \u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u0438 "
            "\u0440\u0443\u0441\u0441\u043a\u0438\u0439\r\n"
            "Indented marked\r\n"
            "Pictures:  and ");
  EXPECT_TRUE(fragmentOf(document, "bold").charFormat().fontWeight() == QFont::Bold);
  EXPECT_FALSE(fragmentOf(document, "Plain ").charFormat().fontWeight() == QFont::Bold);
  EXPECT_TRUE(fragmentOf(document, "italic").charFormat().fontItalic());
  EXPECT_TRUE(fragmentOf(document, "underlined").charFormat().fontUnderline());
  EXPECT_EQ(fragmentOf(document, "Red centred").charFormat().foreground().color(), QColor(Qt::red));
  EXPECT_EQ(fragmentOf(document, "marked").charFormat().background().color(), QColor(Qt::yellow));
  EXPECT_EQ(fragmentOf(document, "bold").charFormat().fontFamilies().toStringList(),
            QStringList{"Liberation Serif"});

  // Only the horizontal bits of each block's alignment are kept, so vertical flags cannot disturb
  // the comparison. The fixture has six paragraphs, and the last two fall back to left.
  std::vector<Qt::Alignment> aligns;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
    aligns.push_back(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
  EXPECT_EQ(aligns, (std::vector<Qt::Alignment>{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                                Qt::AlignJustify, Qt::AlignLeft, Qt::AlignLeft}));
  // Block 4 is the fifth paragraph, 'Indented marked'. At 96 units per inch, the expected right
  // margin of 48 is half an inch and the first-line indent of 24 is a quarter.
  QTextBlockFormat indented = document.findBlockByNumber(4).blockFormat();
  EXPECT_NEAR(indented.leftMargin(), 96, 1);  // 1 inch
  EXPECT_NEAR(indented.rightMargin(), 48, 1);
  EXPECT_NEAR(indented.textIndent(), 24, 1);

  // The image formats come in document order. The first is checked by its size in document units,
  // the second by its decoded pixels.
  auto images = imagesOf(document);
  ASSERT_EQ(images.size(), 2u) << describe(document);
  EXPECT_NEAR(images[0].toImageFormat().width(), 8, 0.5);
  EXPECT_NEAR(images[0].toImageFormat().height(), 4, 0.5);
  EXPECT_EQ(imageAt(document, images[0]).pixelColor(3, 2), QColor(Qt::red));
  EXPECT_EQ(imageAt(document, images[1]).size(), QSize(6, 6));  // the JPEG
  // JPEG is lossy, so the blue channel only has to be above 200 rather than exact.
  EXPECT_EQ(imageAt(document, images[1]).pixelColor(2, 2).blue() > 200, true);
}

TEST(RtfReader, TextOfHandWrittenSamples) {
  struct Case {
    const char* what;
    // The NUL case is built with an explicit length of 16 so the trailing '\0' stays in the string
    // instead of ending it. In the \bin case, the blank after \bin3 ends the word and the next
    // three bytes, '}}}', are data. Only the '}' after them closes the group.
    std::string rtf;
    std::string text;
  } cases[] = {
      {"\\'hh in the build's ANSI code page", R"({\rtf1 Caf\'e9 \'80})", "Caf\u00e9 \u20ac"},
      {"\\'hh in the document's code page", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8})",
       "\u041f\u0440\u0438"},
      {"\\'hh in a font's character set",
       R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset161 Greek;}}\f1 \'e1\f0 \'e9})", "\u03b1\u00e9"},
      {"\\uN skips one stand-in", R"({\rtf1 \u8364\'80 \u8364?x})", "\u20ac \u20acx"},
      {"\\uc2 skips two", R"({\rtf1\uc2 \u8364\'80\'80x \u233 ab})", "\u20acx \u00e9"},
      {"\\uc0 skips none", R"({\rtf1\uc0\u233 x})", "\u00e9x"},
      {"a group ends the stand-in", R"({\rtf1\uc3{\u233}x})", "\u00e9x"},
      {"negative \\uN above U+7FFF", R"({\rtf1 \u-3? \u-10179?\u-8704?})", "\ufffd \U0001F600"},
      {"destinations left out",
       R"({\rtf1{\*\unknowndest hidden}{\info{\title hidden}}{\header hidden})"
       R"({\fldinst hidden}Shown {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})",
       "Shown link"},
      {"escapes and special characters",
       R"({\rtf1 a\{b\}c\\d\tab e\line f\~g\emdash\endash\lquote\rdblquote})",
       "a{b}c\\d\te\r\nf\u00a0g\u2014\u2013\u2018\u201d"},
      {"paragraphs; the last \\par ends the last one", "{\\rtf1 one\\par two\\par\r\n}",
       "one\r\ntwo"},
      {"an empty paragraph at the end is kept", R"({\rtf1 one\par\par})", "one\r\n"},
      {"backslash before a line end is \\par", "{\\rtf1 one\\\ntwo}", "one\r\ntwo"},
      {"line ends in the source mean nothing", "{\\rtf1 on\r\ne}", "one"},
      {"\\bin data is not read as RTF", "{\\rtf1 a{\\*\\blob\\bin3 }}}}b}", "ab"},
      {"table cells and rows", R"({\rtf1\trowd a\cell b\cell\row c})", "a\tb\t\r\nc"},
      {"blanks before, blanks and NUL after", std::string("  \r\n{\\rtf1 x}\r\n\0", 16), "x"},
      {"empty document", R"({\rtf1})", ""},
  };
  for (const auto& c : cases) {
    // Adds the case's description to any failure message inside the loop.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(plainText(*read(c.rtf)), c.text);
  }
}

TEST(RtfReader, CharacterAndParagraphFormats) {
  auto owned = read(
      R"({\rtf1\deff1{\fonttbl{\f0\fswiss Arial;}{\f1\froman Times New Roman;}})"
      R"({\colortbl;\red255\green0\blue0;\red0\green128\blue0;})"
      R"(\pard\qc\li720\ri360\fi-360 plain {\b bold }{\i\fs32 italic }{\ul under\ulnone line})"
      R"(\par\pard\qr\f0\cf1\highlight2 red\cf0\highlight0  auto\plain  reset\par)"
      R"(\pard\qj {\b\i\ul\strike all}\b0 {\i0 none}{\super up}{\up6 up}{\dn4 down}{\sub\dn0 x}})");
  const QTextDocument& document = *owned;
  EXPECT_EQ(describe(document),
            "paragraph align=4 left=48 right=24 first=-24\n"
            "  'plain ' font=Times New Roman pt=12\n"
            "  'bold ' font=Times New Roman pt=12 bold\n"
            "  'italic ' font=Times New Roman pt=16 italic\n"
            "  'under' font=Times New Roman pt=12 underline\n"
            "  'line' font=Times New Roman pt=12\n"
            "paragraph align=2 left=0 right=0 first=0\n"
            "  'red' font=Arial pt=12 color=#ff0000 background=#008000\n"
            "  ' auto' font=Arial pt=12\n"
            "  ' reset' font=Times New Roman pt=12\n"
            "paragraph align=8 left=0 right=0 first=0\n"
            "  'all' font=Times New Roman pt=12 bold italic underline strike\n"
            "  'none' font=Times New Roman pt=12\n"
            "  'upup' font=Times New Roman pt=12 super\n"
            "  'down' font=Times New Roman pt=12 sub\n"
            "  'x' font=Times New Roman pt=12\n");
}

TEST(RtfReader, StyleSheetGivesFormats) {
  // Styles named as in the note editor's style sheet, defined with no formatting of their
  // own, get the editor's look; other styles give what they define.
  auto owned =
      read(R"({\rtf1{\fonttbl{\f0 Times;}}{\colortbl;\red0\green0\blue255;\red200\green0\blue0;})"
           R"({\stylesheet{\s0 Normal;}{\s1 Heading;}{\s2 Centered;}{\s3\i\fs40 Quote;})"
           R"({\*\cs4\b\cf2 Strong;}{\*\cs5 Keywords;}{\*\cs6 Jump 1;}})"
           R"(\pard\plain\s1 Title\par\pard\plain\s2 Middle\par)"
           R"(\pard\plain\s3 Said {\cs4 loud} {\cs5 key} {\cs6 link}\par})");
  // Heading gives left-aligned bold blue Arial, and Centered gives only centring, though the RTF
  // defines neither. Quote's \fs40 gives 20 pt italic, and Strong adds its own bold and colour 2.
  // The empty Keywords and Jump 1 styles get Arial and a colour, and Jump 1 also gets an
  // underline.
  const QTextDocument& document = *owned;
  EXPECT_EQ(describe(document),
            "paragraph align=1 left=0 right=0 first=0\n"
            "  'Title' font=Arial pt=12 bold color=#0000ff\n"
            "paragraph align=4 left=0 right=0 first=0\n"
            "  'Middle' font=Times pt=12\n"
            "paragraph align=1 left=0 right=0 first=0\n"
            "  'Said ' font=Times pt=20 italic\n"
            "  'loud' font=Times pt=20 bold italic color=#c80000\n"
            "  ' ' font=Times pt=20 italic\n"
            "  'key' font=Arial pt=20 italic color=#800000\n"
            "  ' ' font=Times pt=20 italic\n"
            "  'link' font=Arial pt=20 italic underline color=#008000\n");
}

TEST(RtfReader, HyperlinkFieldsBecomeLinks) {
  struct Case {
    const char* what;
    std::string rtf;
    std::string link;  // of the fragment "text"
  } cases[] = {
      {"as LibreOffice writes it",
       R"({\rtf1 {\field{\*\fldinst HYPERLINK "http://example.test/" }{\fldrslt {\ul text}}}})",
       "http://example.test/"},
      {"instruction in groups, a mark, a tip",
       R"({\rtf1 {\field{\*\fldinst {\b HYPERLINK }{\\l "top" \\o "Tip"}}{\fldrslt text}}})",
       "#top"},
      {"escaped backslashes and quotes, no \\*",
       R"({\rtf1 {\field{\fldinst HYPERLINK "C:\\\\a \\"b\\"" }{\fldrslt text}}})", R"(C:\a "b")"},
      {"other fields give no link", R"({\rtf1 {\field{\*\fldinst PAGE}{\fldrslt text}}})", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto owned = read(c.rtf);
    EXPECT_EQ(plainText(*owned), "text");
    EXPECT_EQ(utf8(fragmentOf(*owned, "text").charFormat().anchorHref()), c.link)
        << describe(*owned);
  }
}

// The input holds a 5x3 green PNG in hex and a 4x4 white JPEG after \bin with its exact byte
// count, then a metafile and PNG data that does not decode. Only the first two become images, and
// all five letters survive. \picwgoal150 is 10 units at 15 twips per unit, and \picscalex200 and
// \picscaley50 on 4 pixels give 8 by 2, while the stored image keeps its 4x4 pixels.
TEST(RtfReader, PicturesInHexAndBinary) {
  std::string png = encoded(filled(5, 3, Qt::green), "PNG");
  std::string jpeg = encoded(filled(4, 4, Qt::white), "JPEG");
  auto owned = read("{\\rtf1 A{\\pict\\pngblip\\picw5\\pich3\\picwgoal150\\pichgoal90\n" +
                    hex(png) + "}B{\\pict\\jpegblip\\picscalex200\\picscaley50\\picw4\\pich4\\bin" +
                    std::to_string(jpeg.size()) + " " + jpeg +
                    "}C{\\pict\\wmetafile8 0100}D{\\pict\\pngblip 0badc0de}E}");
  const QTextDocument& document = *owned;
  EXPECT_EQ(plainText(document), "ABCDE");
  auto images = imagesOf(document);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_NEAR(images[0].toImageFormat().width(), 10, 0.01);  // 150 twips
  EXPECT_NEAR(images[0].toImageFormat().height(), 6, 0.01);
  EXPECT_EQ(imageAt(document, images[0]).pixelColor(4, 2), QColor(Qt::green));
  EXPECT_NEAR(images[1].toImageFormat().width(), 8, 0.01);  // 4 pixels at 200 %
  EXPECT_NEAR(images[1].toImageFormat().height(), 2, 0.01);
  EXPECT_EQ(imageAt(document, images[1]).size(), QSize(4, 4));
}

// Each case must throw RtfError carrying the given text, and must leave untouched a document that
// already held 'kept'.
TEST(RtfReader, RefusesHostileInputAndLeavesTheDocument) {
  std::string deep = "{\\rtf1 ";
  // The outer \rtf1 group plus kRtfMaxDepth more groups opens one level past the limit, the
  // 100,001 of the case name.
  for (std::size_t i = 0; i < kRtfMaxDepth; ++i) deep += '{';
  // kRtfMaxBytes letters plus the wrapper put the input just over the size limit.
  std::string huge = "{\\rtf1 " + std::string(kRtfMaxBytes, 'a') + "}";
  struct Case {
    const char* what;
    std::string rtf;
    // A substring that e.what() must contain. In the 2 GiB \bin case, the blank ends the word and
    // only 'abc}', 4 bytes, follows.
    std::string message;
  } cases[] = {
      {"not RTF", "hello {\\rtf1 x}", "RTF: not an RTF document"},
      {"'}' before any group", "}{\\rtf1 a}", "not an RTF document"},
      {"100,001 nested groups", deep, "groups nested deeper than 100000 levels"},
      {"\\bin claiming 2 GiB", "{\\rtf1 \\bin2147483648 abc}",
       "claims 2147483648 bytes of data, but only 4 follow"},
      {"negative \\bin", "{\\rtf1 \\bin-5 abc}", "claims -5 bytes"},
      {"a word too long", "{\\rtf1 \\" + std::string(40, 'x') + " a}",
       "control word longer than 32 letters"},
      {"a number too long", "{\\rtf1 \\fs12345678901 a}", "number of more than 10 digits"},
      {"larger than the limit", huge, "more than the 32 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTextDocument document;
    // Content set before the read, so the last check can tell that a failed read left the document
    // as it was.
    document.setPlainText("kept");
    try {
      readRtf(c.rtf, document);
      // Reached only when readRtf returns normally, which counts as a failure for every case here.
      ADD_FAILURE() << "no error";
    } catch (const RtfError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(plainText(document), "kept");
  }
}

// The outer group plus kRtfMaxDepth - 1 groups of \b reach exactly the depth limit, and
// kRtfMaxDepth braces close them all. So the input must be read, and the innermost text must stay
// bold.
TEST(RtfReader, DeepButSaneNestingIsRead) {
  std::string rtf = "{\\rtf1 ";
  for (std::size_t i = 1; i < kRtfMaxDepth; ++i) rtf += "{\\b ";
  rtf += "deep";
  rtf += std::string(kRtfMaxDepth, '}');
  auto owned = read(rtf);
  const QTextDocument& document = *owned;
  EXPECT_EQ(plainText(document), "deep");
  EXPECT_EQ(fragmentOf(document, "deep").charFormat().fontWeight(), QFont::Bold);
}

}  // namespace
}  // namespace vantor::notes::testing
