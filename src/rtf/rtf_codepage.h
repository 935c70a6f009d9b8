#pragma once
// The single-byte code pages RTF text may name (\ansicpg, a font's \fcharset), as tables
// from byte to UTF-16, and the ANSI build setting's code page in RTF terms.

#include <array>
#include <optional>

namespace vantor::notes {

using ByteTable = std::array<char16_t, 256>;

// The table of a Windows code page number; bytes the code page leaves undefined give
// U+FFFD. Numbers of code pages that are not single-byte or unknown give no table.
const ByteTable* codepageTable(int codepage);

// The table of the ANSI build setting (the default of documents that name no code page).
const ByteTable& ansiTable();

// The code page a font's \fcharset names; 0 for "the document's own".
int charsetCodepage(int charset);

// The Windows number of the ANSI build setting (1252 for WINDOWS-1252), if it has one.
std::optional<int> ansiCodepageNumber();

// The byte of the ANSI build setting that stands for the UTF-16 unit, if there is one.
std::optional<unsigned char> ansiByteOf(char16_t unit);

}  // namespace vantor::notes
