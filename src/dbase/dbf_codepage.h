#pragma once
// OEM conversion of the table's text (records and text memos). The table stores the OEM
// code page, the program works in the ANSI code page; both are build settings.
//
// The conversion is a byte-for-byte table built once from the two code pages: every
// character both pages hold maps to itself, and the few left over on each side (such as the
// euro sign, which code page 850 lacks, and the box-drawing characters, which Windows-1252
// lacks) are paired in code order. So it never fails and every byte survives a round trip:
// a note is never refused or altered for holding a character the OEM page cannot show, and
// a record written by another program always reads.

#include <cstddef>
#include <string>
#include <string_view>

namespace vantor::notes {

void ansiToOemInPlace(char* text, std::size_t size);
void oemToAnsiInPlace(char* text, std::size_t size);

// A memo is converted when its first piece of at most this many bytes is text.
inline constexpr std::size_t kMemoProbeSize = 32767;

// Text means no byte below 32 other than tab, LF, CR, 15, 20 and 21.
bool isTextMemo(std::string_view content);

}  // namespace vantor::notes
