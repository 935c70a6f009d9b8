#pragma once
// The single-byte code pages RTF text may name (\ansicpg, a font's \fcharset), as tables
// from byte to UTF-16, and the ANSI build setting's code page in RTF terms.

#include <array>
#include <optional>
#include <string_view>

namespace vantor::notes {

using ByteTable = std::array<char16_t, 256>;

// The table of a Windows code page number; bytes the code page leaves undefined give
// U+FFFD. Numbers of code pages that are not single-byte or unknown give no table.
const ByteTable* codepageTable(int codepage);

// The double-byte code pages of East Asian documents (932, 936, 949, 950, and Mac Japanese
// 10001 read as 932): a lead byte and the byte after it make one character.
bool isDoubleByte(int codepage);
bool isLeadByte(int codepage, unsigned char byte);
// The character of a lead and trail byte pair, U+FFFD when the code page has none.
char16_t doubleByteChar(int codepage, unsigned char lead, unsigned char trail);
// A byte that is no lead byte in a double-byte code page (ASCII, half-width katakana).
char16_t singleByteChar(int codepage, unsigned char byte);

// Fonts whose bytes are pictures, not letters of a code page: Symbol and Wingdings by name,
// Other for a symbol font (\fcharset2) of another name, whose pictures are unknown.
enum class SymbolFont { None, Symbol, Wingdings, Other };
// The symbol font a font's name makes it (Symbol, OpenSymbol, Wingdings); None otherwise.
SymbolFont symbolFontOf(std::string_view fontName);
// Whether a font table entry is a symbol font. Only \fcharset2, or the name of a symbol font
// with no charset (or \fcharset1, "the default") makes it one; a text charset or a \cpg of a
// text code page says the font holds letters, whatever its name. charset and cpg are -1 when
// the entry gives none.
SymbolFont symbolFontOfEntry(std::string_view fontName, int charset, int cpg);
// The Unicode character a symbol font's byte shows. A byte the font's table has no character
// for stays the byte in the private-use area (U+F0hh), as symbol fonts number their glyphs.
// Text in such a font also arrives as U+F020..U+F0FF, the byte in the private-use area.
char16_t symbolFontChar(SymbolFont font, unsigned char byte);

// The table of the ANSI build setting (the default of documents that name no code page).
const ByteTable& ansiTable();

// The code page a font's \fcharset names; 0 for "the document's own" (charsets that name
// no single-byte code page). A font's code page comes before the document's.
int charsetCodepage(int charset);

// The Windows number of the ANSI build setting (1252 for WINDOWS-1252), if it has one.
std::optional<int> ansiCodepageNumber();

// The byte of the ANSI build setting that stands for the UTF-16 unit, if there is one.
std::optional<unsigned char> ansiByteOf(char16_t unit);

}  // namespace vantor::notes
