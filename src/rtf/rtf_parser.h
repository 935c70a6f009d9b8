#pragma once
// Reads a whole RTF document and reports its text, formats and pictures to a sink. Groups
// are kept on an explicit stack, never by recursion; the document's size and nesting depth
// and every length it states are checked before they are used.

#include <cstddef>
#include <string_view>

#include "rtf/rtf_error.h"
#include "rtf/rtf_events.h"

namespace vantor::notes {

inline constexpr std::size_t kRtfMaxBytes = 32u << 20;
// Real documents nest a few thousand groups deep at most; the stack is explicit, so the
// limit only bounds memory.
inline constexpr std::size_t kRtfMaxDepth = 100000;

// Throws RtfError for input that is not RTF or breaks a limit: not beginning with {\rtf,
// larger than kRtfMaxBytes, nested deeper than kRtfMaxDepth, \bin longer than the data
// left. A document whose braces do not balance is read as far as its first group goes.
// The sink may have received part of the document when that happens.
void parseRtf(std::string_view rtf, RtfSink& sink);

}  // namespace vantor::notes
