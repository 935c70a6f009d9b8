// What our RTF writer makes reads right in another word processor: notes made as the note
// editor makes them (bold, italic, underline, the font dialog's families and sizes, the
// colour dialog's colours, left, centred and right paragraphs, Western European, Cyrillic,
// Greek, CJK and symbol text, a long note of many paragraphs) are written as RTF, and
// LibreOffice headless converts them all in one call to flat ODT. Its paragraphs, their
// alignment, their text and each character's bold, italic, underline, colour and size must
// be ours. The same notes stored in a notes table and written out by
// `vantor-notes export --files` read the same way.

#include <gtest/gtest.h>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QXmlStreamReader>
#include <map>
#include <vector>

#include "rich/rtf_writer.h"
#include "rtf_test_util.h"
#include "support/test_support.h"

namespace vantor::notes::testing {
namespace {

// One character's looks, as both sides describe them.
struct Looks {
  bool bold = false, italic = false, underline = false;
  QString color;  // #rrggbb; empty: automatic
  // Size in points. describe prints it doubled and rounded, so a half point such as 10.5 compares
  // as the integer 21.
  double points = 0;
  // The defaulted comparison covers every field, and describe uses it to print a tag only where a
  // character's looks change.
  bool operator==(const Looks&) const = default;
};

// One paragraph as either side reads it. looks has one entry per UTF-16 unit of text, which
// describe relies on when it indexes looks by the text's position.
struct Paragraph {
  QString align;  // left, center, right, justify
  QString text;
  std::vector<Looks> looks;  // one per character of text
};

// Prints one line per paragraph: its alignment in brackets, then its text, with a <flags colour
// size> tag before the first character and wherever the looks differ from the previous
// character's. For example, bold 'ab' at 10 pt with no colour gives '<b  20>ab'. Comparing these
// strings makes a failure print both sides readably.
std::string describe(const std::vector<Paragraph>& paragraphs) {
  std::string out;
  for (const Paragraph& p : paragraphs) {
    QString line = "[" + p.align + "] ";
    for (qsizetype i = 0; i < p.text.size(); ++i) {
      const Looks& l = p.looks[std::size_t(i)];
      if (i == 0 || !(l == p.looks[std::size_t(i - 1)]))
        line += QString("<%1%2%3 %4 %5>")
                    .arg(l.bold ? "b" : "", l.italic ? "i" : "", l.underline ? "u" : "", l.color)
                    .arg(qRound(l.points * 2));
      line += p.text[i];
    }
    out += line.toStdString() + "\n";
  }
  return out;
}

// --- the notes, as the editor makes them -------------------------------------------------

struct Run {
  QString text;
  const char* family = nullptr;  // nullptr: the editor's default font
  double points = 0;             // 0: the default size
  bool bold = false, italic = false, underline = false;
  QColor color = {};
};

// The first paragraph takes over the document's existing empty block, so no empty leading
// paragraph appears, and later ones insert a new block. Italic and underline are always set and
// bold only when wanted. Family, size and colour are set only when given, so unset ones fall back
// to the document's defaults.
void addParagraph(QTextCursor& c, bool first, Qt::Alignment align, const std::vector<Run>& runs) {
  QTextBlockFormat block;
  block.setAlignment(align);
  if (first)
    c.setBlockFormat(block);
  else
    c.insertBlock(block);
  for (const Run& r : runs) {
    QTextCharFormat f;
    if (r.family) f.setFontFamilies({QString::fromUtf8(r.family)});
    if (r.points > 0) f.setFontPointSize(r.points);
    if (r.bold) f.setFontWeight(QFont::Bold);
    f.setFontItalic(r.italic);
    f.setFontUnderline(r.underline);
    // An invalid colour sets no foreground, so the text keeps the automatic colour.
    if (r.color.isValid()) f.setForeground(r.color);
    c.insertText(r.text, f);
  }
}

// A named note given as paragraphs, each one an alignment and its runs. The name also names the
// note's RTF and flat ODT files.
struct Note {
  const char* name;
  std::vector<std::pair<Qt::Alignment, std::vector<Run>>> paragraphs;
};

std::vector<Note> notes() {
  std::vector<Note> all = {
      {"formats",
       {{Qt::AlignLeft,
         {{"Plain "},
          {"bold", nullptr, 0, true},
          {" "},
          {"italic", nullptr, 0, false, true},
          {" "},
          {"underlined", nullptr, 0, false, false, true},
          {" and "},
          {"all three", nullptr, 0, true, true, true}}},
        {Qt::AlignHCenter,
         {{"Centred red 14", "Liberation Sans", 14, false, false, false, QColor(255, 0, 0)}}},
        {Qt::AlignRight,
         {{"Right ", "Liberation Serif", 8},
          {"navy 20", "Liberation Serif", 20, true, false, false, QColor(0, 0, 128)},
          {" green 10.5", "DejaVu Sans", 10.5, false, true, false, QColor(0, 128, 0)}}},
        {Qt::AlignLeft, {{"Back to the left, size 9", "Arial", 9}}}}},
      {"scripts",
       {{Qt::AlignLeft,
         {{QString::fromUtf8("Western: caf\u00e9 na\u00efve \u00c5ngstr\u00f6m "
                             "\u00df \u20ac 5 \u00bd \u00ab\u00bb")}}},
        {Qt::AlignLeft,
         {{QString::fromUtf8("Cyrillic: \u041f\u0440\u0438\u0432\u0435\u0442, "
                             "\u043c\u0438\u0440 \u0401\u0451"),
           "DejaVu Sans", 12, true}}},
        {Qt::AlignHCenter,
         {{QString::fromUtf8("Greek: \u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac "
                             "\u03b1\u03b2\u03b3 \u03a9"),
           nullptr, 0, false, true}}},
        {Qt::AlignLeft,
         {{QString::fromUtf8("CJK: \u4e2d\u6587 \u65e5\u672c\u8a9e "
                             "\u3072\u3089\u304c\u306a \ud55c\uad6d\uc5b4")}}},
        {Qt::AlignRight,
         {{QString::fromUtf8("Symbols: \u2192 \u2264 \u221e \u2605 \u2713 \u2022 \u00a9 "
                             "\u03c0 \u2211 \U0001F600"),
           nullptr, 0, false, false, true}}},
        {Qt::AlignLeft, {{"abc in a font named Symbol", "Symbol", 12}}},
        {Qt::AlignLeft, {{"Braces {x} and back\\slash", nullptr, 0, true}}}}},
  };
  Note longNote{"long", {}};
  // Generates 120 paragraphs. i % 3 is tested first, so i = 15 is centred, i = 4 is left, bold and
  // purple, and i = 14 is left, bold and italic.
  for (int i = 1; i <= 120; ++i) {
    const Qt::Alignment a = i % 3 == 0   ? Qt::AlignHCenter
                            : i % 5 == 0 ? Qt::AlignRight
                                         : Qt::AlignLeft;
    longNote.paragraphs.push_back({a,
                                   {{QString("Paragraph %1 of the long note, ").arg(i)},
                                    {QString("word %1").arg(i), nullptr, 0, i % 2 == 0, i % 7 == 0,
                                     false, i % 4 == 0 ? QColor(128, 0, 128) : QColor()}}});
  }
  all.push_back(longNote);
  return all;
}

void fill(QTextDocument& document, const Note& note) {
  QTextCursor c(&document);
  bool first = true;
  for (const auto& [align, runs] : note.paragraphs) {
    addParagraph(c, first, align, runs);
    first = false;
  }
}

// Only the horizontal bits count. The checks run centre, right, justify, so anything else,
// including no flag at all, is left.
QString alignName(Qt::Alignment a) {
  a &= Qt::AlignHorizontal_Mask;
  if (a & Qt::AlignHCenter) return "center";
  if (a & Qt::AlignRight) return "right";
  if (a & Qt::AlignJustify) return "justify";
  return "left";
}

// What we meant: the document's paragraphs with each character's looks; the editor's
// defaults where a fragment gives none.
std::vector<Paragraph> meant(const QTextDocument& document) {
  std::vector<Paragraph> out;
  // The fallback size for fragments that have none of their own. The test sets it to 10 pt.
  const double defaultPoints = document.defaultFont().pointSizeF();
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
    Paragraph p;
    p.align = alignName(b.blockFormat().alignment());
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      QTextCharFormat f = it.fragment().charFormat();
      Looks l;
      // DemiBold and heavier count as bold, a threshold that FlatOdt mirrors with 600.
      l.bold = f.fontWeight() >= QFont::DemiBold;
      l.italic = f.fontItalic();
      l.underline = f.fontUnderline();
      // A colour is recorded only when the fragment sets one, so automatic text stays empty, just
      // as FlatOdt reports it.
      if (f.hasProperty(QTextFormat::ForegroundBrush)) l.color = f.foreground().color().name();
      l.points = f.fontPointSize() > 0 ? f.fontPointSize() : defaultPoints;
      // One Looks per QChar, so a character outside the BMP, such as the emoji, takes two entries,
      // as it does in FlatOdt::add.
      for (QChar ch : it.fragment().text()) {
        p.text += ch;
        p.looks.push_back(l);
      }
    }
    out.push_back(p);
  }
  return out;
}

// --- LibreOffice's flat ODT ---------------------------------------------------------------

struct Style {
  // The style's parent as a "family/name" key, and all its text and paragraph properties merged
  // into one map keyed by qualified attribute name.
  QString parent;
  std::map<QString, QString> props;
};

// Reads a flat ODT file into the same Paragraph form used for the expected side. The XML pass
// records the styles and, for each body paragraph, its text plus a copy of the open span-style
// stack for every character. A second pass resolves each character's looks through its span chain
// and then the paragraph style. A file that cannot be opened yields no paragraphs and no error.
class FlatOdt {
 public:
  explicit FlatOdt(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    QXmlStreamReader x(&file);
    QString currentStyle;  // "family/name" of the style being read
    std::vector<QString> spans;
    bool inBody = false;
    // Counts nested text:p and text:h elements, so only the outermost one starts a paragraph and
    // inner end tags cannot close it early.
    int depthInParagraph = 0;
    while (!x.atEnd()) {
      x.readNext();
      const QString name = x.qualifiedName().toString();
      if (x.isStartElement()) {
        auto a = x.attributes();
        if (name == "style:default-style") {
          // A default style is keyed by its family alone, 'paragraph/' for instance, which prop
          // consults last.
          currentStyle = a.value("style:family").toString() + "/";
          styles_[currentStyle] = {};
        } else if (name == "style:style") {
          const QString family = a.value("style:family").toString();
          currentStyle = family + "/" + a.value("style:name").toString();
          const QString parent = a.value("style:parent-style-name").toString();
          // With no parent attribute the key ends in '/', which prop reads as the end of the
          // chain.
          styles_[currentStyle].parent = family + "/" + parent;
        } else if (name == "style:text-properties" || name == "style:paragraph-properties") {
          // Properties from both kinds of element go into one map, so a later attribute of the
          // same name replaces an earlier one.
          for (const auto& attr : a)
            styles_[currentStyle].props[attr.qualifiedName().toString()] = attr.value().toString();
        } else if (name == "office:text") {
          // Only elements after office:text count as paragraphs, which keeps style-sheet content
          // out of the text.
          inBody = true;
        } else if (inBody && (name == "text:p" || name == "text:h")) {
          if (depthInParagraph++ == 0) {
            paragraphs_.push_back({});
            paragraphStyle_.push_back("paragraph/" + a.value("text:style-name").toString());
            spans.clear();
          }
        } else if (depthInParagraph > 0) {
          if (name == "text:span") spans.push_back("text/" + a.value("text:style-name").toString());
          // text:s stands for text:c blanks, or one blank when the count is missing or zero.
          if (name == "text:s") add(QString(qMax(1, a.value("text:c").toInt()), ' '), spans);
          if (name == "text:tab") add("\t", spans);
          // A line break becomes U+2028, the character QTextDocument uses for a line break inside
          // a block.
          if (name == "text:line-break") add(QString(QChar(0x2028)), spans);
          // Frames are skipped whole, so nothing inside them adds text to the paragraph.
          if (name == "draw:frame") x.skipCurrentElement();
        }
      } else if (x.isEndElement()) {
        if (depthInParagraph > 0 && (name == "text:p" || name == "text:h")) --depthInParagraph;
        // Closing a span drops the innermost style key, so text after it takes the outer spans'
        // looks.
        if (depthInParagraph > 0 && name == "text:span" && !spans.empty()) spans.pop_back();
      } else if (x.isCharacters() && depthInParagraph > 0) {
        add(x.text().toString(), spans);
      }
    }
    // A malformed file is reported through error(), which the test requires to be empty.
    if (x.hasError()) error_ = x.errorString().toStdString();
    for (std::size_t i = 0; i < paragraphs_.size(); ++i) {
      Paragraph& p = paragraphs_[i];
      // ODF writes start and end as well as left and right. 'end' maps to right, and anything
      // unrecognised, start included, maps to left.
      QString align = prop({paragraphStyle_[i]}, "fo:text-align");
      p.align = align == "center"                    ? "center"
                : align == "end" || align == "right" ? "right"
                : align == "justify"                 ? "justify"
                                                     : "left";
      for (const auto& stack : charStyles_[i]) {
        // Innermost span first, then the outer spans, then the paragraph style, so the nearest
        // definition of each property wins.
        std::vector<QString> chain(stack.rbegin(), stack.rend());
        chain.push_back(paragraphStyle_[i]);
        Looks l;
        const QString weight = prop(chain, "fo:font-weight");
        l.bold = weight == "bold" || weight.toInt() >= 600;
        l.italic = prop(chain, "fo:font-style") == "italic";
        const QString underline = prop(chain, "style:text-underline-style");
        l.underline = !underline.isEmpty() && underline != "none";
        l.color = prop(chain, "fo:color");
        // Black that the file marks as the window's font colour counts as automatic, so it equals
        // meant()'s empty colour.
        if (l.color == "#000000" && prop(chain, "style:use-window-font-color") == "true")
          l.color.clear();
        // '12pt' becomes 12, and a size missing everywhere gives 0.
        l.points = prop(chain, "fo:font-size").remove("pt").toDouble();
        p.looks.push_back(l);
      }
    }
  }

  const std::vector<Paragraph>& paragraphs() const { return paragraphs_; }
  const std::string& error() const { return error_; }

 private:
  // Appends text to the current paragraph and one copy of the span stack per UTF-16 unit. The
  // resize first gives every paragraph that had no text yet its own list, so back() is the current
  // paragraph's. The element handlers reach this only inside a paragraph, where paragraphs_ is not
  // empty.
  void add(const QString& text, const std::vector<QString>& spans) {
    paragraphs_.back().text += text;
    charStyles_.resize(paragraphs_.size());
    for (qsizetype i = 0; i < text.size(); ++i) charStyles_.back().push_back(spans);
  }

  // A property from the first style of the chain that has it, each style before its
  // parents; the family's default style last.
  QString prop(const std::vector<QString>& chain, const QString& key) const {
    for (const QString& start : chain) {
      QString name = start;
      // At most 20 steps from each chain start, so a cycle of parents cannot loop forever, and an
      // unknown name ends the walk.
      for (int guard = 0; guard < 20 && styles_.count(name); ++guard) {
        const Style& s = styles_.at(name);
        if (auto it = s.props.find(key); it != s.props.end()) return it->second;
        if (s.parent.endsWith('/')) break;
        name = s.parent;
      }
    }
    if (auto d = styles_.find("paragraph/"); d != styles_.end())
      if (auto it = d->second.props.find(key); it != d->second.props.end()) return it->second;
    return {};
  }

  std::map<QString, Style> styles_;
  std::vector<Paragraph> paragraphs_;
  // The "paragraph/name" key of each paragraph's style, in step with paragraphs_.
  std::vector<QString> paragraphStyle_;
  // For each paragraph and each UTF-16 unit, the span style keys open around it, outermost first.
  std::vector<std::vector<std::vector<QString>>> charStyles_;
  std::string error_;
};

// Writes each note's RTF both directly and through the notes tool's add and export, converts every
// file with one soffice run, and compares each resulting flat ODT with what the QTextDocument
// held.
TEST(RtfRoundTrip, LibreOfficeReadsWhatWeMeant) {
  test::TempDir dir;
  const std::vector<Note> all = notes();
  std::vector<std::vector<Paragraph>> expected;
  for (const Note& note : all) {
    QTextDocument document;
    // Sets the 10 pt that meant() reports for text with no size of its own.
    document.setDefaultFont(QFont("Liberation Sans", 10));
    fill(document, note);
    expected.push_back(meant(document));
    const std::string file = dir.file(std::string(note.name) + ".rtf");
    test::writeFile(file, writeRtf(document));
    // Stored as an RTF note, as the editor stores it.
    test::CommandResult added = test::runCommand(
        test::shellQuote(VANTOR_NOTES_TOOL) + " add " + test::shellQuote(dir.file("notes.dbf")) +
        " Trip " + note.name + " desc " + test::shellQuote(file));
    ASSERT_EQ(added.exitCode, 0) << added.output;
  }
  test::CommandResult exported = test::runCommand(
      test::shellQuote(VANTOR_NOTES_TOOL) + " export " + test::shellQuote(dir.file("notes.dbf")) +
      " --files " + test::shellQuote(dir.file("exported")));
  ASSERT_EQ(exported.exitCode, 0) << exported.output;
  // One soffice call for every note, with a profile of its own and no network.
  std::string command =
      "cd " + test::shellQuote(dir.path()) + " && HOME=" + test::shellQuote(dir.path()) + " bash " +
      test::shellQuote(std::string(VANTOR_SOURCE_DIR) + "/scripts/in-private-net.sh") +
      " soffice -env:UserInstallation=file://" + dir.path() +
      "/profile --headless --convert-to fodt *.rtf exported/*.rtf";
  test::CommandResult result = test::runCommand(command);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Each note is checked twice: once as written directly, and once as exported under its 'Trip -
    // ' name, which comes from the title given to add.
    for (std::string name : {std::string(all[i].name), "Trip - " + std::string(all[i].name)}) {
      SCOPED_TRACE(name);
      FlatOdt odt(QString::fromStdString(dir.file(name + ".fodt")));
      ASSERT_EQ(odt.error(), "");
      // Catches a file that could not be opened, since FlatOdt then reports no error but also no
      // paragraphs.
      ASSERT_FALSE(odt.paragraphs().empty());
      EXPECT_EQ(describe(odt.paragraphs()), describe(expected[i]));
    }
  }
}

}  // namespace
}  // namespace vantor::notes::testing
