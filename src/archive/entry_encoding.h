#pragma once
// The records of one entry this program writes: deflated, encrypted when there is a
// password, names in the OEM code page, no time stamp.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantor::archive {

// Random bytes that begin an entry's encryption header.
inline constexpr std::size_t kSaltSize = 10;

// Appends the entry's local record (header, name, data) to `local` and its central directory
// record to `central`, recording `localOffset` as where the local record starts. `salt`
// holds kSaltSize random bytes. Throws zip64Error when the entry needs Zip64 records.
void appendNewEntry(const std::string& name, std::string_view content, const std::string& password,
                    const unsigned char* salt, std::uint64_t localOffset, std::string& local,
                    std::string& central);

}  // namespace vantor::archive
