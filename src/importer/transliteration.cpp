#include "importer/transliteration.h"

#include <iconv.h>
#include <locale.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "platform/cp437.h"

namespace vbtx::importer {

namespace {

// glibc transliterates only under a locale whose character set is UTF-8; the process's own
// locale is left alone, the conversion runs under C.UTF-8 on the calling thread only.
std::string transliterate_now(char32_t character) {
  static locale_t utf8_locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8_locale == static_cast<locale_t>(0)) return "";
  std::string in = utf8_of(character);
  locale_t previous = uselocale(utf8_locale);
  iconv_t cd = iconv_open("ASCII//TRANSLIT", "UTF-8");
  std::string out;
  if (cd != reinterpret_cast<iconv_t>(-1)) {
    char buffer[32];
    char* in_ptr = in.data();
    std::size_t in_left = in.size();
    char* out_ptr = buffer;
    std::size_t out_left = sizeof buffer;
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<std::size_t>(-1) && in_left == 0)
      out.assign(buffer, out_ptr);
    iconv_close(cd);
  }
  uselocale(previous);
  // glibc writes "?" for a character it cannot transliterate.
  if (out.find('?') != std::string::npos) return "";
  for (char c : out)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) return "";
  return out;
}

}  // namespace

std::string ascii_transliteration(char32_t character) {
  static std::mutex mutex;
  static std::unordered_map<char32_t, std::string> known;
  {
    std::lock_guard lock(mutex);
    if (auto found = known.find(character); found != known.end()) return found->second;
  }
  std::string result = transliterate_now(character);
  std::lock_guard lock(mutex);
  known.emplace(character, result);
  return result;
}

std::string cp437_field_text(std::string_view utf8) {
  return fold_text(utf8, FoldTarget::cp437, /*single_byte=*/false, &ascii_transliteration).text;
}

}  // namespace vbtx::importer
