#include "platform/memory_headroom.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>

namespace vbtx {

namespace {

constexpr std::uint64_t unlimited = std::numeric_limits<std::uint64_t>::max();

// MemAvailable of /proc/meminfo in bytes, or the free physical pages; unlimited when neither
// can be read.
std::uint64_t system_available() {
  std::ifstream meminfo("/proc/meminfo");
  std::string name;
  std::uint64_t kilobytes = 0;
  std::string unit;
  while (meminfo >> name >> kilobytes >> unit) {
    if (name == "MemAvailable:") return kilobytes * 1024;
  }
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && page_size > 0) return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
  return unlimited;
}

// The process's present virtual size and data size in bytes from /proc/self/statm (fields 1
// and 6, in pages); zeros when it cannot be read.
struct ProcessSize {
  std::uint64_t virtual_bytes = 0;
  std::uint64_t data_bytes = 0;
};

ProcessSize process_size() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t size = 0, resident = 0, shared = 0, text = 0, library = 0, data = 0;
  if (!(statm >> size >> resident >> shared >> text >> library >> data)) return {};
  const long page_size = ::sysconf(_SC_PAGESIZE);
  const std::uint64_t page = page_size > 0 ? static_cast<std::uint64_t>(page_size) : 4096;
  return {size * page, data * page};
}

std::uint64_t headroom(int resource, std::uint64_t in_use) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return unlimited;
  const auto current = static_cast<std::uint64_t>(limit.rlim_cur);
  return current > in_use ? current - in_use : 0;
}

}  // namespace

std::uint64_t available_memory() {
  const ProcessSize size = process_size();
  return std::min(
      {system_available(), headroom(RLIMIT_AS, size.virtual_bytes), headroom(RLIMIT_DATA, size.data_bytes)});
}

}  // namespace vbtx
