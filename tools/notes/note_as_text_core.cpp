#include "note_as_text.h"

#include <stdexcept>

#include "notes/notes_text.h"
#include "tool_text.h"

namespace vantor::notes::tool {

// A core-only build has no QtGui and so no RTF reader.
std::string noteAsText(std::string_view content) {
  if (isRtfContent(content))
    throw std::runtime_error("this vantor-notes was built without the RTF reader (core only)");
  return toUtf8(content);
}

}  // namespace vantor::notes::tool
