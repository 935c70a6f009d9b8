#pragma once
// Text rules of the Jotlets windows: blank trimming, a note's content text, the RTF test and
// the order of the category list (notes match by platform/ascii_case.h).
// All text is ANSI bytes.

#include <string>
#include <string_view>
#include <vector>

namespace vantor::notes {

// Blanks here are spaces and control characters, as the table pads fields with blanks.
std::string_view trimRight(std::string_view text);
std::string_view trimBoth(std::string_view text);

// The content as text for comparing, searching and the clipboard: the bytes up to the first
// NUL, split at CR LF, lone CR or lone LF, each line followed by CR LF.
std::string contentText(std::string_view content);

// RTF when the content text, lower-cased, holds "{\rtf" anywhere.
bool isRtfContent(std::string_view content);

// Order of the category list: case-insensitive, accents after the plain letter (e before
// é before f). Returns <0, 0 (the same category) or >0.
int compareCategories(std::string_view a, std::string_view b);

// The sorted category list of categories given in table order; of several spellings that
// compare equal, the first one met is kept.
std::vector<std::string> sortedCategories(const std::vector<std::string>& inTableOrder);

}  // namespace vantor::notes
