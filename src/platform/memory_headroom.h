#pragma once
// How much memory the viewer can still take, for the refusal of Add Wrd when memory runs low.
//
// A keyword's search collects a hit list of up to 20000 bytes and a word list, and sorts them;
// Add Wrd is refused before it starts when less than `keyword_memory_reserve` bytes can still
// be had, so that a search never starts into an allocation failure that would only be caught
// halfway.

#include <cstdint>

namespace vbtx {

inline constexpr std::uint64_t keyword_memory_reserve = 16ull * 1024 * 1024;

// The bytes this process can still take: the smaller of what the system reports as available
// (MemAvailable of /proc/meminfo, otherwise the free physical pages) and what the limits of
// the address space and of the data segment (RLIMIT_AS, RLIMIT_DATA) leave above the
// process's present size. A figure that cannot be read does not limit the result.
std::uint64_t available_memory();

}  // namespace vbtx
