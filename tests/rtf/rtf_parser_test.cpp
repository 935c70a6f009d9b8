// The Qt-free RTF parser under the rich-text reader: what it reports, and its limits at
// their exact edges. These run in the sanitizer build too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The text only, as UTF-8, one line per paragraph.
class TextOnly : public RtfSink {
 public:
  void text(std::u16string_view text, const RtfCharFormat&) override {
    for (char16_t c : text) {
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
  }
  void picture(const RtfPicture&, const RtfCharFormat&) override {}
  void endParagraph(const RtfParagraphFormat&) override { out += "\n"; }
  std::string out;
};

std::string textOf(const std::string& rtf) {
  TextOnly sink;
  parseRtf(rtf, sink);
  return sink.out;
}

struct TextCase {
  const char* name;
  std::string rtf;
  std::string text;
};

void expectTexts(const std::vector<TextCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      EXPECT_EQ(textOf(c.rtf), c.text);
    } catch (const RtfError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// What other writers' documents hold, as LibreOffice reads the same minimal documents
// (soffice --convert-to txt), except where noted.
// Text bytes written as they are (not as \\'hh) in a single-byte code page: a tab stays,
// other control bytes are dropped, the rest are the page's characters; and a raw byte after
// a lone lead byte of a double-byte page ends the wait for its second byte.
TEST(RtfParserText, RawBytesOfSingleBytePages) {
  expectTexts({
      {"Cyrillic with a tab and a control byte",
       "{\\rtf1\\ansi\\ansicpg1251 a\tb\x01"
       "c \xCC\xE8\\par}",
       "a\tbc \xD0\x9C\xD0\xB8\n"},
      {"Western, long enough to pass eight bytes at a time",
       "{\\rtf1\\ansi caf\xE9 caf\xE9 caf\xE9 caf\xE9\\par}",
       "caf\xC3\xA9 caf\xC3\xA9 caf\xC3\xA9 caf\xC3\xA9\n"},
      {"a lead byte, then raw text in a Western font",
       "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 MS Gothic;}}"
       "{\\f1 \\'82}\\f0 A\\par}",
       "A\n"},
  });
}

TEST(RtfParserText, DoubleByteCodePages) {
  expectTexts({
      {"Japanese, and a half-width katakana byte",
       "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 "
       "\\'82\\'a0\\'82\\'a2 \\'b1\\par}",
       "\xE3\x81\x82\xE3\x81\x84 \xEF\xBD\xB1\n"},
      {"Simplified Chinese", "{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3\\'ba\\'c3\\par}",
       "\xE4\xBD\xA0\xE5\xA5\xBD\n"},
      {"Korean", "{\\rtf1\\ansi\\ansicpg949 \\'b0\\'a1\\par}", "\xEA\xB0\x80\n"},
      {"Traditional Chinese", "{\\rtf1\\ansi\\ansicpg950 \\'a4\\'40\\par}", "\xE4\xB8\x80\n"},
      {"a Japanese font in a Western document",
       "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 MS Gothic;}}"
       "\\f0 a {\\f1 \\'82\\'a0} b\\par}",
       "a \xE3\x81\x82 b\n"},
      {"Mac Japanese",
       "{\\rtf1\\mac\\ansicpg10001{\\fonttbl{\\f0\\fcharset128 Osaka;}}\\f0 "
       "\\'82\\'a0\\par}",
       "\xE3\x81\x82\n"},
      {"a lead byte whose group ends has no character", "{\\rtf1\\ansicpg932 {\\'82}\\'41\\par}",
       "A\n"},
  });
}

// LibreOffice keeps symbol fonts' characters in the private-use area; the notes show what
// the font draws.
TEST(RtfParserText, SymbolFontsAsUnicode) {
  expectTexts({
      {"Symbol bytes",
       "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f0 x {\\f1 a\\'b7}\\par}",
       "x \xCE\xB1\xE2\x80\xA2\n"},
      {"Symbol in the private-use area",
       "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}{\\f1\\u61623?}\\par}", "\xE2\x80\xA2\n"},
      {"Wingdings tick", "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Wingdings;}}done {\\f1 \\'fc}\\par}",
       "done \xE2\x9C\x93\n"},
  });
}

TEST(RtfParserText, BracesThatDoNotBalance) {
  expectTexts({
      {"a stray '}' after the end", "{\\rtf1\\ansi one\\par}}", "one\n"},
      {"bytes after the end", std::string("{\\rtf1\\ansi one\\par}") + '\0' + "garbage", "one\n"},
      {"the last brace missing", "{\\rtf1\\ansi one {\\b two\\par}", "one two\n"},
      {"2,714 groups deep",
       "{\\rtf1 " + std::string(2714, '{') + "deep" + std::string(2714, '}') + "\\par}", "deep\n"},
  });
  EXPECT_THROW(textOf("plain text {\\rtf1 x}"), RtfError);
}

TEST(RtfParserText, FootnotesUnicodeAlternativesAndFallbacks) {
  expectTexts({
      {"footnote marks",
       "{\\rtf1 America{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} A note.} is "
       "big.{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Two.}\\par}",
       "America1 is big.2\n"},
      // LibreOffice shows both the ANSI text and the Unicode one ("G\xCE\x93").
      {"\\upr with its \\ud", "{\\rtf1 {\\upr{G}{\\*\\ud{\\u915 G}}} x\\par}", "\xCE\x93 x\n"},
      {"\\nonesttables fallback",
       "{\\rtf1 a{\\*\\nonesttables fallback}b {\\nonesttables x}c\\par}", "ab c\n"},
  });
}

TEST(RtfParserText, StarBeforeKnownAndUnknownWords) {
  expectTexts({
      {"before an unknown word: the rest of the group goes",
       "{\\rtf1 one {two \\*\\foo three} four\\par}", "one two  four\n"},
      {"before a character style: the link text stays",
       "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://a/\"}{\\fldrslt \\*\\cs15 link text}} "
       "end\\par}",
       "link text end\n"},
      {"a style group", "{\\rtf1 {\\*\\cs15 \\b styled} plain\\par}", "styled plain\n"},
  });
}

TEST(RtfParserText, CharsetsOfFontsAndDocuments) {
  expectTexts({
      {"Mac Roman font", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset77 Geneva;}}\\f0 caf\\'8e\\par}",
       "caf\xC3\xA9\n"},
      // LibreOffice reads charset 256 as Western ("caf\xC5\xBD").
      {"Mac Roman as 256", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset256 Monaco;}}\\f0 caf\\'8e\\par}",
       "caf\xC3\xA9\n"},
      {"a Western font in a Cyrillic document",
       "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial;}}"
       "\\f0 caf\\'e9 {\\f1 \\'e9}\\par}",
       "caf\xC3\xA9 \xD0\xB9\n"},
  });
}

TEST(RtfParserText, Word95NumberingWithoutStoredLabels) {
  expectTexts({
      {"bullets from \\pntxtb in the Symbol font",
       "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f0\\pard"
       "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}first\\par"
       "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}second\\par}",
       "\xE2\x80\xA2\tfirst\n\xE2\x80\xA2\tsecond\n"},
      {"numbers that go on, then stop",
       "{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}one\\par"
       "{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}two\\par\\pard after\\par"
       "{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart4{\\pntxtb (}{\\pntxta )}}again\\par}",
       "1.\tone\n2.\ttwo\nafter\n(IV)\tagain\n"},
      {"a stored label is not repeated",
       "{\\rtf1\\pard{\\pntext 7.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}seven\\par}",
       "7.\tseven\n"},
  });
}

}  // namespace
}  // namespace vantor::notes::testing
