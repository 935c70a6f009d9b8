// The Qt-free RTF parser under the rich-text reader: what it reports, and its limits at
// their exact edges. These run in the sanitizer build too.

#include <gtest/gtest.h>

#include "rtf/rtf_parser.h"

namespace vantor::notes::testing {
namespace {

std::string utf8(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      char buffer[12];
      std::snprintf(buffer, sizeof buffer, "<%04X>", unsigned(c));
      out += buffer;
    }
  }
  return out;
}

// Writes down every event in a short form.
class Recorder : public RtfSink {
 public:
  void text(std::u16string_view text, const RtfCharFormat& f) override {
    log += "'" + utf8(text) + "'" + std::string(f.fontName) + "/" + std::to_string(f.halfPoints) +
           (f.bold ? "b" : "") + (f.italic ? "i" : "") + (f.underline ? "u" : "") +
           (f.color ? "c" + std::to_string(f.color->red) : "") + " ";
  }
  void picture(const RtfPicture& p, const RtfCharFormat&) override {
    log += std::string("pic:") + (p.kind == RtfPictureKind::Png ? "png" : "jpeg") + ":" +
           std::string(p.data) + ":" + std::to_string(p.widthTwips) + "x" +
           std::to_string(p.heightTwips) + " ";
  }
  void endParagraph(const RtfParagraphFormat& p) override {
    log += "| align" + std::to_string(int(p.align)) + " li" + std::to_string(p.leftIndent) +
           (p.horizontalRule ? " rule" : "") + "\n";
  }
  std::string log;
};

std::string events(const std::string& rtf) {
  Recorder r;
  parseRtf(rtf, r);
  return r.log;
}

TEST(RtfParser, ReportsRunsParagraphsAndPictures) {
  EXPECT_EQ(events("{\\rtf1{\\fonttbl{\\f0\\fcharset238 Gr\\'fbn;}{\\f1 B;}}"
                   "{\\colortbl;\\red200\\green0\\blue0;}"
                   "\\f0\\qc\\li100 a{\\b b}{\\b c}\\cf1 d\\par "
                   "\\pard\\brdrb\\par\\pard\\brdrb x\\par "
                   "{\\pict\\pngblip\\picwgoal30\\pichgoal45 41 4a}"
                   "{\\pict\\jpegblip\\bin2 {}}{\\pict\\pngblip}}"),
            "'a'Gr\xC5\xB1n/24 'bc'Gr\xC5\xB1n/24b 'd'Gr\xC5\xB1n/24c200 | align1 li100\n"
            "| align0 li0 rule\n"
            "'x'Gr\xC5\xB1n/24c200 | align0 li0\n"
            "pic:png:AJ:30x45 pic:jpeg:{}:0x0 | align0 li0\n");
}

TEST(RtfParser, LimitsHoldAtTheirEdges) {
  auto nested = [](std::size_t depth) {
    return "{\\rtf1 " + std::string(depth - 1, '{') + "x" + std::string(depth, '}');
  };
  EXPECT_NO_THROW(events(nested(kRtfMaxDepth)));
  EXPECT_THROW(events(nested(kRtfMaxDepth + 1)), RtfError);

  // A document of exactly the largest size is read; one byte more is refused. The bulk is
  // \bin data in a skipped group, which costs no parsing.
  auto sized = [](std::size_t total) {
    std::string head = "{\\rtf1 {\\*\\blob\\bin", tail = "}}";
    std::size_t data = total - head.size() - tail.size() - 9;  // 8 digits and the space
    return head + std::to_string(data) + " " + std::string(data, 'x') + tail;
  };
  ASSERT_EQ(sized(kRtfMaxBytes).size(), kRtfMaxBytes);
  EXPECT_EQ(events(sized(kRtfMaxBytes)), "| align0 li0\n");
  EXPECT_THROW(events(sized(kRtfMaxBytes + 1)), RtfError);

  // \bin may take the bytes up to the end, and not one more.
  EXPECT_EQ(events("{\\rtf1 {\\pict\\pngblip\\bin1 }}}"), "pic:png:}:0x0 | align0 li0\n");
  EXPECT_THROW(events("{\\rtf1 {\\pict\\pngblip\\bin4 }}}"), RtfError);
  EXPECT_THROW(events("{\\rtf1 {\\pict\\pngblip\\bin4294967295 x}}"), RtfError);
}

}  // namespace
}  // namespace vantor::notes::testing
