/*
 * Reads RTF with two parseRtf passes over the same text. The first goes into NullSink, which keeps
 * nothing, so a malformed document throws before the target is touched. The second goes into
 * DocumentBuilder, which turns each text run, picture and paragraph end into cursor insertions.
 * charFormat and blockFormat translate the parser's formats into Qt formats, converting twips to
 * pixels.
 */
#include "rich/rtf_reader.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include "rtf/rtf_parser.h"

namespace vantor::notes {
namespace {

// One twip is 1/20 point; the document's lengths are pixels at 96 per inch.
constexpr double kPixelsPerTwip = 96.0 / 1440.0;

// Checks the whole document before the real document is touched.
class NullSink : public RtfSink {
  void text(std::u16string_view, const RtfCharFormat&) override {}
  void picture(const RtfPicture&, const RtfCharFormat&) override {}
  void endParagraph(const RtfParagraphFormat&) override {}
};

QColor qColor(const RtfColor& c) { return QColor(c.red, c.green, c.blue); }

// Every attribute is set explicitly, normal weight and no italics included, so each run's format
// stands on its own instead of inheriting from the text before it. Sizes are halved: 24
// half-points gives 12 pt.
QTextCharFormat charFormat(const RtfCharFormat& f) {
  QTextCharFormat format;
  if (!f.fontName.empty())
    format.setFontFamilies({QString::fromUtf8(f.fontName.data(), qsizetype(f.fontName.size()))});
  format.setFontPointSize(f.halfPoints / 2.0);
  format.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(f.italic);
  format.setFontUnderline(f.underline);
  format.setFontStrikeOut(f.strike);
  if (f.vertical == RtfVertical::Super)
    format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  if (f.vertical == RtfVertical::Sub) format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  if (f.color) format.setForeground(qColor(*f.color));
  if (f.highlight) format.setBackground(qColor(*f.highlight));
  if (!f.link.empty()) {
    format.setAnchor(true);
    format.setAnchorHref(QString::fromUtf8(f.link.data(), qsizetype(f.link.size())));
  }
  return format;
}

// Indents and spacing arrive in twips and become pixels at 1/15 each: a left indent of 720 twips
// gives 48 px.
QTextBlockFormat blockFormat(const RtfParagraphFormat& p) {
  QTextBlockFormat format;
  switch (p.align) {
    case RtfAlign::Left:
      format.setAlignment(Qt::AlignLeft);
      break;
    case RtfAlign::Center:
      format.setAlignment(Qt::AlignHCenter);
      break;
    case RtfAlign::Right:
      format.setAlignment(Qt::AlignRight);
      break;
    case RtfAlign::Justify:
      format.setAlignment(Qt::AlignJustify);
      break;
  }
  format.setLeftMargin(p.leftIndent * kPixelsPerTwip);
  format.setRightMargin(p.rightIndent * kPixelsPerTwip);
  format.setTextIndent(p.firstIndent * kPixelsPerTwip);
  format.setTopMargin(p.spaceBefore * kPixelsPerTwip);
  format.setBottomMargin(p.spaceAfter * kPixelsPerTwip);
  // A rule is stored as a full-width trailing ruler on the block, the property that
  // plainTextExport and the RTF writer look for.
  if (p.horizontalRule)
    format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                       QTextLength(QTextLength::PercentageLength, 100));
  return format;
}

class DocumentBuilder : public RtfSink {
 public:
  // The cursor starts at the document's beginning. readRtf clears the document first, so that
  // position is inside its single empty block.
  explicit DocumentBuilder(QTextDocument& document) : document_(document), cursor_(&document) {}

  void text(std::u16string_view text, const RtfCharFormat& format) override {
    startBlock();
    cursor_.insertText(QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size())),
                       charFormat(format));
  }

  void picture(const RtfPicture& picture, const RtfCharFormat& format) override {
    QImage image;
    const char* kind = picture.kind == RtfPictureKind::Png ? "PNG" : "JPEG";
    // A picture that does not decode is left out; the text around it still counts.
    if (!image.loadFromData(reinterpret_cast<const uchar*>(picture.data.data()),
                            int(picture.data.size()), kind))
      return;
    startBlock();
    // Each picture gets its own resource name, numbered from 1 per builder (rtf-picture:1,
    // rtf-picture:2, and so on). The image format refers to the image by that name.
    QUrl name(QStringLiteral("rtf-picture:%1").arg(++pictures_));
    document_.addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat imageFormat;
    imageFormat.merge(charFormat(format));
    imageFormat.setName(name.toString());
    // A size given in the document wins, converted to pixels (2880 twips gives 192 px). Otherwise
    // the decoded image's own pixel size is used.
    imageFormat.setWidth(picture.widthTwips > 0 ? picture.widthTwips * kPixelsPerTwip
                                                : image.width());
    imageFormat.setHeight(picture.heightTwips > 0 ? picture.heightTwips * kPixelsPerTwip
                                                  : image.height());
    cursor_.insertImage(imageFormat);
  }

  // The format goes to the block that holds the paragraph's content. An empty paragraph still
  // calls startBlock, so it becomes an empty block of its own.
  void endParagraph(const RtfParagraphFormat& format) override {
    startBlock();
    cursor_.setBlockFormat(blockFormat(format));
    blockOpen_ = false;
  }

 private:
  // Paragraphs after the first start when their first content or end arrives, so the
  // document gets no empty block at its end.
  void startBlock() {
    // Take two paragraphs "A" and "B". A's text fills the first block and sets started_, and A's
    // end closes it. B's text then inserts a second block, and nothing follows B's end.
    if (blockOpen_) return;
    if (started_) cursor_.insertBlock();
    started_ = true;
    blockOpen_ = true;
  }

  QTextDocument& document_;
  QTextCursor cursor_;
  bool started_ = false, blockOpen_ = false;
  int pictures_ = 0;
};

}  // namespace

void readRtf(std::string_view rtf, QTextDocument& document) {
  // This pass only decides whether parsing throws; an RtfError leaves readRtf here, before
  // clear().
  NullSink check;
  parseRtf(rtf, check);
  bool undo = document.isUndoRedoEnabled();
  // Clearing and rebuilding are kept out of the undo history, and the earlier setting is restored
  // after the build.
  document.setUndoRedoEnabled(false);
  document.clear();
  DocumentBuilder builder(document);
  parseRtf(rtf, builder);
  document.setUndoRedoEnabled(undo);
}

}  // namespace vantor::notes
