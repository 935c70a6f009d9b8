#pragma once
// The file name a download is offered under. A server (Content-Disposition) or a page (the
// download attribute of a link) suggests it; taken as it comes, "../.config/autostart/x"
// or an absolute path would put the file anywhere the user may write.

#include <cstddef>
#include <string>
#include <string_view>

namespace vantor::browsing {

// The longest name offered, in bytes.
inline constexpr std::size_t kMaxDownloadNameLength = 200;
// The name offered when nothing of the suggestion is left.
inline constexpr std::string_view kFallbackDownloadName = "download";

// The suggested name (UTF-8, as file names on this system are) reduced to a plain name in
// the download folder: only what follows its last '/' or '\', without control characters
// (C0, DEL, C1 and the bidirectional overrides that make a name read differently than it
// is), without leading dots or blanks, at most kMaxDownloadNameLength bytes with its
// extension kept and no character cut in half; kFallbackDownloadName when nothing is left.
std::string safeDownloadName(std::string_view suggested);

}  // namespace vantor::browsing
