#include "notes/notes_search.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "notes/notes_text.h"
#include "platform/ascii_case.h"
#include "rtf/rtf_codepage.h"
#include "rtf/rtf_parser.h"

namespace vantor::notes {
namespace {

using NoteKey = std::pair<std::string, std::string>;  // category, title; lower-cased A to Z

struct NoteKeyHash {
  std::size_t operator()(const NoteKey& k) const {
    const std::size_t h = std::hash<std::string>{}(k.first);
    return h ^ (std::hash<std::string>{}(k.second) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
  }
};

struct FoundNote {
  std::uint32_t recNo;
  std::string lowerDesc;
};

// Only looked up, never walked: a hash table spares the string comparisons of a tree.
using FirstNotes = std::unordered_map<NoteKey, FoundNote, NoteKeyHash>;

// The first note of each category and title, as LocateNote would find it.
FirstNotes firstNotes(TTzDbf& dbf) {
  FirstNotes first;
  for (dbf.Open(); !dbf.Eof(); dbf.Next()) {
    NoteKey key{platform::lowerAscii(trimRight(dbf.FieldText("cat"))),
                platform::lowerAscii(trimRight(dbf.FieldText("tit")))};
    if (first.contains(key)) continue;
    first.emplace(std::move(key),
                  FoundNote{dbf.RecNo(), platform::lowerAscii(trimRight(dbf.FieldText("desc")))});
  }
  return first;
}

class ShownText : public RtfSink {
 public:
  void text(std::u16string_view text, const RtfCharFormat&) override {
    // Room for the longest outcome (a line break is two bytes), written through a pointer and
    // cut to what was written.
    const std::size_t start = out.size();
    out.resize(start + 2 * text.size());
    char* to = out.data() + start;
    for (char16_t c : text) {
      if (c < 0x80) {
        *to++ = static_cast<char>(c);
      } else if (c == u'\u2028') {
        *to++ = '\r';
        *to++ = '\n';
      } else {
        auto byte = ansiByteOf(c);
        *to++ = byte ? static_cast<char>(*byte) : '\0';
      }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
  }
  void picture(const RtfPicture&, const RtfCharFormat&) override {}
  void endParagraph(const RtfParagraphFormat&) override { out += "\r\n"; }
  std::string out;
};

// Whether the searched content, lower-cased A to Z, holds `key`. Of plain content, a key
// without line breaks lies within one line, and lines are the same in the content and its
// content text, so only a key with a line break needs the content text itself.
bool contentHolds(const std::string& content, std::string_view key, std::string& buffer) {
  if (isRtfContent(content)) {
    buffer = searchedContent(content);
  } else if (key.find_first_of("\r\n") != std::string_view::npos) {
    buffer = contentText(content);
  } else {
    buffer.assign(content, 0, content.find('\0'));
  }
  platform::lowerAsciiInPlace(buffer.data(), buffer.size());
  return buffer.find(key) != std::string::npos;
}

struct Candidate {
  TreeNode node;
  std::uint32_t recNo;  // 0: the node has no note, only its title counts
  bool matched;         // by title or description
};

}  // namespace

std::string searchKey(std::string_view typed) { return platform::lowerAscii(typed); }

std::string searchedContent(const std::string& content) {
  if (isRtfContent(content)) {
    ShownText shown;
    try {
      parseRtf(content, shown);
      return shown.out;
    } catch (const RtfError&) {
      // Not RTF after all: searched as the plain text it is shown as.
    }
  }
  return contentText(content);
}

std::optional<TreeNode> findNote(TTzDbf& dbf, const NotesTree& tree, std::string_view key,
                                 std::optional<TreeNode> after) {
  std::optional<TreeNode> node = after ? nextNode(tree, *after) : firstNode(tree);
  if (!node || key.empty()) return std::nullopt;
  const FirstNotes first = firstNotes(dbf);

  // Title nodes in display order up to the first that matches by its title or description:
  // only the contents of the notes before it can change the answer.
  std::vector<Candidate> candidates;
  std::set<std::uint32_t> contentsNeeded;
  for (; node; node = nextNode(tree, *node)) {
    if (!node->title) continue;
    const std::string& title = tree[node->category].titles[*node->title];
    const std::string lowerTitle = platform::lowerAscii(title);
    auto note = first.find(NoteKey{platform::lowerAscii(tree[node->category].text), lowerTitle});
    const std::uint32_t recNo = note == first.end() ? 0 : note->second.recNo;
    const bool matched = lowerTitle.find(key) != std::string::npos ||
                         (recNo && note->second.lowerDesc.find(key) != std::string::npos);
    candidates.push_back({*node, recNo, matched});
    if (matched) break;
    if (recNo) contentsNeeded.insert(recNo);
  }

  // The contents, each read once, in one pass in table order up to the last one needed, so
  // the table and the memo file are read front to back.
  std::set<std::uint32_t> contentFound;
  std::string buffer;
  if (!contentsNeeded.empty()) {
    const std::uint32_t last = *contentsNeeded.rbegin();
    for (dbf.Go(*contentsNeeded.begin()); !dbf.Eof() && dbf.RecNo() <= last; dbf.Next()) {
      if (contentsNeeded.contains(dbf.RecNo()) &&
          contentHolds(dbf.ReadBlob("content"), key, buffer))
        contentFound.insert(dbf.RecNo());
    }
  }
  dbf.Close();

  for (const Candidate& c : candidates)
    if (c.matched || contentFound.contains(c.recNo)) return c.node;
  return std::nullopt;
}

}  // namespace vantor::notes
