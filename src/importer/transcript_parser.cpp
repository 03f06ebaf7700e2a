#include "importer/transcript_parser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <iterator>
#include <limits>
#include <optional>
#include <span>

#include "importer/ascii_text.h"
#include "importer/character_masks.h"
#include "importer/line_tokens.h"
#include "importer/word_numbers.h"

namespace vbtx::importer {

namespace {

constexpr int most_lines_per_page = 32;
constexpr int most_pages = 500;
constexpr int highest_page_number = 99999;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The text of `s` from `from` (at most its size) on.
std::string_view tail(std::string_view s, std::size_t from) { return {s.data() + from, s.size() - from}; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::optional<int> parse_number(std::string_view s) {
  if (s.empty() || s.size() > 6) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (!is_digit(c)) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::optional<int> leading_page_number(std::string_view s);

// A line that ends in a page number after a gap of blanks, as a reporting firm's running
// footer or header does ("Whitcomb Reporting, Inc.   (555) 555-0142   Page 12"). A line that
// begins with a number is a numbered line of text, never such a footer.
std::optional<int> trailing_page_number(std::string_view s) {
  s = trim(s);
  if (s.empty() || is_digit(s.front())) return std::nullopt;
  // "Page" is at most 16 characters before the end: "Page 12345 of 12345".
  for (std::size_t back = 6; back <= 20 && back + 3 <= s.size(); ++back) {
    const std::size_t at = s.size() - back;
    if ((s[at] | 0x20) != 'p' || s.compare(at - 3, 3, "   ") != 0) continue;
    if (auto n = leading_page_number(s.substr(at))) return n;
  }
  return std::nullopt;
}

// "Page 1841", "PAGE 12 of 300", or a footer that ends in one (see above).
std::optional<int> page_header_number(std::string_view s) {
  if (auto n = leading_page_number(s)) return n;
  return trailing_page_number(s);
}

std::optional<int> leading_page_number(std::string_view s) {
  s = trim(s);
  if (s.size() < 5) return std::nullopt;
  static constexpr std::string_view page = "page";
  for (std::size_t i = 0; i < 4; ++i)
    if ((s[i] | 0x20) != page[i]) return std::nullopt;
  s.remove_prefix(4);
  s = trim(s);
  std::size_t digits = 0;
  while (digits < s.size() && is_digit(s[digits])) ++digits;
  auto number = parse_number(s.substr(0, digits));
  if (!number) return std::nullopt;
  std::string_view rest = trim(s.substr(digits));
  if (!rest.empty()) {
    if (rest.size() < 3 || (rest[0] | 0x20) != 'o' || (rest[1] | 0x20) != 'f' || rest[2] != ' ') return std::nullopt;
    if (!parse_number(trim(rest.substr(3)))) return std::nullopt;
  }
  return number;
}

// A line holding only a number, possibly between dashes ("- 12 -").
std::optional<int> bare_number(std::string_view s) {
  s = trim(s);
  if (s.size() >= 2 && s.front() == '-' && s.back() == '-') s = trim(s.substr(1, s.size() - 2));
  return parse_number(s);
}

// The first blank-separated word of a line and what follows it.
struct LeadingWord {
  std::string_view word;
  std::string_view rest;  // without its leading blanks
};

LeadingWord leading_word(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::size_t end = i;
  while (end < s.size() && s[end] != ' ') ++end;
  std::size_t rest = end;
  while (rest < s.size() && s[rest] == ' ') ++rest;
  return {{s.data() + i, end - i}, tail(s, rest)};
}

// The value of one or two characters that recognition may have made of digits: "l", "I" and
// "|" for 1, "O" and "o" for 0.
constexpr std::array<std::int8_t, 256> misread_digits = [] {
  std::array<std::int8_t, 256> t{};
  t.fill(-1);
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<std::int8_t>(c - '0');
  t['l'] = t['I'] = t['|'] = 1;
  t['O'] = t['o'] = 0;
  return t;
}();

std::optional<int> misread_number(std::string_view w) {
  if (w.empty() || w.size() > 2) return std::nullopt;
  int n = 0;
  for (char c : w) {
    const int d = misread_digits[static_cast<unsigned char>(c)];
    if (d < 0) return std::nullopt;
    n = n * 10 + d;
  }
  return n;
}

bool has_digit(std::string_view w) { return std::any_of(w.begin(), w.end(), is_digit); }

[[noreturn]] void refuse_long_line() {
  throw TranscriptRefused(
      "a line of the transcript is 4 GiB long or longer: it is no transcript of court proceedings.");
}

// A line of the transcript, in ASCII, in sixteen bytes, as a transcript has many thousand
// lines: where its text lies (in the transcript itself when the line was printable ASCII
// already, otherwise in the converted lines kept beside it), its flags, and what the parser
// asks of it again and again, worked out once as the line is read (read_facts).
//
// The parser turns the lines into the lines of its pages in the same place (see Parser): a
// line of a page keeps the flags of the transcript's line it came from, with its text after
// the line number, and the number.
class Line {
 public:
  // What the parser asks of a line; a line is of one kind only. `value` holds the number of
  // the kinds that have one.
  enum class Kind : std::uint8_t {
    text,         // none of the kinds below
    numbered,     // begins with a word read as a line number (misread_number): the value
    blank,        // only blanks
    form_feed,    // a page break, not a line
    header,       // page_header_number: the value
    bare,         // bare_number of one or two digits, which is also the leading number
    bare_other,   // bare_number of three to six digits, or between dashes ("- 12 -")
  };

  std::string_view text() const { return {data_, size_}; }
  void set_text(std::string_view text) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) refuse_long_line();
    data_ = text.data();
    size_ = static_cast<std::uint32_t>(text.size());
  }

  bool typographic() const { return bits_ & typographic_bit; }
  bool unknown() const { return bits_ & unknown_bit; }
  bool time_stamp() const { return bits_ & time_stamp_bit; }
  bool flagged() const { return bits_ & flag_bits; }  // any of the three
  void set_flags(bool typographic, bool unknown) {
    bits_ = (bits_ & ~(typographic_bit | unknown_bit)) | (typographic ? typographic_bit : 0) |
            (unknown ? unknown_bit : 0);
  }
  void set_time_stamp(bool stamped) { bits_ = (bits_ & ~time_stamp_bit) | (stamped ? time_stamp_bit : 0); }

  // The facts of a line of the transcript.
  Kind kind() const { return static_cast<Kind>((bits_ >> kind_shift) & 7); }
  int value() const { return static_cast<int>(bits_ & value_mask); }
  bool form_feed() const { return kind() == Kind::form_feed; }
  bool blank() const { return kind() == Kind::blank || kind() == Kind::form_feed; }
  std::optional<int> header() const { return value_if(kind() == Kind::header); }
  // The bare number stands between dashes: the only bare number that ends in one.
  bool dashed() const { return kind() == Kind::bare_other && text().back() == '-'; }
  std::optional<int> leading() const { return value_if(kind() == Kind::numbered || kind() == Kind::bare); }
  // Where the text after a leading number in digits begins, when read_facts found it (the
  // most lines, which begin with their number); 0 otherwise.
  std::size_t rest() const { return bits_ >> rest_shift & 31; }
  void set_facts(Kind kind, int value = 0, std::size_t rest = 0) {
    bits_ = (bits_ & flag_bits) | static_cast<std::uint32_t>(value) | static_cast<std::uint32_t>(kind) << kind_shift |
            static_cast<std::uint32_t>(rest < 32 ? rest : 0) << rest_shift;
  }

  // As a line of a page.
  bool numbered() const { return bits_ & numbered_bit; }
  int number() const { return value(); }
  void number_as(int number) { bits_ = (bits_ & flag_bits) | static_cast<std::uint32_t>(number) | numbered_bit; }
  // The line of a page made of this line of the transcript.
  Line on_page(std::string_view text, bool numbered, int number) const {
    Line line;
    line.set_text(text);
    line.bits_ = (bits_ & flag_bits) | static_cast<std::uint32_t>(number) | (numbered ? numbered_bit : 0);
    return line;
  }

 private:
  std::optional<int> value_if(bool has) const { return has ? std::optional<int>(value()) : std::nullopt; }

  // The bits: the value (parse_number: at most six digits), the kind, the rest, the flags.
  static constexpr std::uint32_t value_mask = (1u << 20) - 1;
  static constexpr int kind_shift = 20;
  static constexpr int rest_shift = 23;
  static constexpr std::uint32_t typographic_bit = 1u << 28;
  static constexpr std::uint32_t unknown_bit = 1u << 29;
  static constexpr std::uint32_t time_stamp_bit = 1u << 30;
  static constexpr std::uint32_t numbered_bit = 1u << 31;
  static constexpr std::uint32_t flag_bits = typographic_bit | unknown_bit | time_stamp_bit;

  const char* data_ = nullptr;
  std::uint32_t size_ = 0;  // set_text refuses longer lines
  std::uint32_t bits_ = static_cast<std::uint32_t>(Kind::blank) << kind_shift;
};
static_assert(sizeof(Line) == 16);

// The facts of a line that does not begin with one or two digits and a blank (see below):
// `t` is its text without the blanks around it, not empty.
[[gnu::noinline]] void read_other_facts(Line& line, std::string_view t) {
  // A page heading or footer never begins with a digit, a bare number with anything but a
  // digit or a dash.
  const char first = t.front();
  if (!is_digit(first)) {
    if (auto n = page_header_number(t)) return line.set_facts(Line::Kind::header, *n);
  }
  std::optional<int> bare;
  if (is_digit(first) || first == '-') bare = bare_number(t);
  std::size_t end = 0;
  while (end < t.size() && end <= 2 && t[end] != ' ') ++end;
  const std::optional<int> leading = end <= 2 ? misread_number(t.substr(0, end)) : std::nullopt;
  // A bare number with a leading number is one or two digits, the same number.
  if (bare) return line.set_facts(leading ? Line::Kind::bare : Line::Kind::bare_other, *bare);
  if (leading) return line.set_facts(Line::Kind::numbered, *leading);
  line.set_facts(Line::Kind::text);
}

// Works out the facts of a line whose text is set, without trailing blanks; `start` is where
// its first character other than a blank lies (the text's size when there is none).
void read_facts(Line& line, std::size_t start) {
  const std::string_view s = line.text();
  if (start == s.size()) return line.set_facts(Line::Kind::blank);
  const std::string_view t = tail(s, start);
  // Most lines begin with their number of one or two digits and a blank: such a line is
  // neither a page heading nor a bare number.
  const char first = t.front();
  if (is_digit(first) && t.size() > 2) {
    const std::size_t digits = is_digit(t[1]) ? 2 : 1;
    if (t[digits] == ' ') {
      std::size_t rest = start + digits + 1;
      while (s[rest] == ' ') ++rest;  // the text ends in a character other than a blank
      const int n = digits == 1 ? first - '0' : (first - '0') * 10 + (t[1] - '0');
      return line.set_facts(Line::Kind::numbered, n, rest);
    }
  }
  read_other_facts(line, t);
}

// The same for a line whose text may begin with blanks.
void read_facts(Line& line) {
  const std::string_view s = line.text();
  std::size_t start = 0;
  while (start < s.size() && s[start] == ' ') ++start;
  read_facts(line, start);
}

// "hh:mm:ss" at `pos`; returns its end or 0.
std::size_t clock_end(std::string_view s, std::size_t pos) {
  std::size_t i = pos;
  int hour_digits = 0;
  while (i < s.size() && is_digit(s[i]) && hour_digits < 2) ++i, ++hour_digits;
  if (hour_digits == 0) return 0;
  for (int part = 0; part < 2; ++part) {
    if (i + 2 >= s.size() || s[i] != ':' || !is_digit(s[i + 1]) || !is_digit(s[i + 2])) return 0;
    i += 3;
  }
  return i;
}

// Removes a time stamp of a real-time feed from the start and the end of the line.
bool strip_time_stamps(std::string_view& text) {
  bool stripped = false;
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  if (start < text.size() && is_digit(text[start])) {
    if (std::size_t end = clock_end(text, start); end && (end == text.size() || text[end] == ' ')) {
      text.remove_prefix(end);
      stripped = true;
    }
  }
  std::string_view t = text;
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  std::size_t cut = t.size();
  if (t.size() >= 3) {
    std::string_view tail = t.substr(t.size() - 2);
    if ((tail[0] == 'A' || tail[0] == 'a' || tail[0] == 'P' || tail[0] == 'p') && (tail[1] == 'M' || tail[1] == 'm') &&
        t[t.size() - 3] == ' ')
      cut = t.size() - 3;
  }
  if (cut == 0 || !is_digit(t[cut - 1])) return stripped;
  std::size_t begin = cut;
  while (begin > 0 && (is_digit(t[begin - 1]) || t[begin - 1] == ':')) --begin;
  if (begin < cut && (begin == 0 || t[begin - 1] == ' ') && clock_end(t, begin) == cut) {
    text = text.substr(0, begin);
    stripped = true;
  }
  return stripped;
}

// True when the text, whose characters other than blanks run from `start` to `end`, may begin
// or end with a time stamp (see strip_time_stamps): the ":" after the hour at the start, the
// ":" before the seconds at the end, there before " AM" or " PM".
bool may_have_time_stamp(std::string_view text, std::size_t start, std::size_t end) {
  if (start == end) return false;
  if (is_digit(text[start])) {
    const std::size_t colon = start + 1 + (start + 1 < end && is_digit(text[start + 1]));
    if (colon < end && text[colon] == ':') return true;
  }
  const char last = text[end - 1];
  if (is_digit(last)) return end >= 3 && text[end - 3] == ':';
  return (last | 0x20) == 'm' && end >= 6 && text[end - 3] == ' ' && text[end - 6] == ':';
}

// Reads a line of the transcript that may hold a time stamp (see read_line).
[[gnu::noinline]] void read_stamped_line(Line& line, std::string_view text) {
  line.set_time_stamp(strip_time_stamps(text));
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  line.set_text(text);
  read_facts(line);
}

// Reads a line of the transcript from its text in ASCII: its time stamps and trailing blanks
// come off, and its facts are worked out.
void read_line(Line& line, std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  std::size_t end = text.size();
  while (end > start && text[end - 1] == ' ') --end;
  if (may_have_time_stamp(text, start, end)) [[unlikely]]
    return read_stamped_line(line, text);
  line.set_text({text.data(), end});
  read_facts(line, start);
}

// Tabs stop at every eighth column, so that columns of text stay where the typist put them.
std::string expand_tabs(std::string_view raw) {
  std::string out;
  for (char c : raw) {
    if (c != '\t') {
      out.push_back(c);
      continue;
    }
    do out.push_back(' ');
    while (out.size() % 8 != 0);
  }
  return out;
}

// The printable ASCII of a line that is not, kept in `converted`; sets the line's flags.
[[gnu::noinline]] std::string_view convert_line(std::string_view raw, bool single_byte,
                                                std::deque<std::string>& converted, Line& line) {
  AsciiLine ascii = raw.find('\t') == std::string_view::npos ? to_ascii(raw, single_byte)
                                                             : to_ascii(expand_tabs(raw), single_byte);
  line.set_flags(ascii.typographic, ascii.unknown);
  return converted.emplace_back(std::move(ascii.text));
}

// The lines of the transcript. Lines that are not printable ASCII are converted into
// `converted`, which must outlive the lines.
std::vector<Line> split_lines(std::string_view input, bool single_byte, std::deque<std::string>& converted) {
  std::vector<Line> lines;
  lines.reserve(input.size() / 40 + 16);
  auto push_text = [&](std::string_view raw, bool plain) {
    Line& line = lines.emplace_back();
    read_line(line, plain ? raw : convert_line(raw, single_byte, converted, line));
  };
  const char* const data = input.data();
  const std::size_t n = input.size();
  // The unprintable bytes: the marks of the 64 bytes from `block` on, found 64 at a time
  // (the last few one by one). No block is marked to begin with: `from - block` wraps.
  std::size_t block = n + 64;
  std::uint64_t marked = 0;
  auto next_unprintable = [&](std::size_t from) {
    for (;;) {
      if (from - block >= 64) {
        if (from + 64 > n) {
          while (from < n && static_cast<unsigned char>(data[from]) - 32u < 95u) ++from;
          return from;
        }
        block = from;
        marked = unprintable_bytes(data + from);
      }
      if (const std::uint64_t ahead = marked >> (from - block) << (from - block))
        return block + static_cast<std::size_t>(std::countr_zero(ahead));
      from = block + 64;
    }
  };
  std::size_t start = 0;
  bool plain = true;  // the line so far is printable ASCII
  for (std::size_t i = next_unprintable(0); i < n; i = next_unprintable(i + 1)) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (c == '\n') {
      push_text({data + start, i - start}, plain);
      start = i + 1;
      plain = true;
    } else if (c == '\r') {
      push_text({data + start, i - start}, plain);
      if (i + 1 < n && data[i + 1] == '\n') ++i;
      start = i + 1;
      plain = true;
    } else if (c == '\f') {
      std::string_view before = input.substr(start, i - start);
      if (!trim(before).empty()) push_text(before, plain);
      Line& form_feed = lines.emplace_back();
      form_feed.set_facts(Line::Kind::form_feed);
      start = i + 1;
      plain = true;
    } else {
      plain = false;
    }
  }
  if (start < n) push_text(input.substr(start), plain);
  return lines;
}

// A page as the parser reads it: its lines lie in the parser's lines (see Parser).
struct RawPage {
  std::optional<int> number;
  std::span<const Line> lines;
  std::vector<std::pair<int, std::string>> repairs;  // line number (0: the page), message
  int last_number = 0;

  bool has_numbered() const { return last_number > 0; }
};

std::string quote_text(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string line_list(const std::vector<int>& lines) {
  std::string out;
  std::size_t i = 0;
  while (i < lines.size()) {
    std::size_t j = i;
    while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += std::to_string(lines[i]);
    if (j > i) out += "-" + std::to_string(lines[j]);
    i = j + 1;
  }
  return out;
}

// True when the page numbers of a transcript are printed at the foot of its pages: the lines
// that hold only a page number ("Page 12", "- 12 -", a firm's footer ending in "Page 12")
// come after numbered lines from the first page on, and no numbered line follows the last of
// them. Transcripts numbered at the top have no numbered line before their first page number.
bool page_numbers_at_foot(const std::vector<Line>& lines) {
  bool numbered_seen = false;
  bool first_number_after_lines = false;
  bool any_number = false;
  bool numbered_after_last_number = false;
  int previous_line_number = 0;
  for (const Line& f : lines) {
    bool page = false;
    switch (f.kind()) {
      case Line::Kind::text:
      case Line::Kind::blank:
      case Line::Kind::form_feed:
        continue;
      case Line::Kind::header:
        page = true;
        break;
      case Line::Kind::bare:
      case Line::Kind::bare_other:
        // A bare number is a page number unless it is the next line number (an empty line).
        page = f.dashed() || f.value() != previous_line_number + 1;
        break;
      case Line::Kind::numbered:
        break;
    }
    if (page) {
      if (!any_number) first_number_after_lines = numbered_seen;
      any_number = true;
      numbered_after_last_number = false;
      continue;
    }
    if (f.leading()) {
      numbered_seen = true;
      numbered_after_last_number = true;
      previous_line_number = *f.leading();
    }
  }
  return any_number && first_number_after_lines && !numbered_after_last_number;
}

// Where the right page's line number of a line begins: the number `n` after at least two
// blanks, from column 20 on; npos when there is none.
std::size_t second_line_number(std::string_view text, int n) {
  const std::string digits = std::to_string(n);
  std::size_t from = 20;
  while (from < text.size()) {
    const std::size_t at = text.find(digits, from);
    if (at == std::string_view::npos) return at;
    const std::size_t end = at + digits.size();
    const bool gap_before = at >= 2 && text[at - 1] == ' ' &&
                            (text[at - 2] == ' ' || (digits.size() == 1 && at >= 3 && text[at - 3] == ' '));
    if (gap_before && (end == text.size() || text[end] == ' ')) return at;
    from = at + 1;
  }
  return std::string_view::npos;
}

// The column where a line of a sheet divides into its two pages: the blank nearest to
// `column` that follows or precedes a gap of two blanks; `column` itself when the line has
// text there.
std::size_t split_column(std::string_view text, std::size_t column) {
  if (text.size() <= column) return text.size();
  for (std::size_t d = 0; d < 12; ++d) {
    for (std::size_t at : {column - std::min(d, column), column + d}) {
      if (at >= 2 && at <= text.size() && text[at - 1] == ' ' && text[at - 2] == ' ') return at;
    }
  }
  return column;
}

// Two pages printed side by side (a condensed transcript): the left page's line number at
// the start of the line and the right page's same line number further on, after a gap of
// blanks, in the same column on every line.
//
// Finds two pages side by side and splits them: `lines` becomes the left pages' lines, and
// the right pages' lines are returned. Returns nothing for a transcript of one page per
// sheet; refuses (never half-imports) a transcript whose lines mostly carry two line numbers
// when the column of the second cannot be found.
std::optional<std::vector<Line>> split_side_by_side(std::vector<Line>& lines) {
  std::size_t numbered = 0;
  std::vector<std::size_t> columns;
  for (const Line& line : lines) {
    if (line.form_feed()) continue;
    // A transcript of one page per sheet shows itself in its first few hundred lines.
    if (numbered >= 200 && columns.size() * 4 < numbered) return std::nullopt;
    LeadingWord first = leading_word(line.text());
    auto n = parse_number(first.word);
    if (!n || *n < 1 || *n > most_lines_per_page) continue;
    ++numbered;
    const std::size_t at = second_line_number(line.text(), *n);
    // The column of the number's last digit: line numbers are right-aligned.
    if (at != std::string_view::npos) columns.push_back(at + std::to_string(*n).size());
  }
  if (numbered < 4 || columns.size() * 2 < numbered) return std::nullopt;
  std::vector<std::size_t> sorted = columns;
  std::sort(sorted.begin(), sorted.end());
  std::size_t best = 0, best_count = 0;
  for (std::size_t i = 0; i < sorted.size();) {
    std::size_t j = i;
    while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
    const std::size_t near = static_cast<std::size_t>(std::count_if(
        sorted.begin(), sorted.end(), [&](std::size_t c) { return c + 1 >= sorted[i] && c <= sorted[i] + 1; }));
    if (near > best_count) best = sorted[i], best_count = near;
    i = j;
  }
  if (best_count * 10 < columns.size() * 8)
    throw TranscriptRefused(
        "the transcript prints two pages side by side, and the columns of the two pages cannot be "
        "told apart (the right page's line numbers are not in one column). Nothing of it is imported: "
        "ask the reporting firm for the full-size transcript, one page per sheet.");
  const std::size_t column = best >= 2 ? best - 2 : 0;  // two-digit numbers begin here
  std::vector<Line> right_lines;
  right_lines.reserve(lines.size());
  for (Line& line : lines) {
    if (line.form_feed()) {
      right_lines.push_back(line);
      continue;
    }
    const std::string_view text = line.text();
    std::size_t at = column;
    LeadingWord first = leading_word(text);
    if (auto n = parse_number(first.word); n && *n >= 1 && *n <= most_lines_per_page) {
      const std::size_t second = second_line_number(text, *n);
      if (second != std::string_view::npos && second + 3 >= column && second <= column + 3)
        at = std::min(second, column);
      else
        at = split_column(text, column);
    } else {
      at = split_column(text, column);
    }
    Line& right = right_lines.emplace_back(line);
    right.set_text(at < text.size() ? text.substr(at) : std::string_view());
    read_facts(right);
    std::string_view left = text.substr(0, std::min(at, text.size()));
    while (!left.empty() && left.back() == ' ') left.remove_suffix(1);
    line.set_text(left);
    read_facts(line);
  }
  return right_lines;
}

// Reads the lines of a transcript into pages. The lines of the pages take the place of the
// transcript's lines in the same vector: a line of the transcript gives at most one line of a
// page, so they are laid down behind the line being read, and what the parser looks at ahead
// is still the transcript's. The vector must outlive the pages that run() returns, and keep
// its size.
class Parser {
 public:
  explicit Parser(std::vector<Line>& lines) : lines_(lines), foot_numbers_(page_numbers_at_foot(lines)) {}

  std::vector<RawPage> run() {
    for (index_ = 0; index_ < lines_.size(); ++index_) take(lines_[index_]);
    close_page(/*last=*/true);
    return std::move(pages_);
  }

 private:
  // `line` may be the place of the page's next line: it is read before that line is laid down.
  void take(const Line& line) {
    // Most lines begin with the number the page expects next, in digits (read_facts found
    // where their text begins).
    const int expected = current_.last_number + 1;
    if (const std::size_t rest = line.rest();
        rest != 0 && line.value() == expected && expected <= most_lines_per_page) {
      lines_[placed_++] = line.on_page(tail(line.text(), rest), true, expected);
      current_.last_number = expected;
      return;
    }
    take_other(line);
  }

  [[gnu::noinline]] void take_other(const Line& line) {
    const std::string_view text = line.text();
    const int expected = current_.last_number + 1;
    switch (line.kind()) {
      case Line::Kind::form_feed:
        close_page();
        return;
      case Line::Kind::blank:
        return;
      case Line::Kind::header:
        start_numbered_page(line.value());
        return;
      case Line::Kind::bare:
      case Line::Kind::bare_other:
        if (const int n = line.value(); is_empty_numbered_line(n)) {
          add_numbered(line, n, {});
        } else if (!(current_.number && !current_.has_numbered() && *current_.number == n)) {
          start_numbered_page(n);
        }
        return;
      case Line::Kind::numbered:
      case Line::Kind::text:
        break;
    }
    const LeadingWord first = leading_word(text);
    if (auto n = parse_number(first.word)) {
      if (*n != expected && first.word.size() == 1) {
        const LeadingWord second = leading_word(first.rest);
        if (second.word.size() == 1 && is_digit(second.word[0]) && *n * 10 + (second.word[0] - '0') == expected) {
          note(expected, "split line number " + quote_text(std::string(first.word) + " " + std::string(second.word)) +
                             " read as " + std::to_string(expected));
          add_numbered(line, expected, second.rest);
          return;
        }
      }
      // The number at the start of the next line is looked for only where it decides.
      if (*n == 1 && current_.has_numbered()) {
        const int next = next_leading_value();
        if (next == 2 || next == -1) {
          close_page();
          add_numbered(line, 1, first.rest);
          return;
        }
      }
      if (*n >= expected && *n <= most_lines_per_page && (*n == expected || !current_.has_numbered() || [&] {
            const int next = next_leading_value();
            return next == *n + 1 || next == -1;
          }())) {
        add_numbered(line, *n, first.rest);
        return;
      }
      if (*n == expected && *n > most_lines_per_page) refuse_long_page();
      if (*n >= 1 && *n < expected)
        note(0, "line number " + std::to_string(*n) + " out of order after line " +
                    std::to_string(current_.last_number) + ": the line is kept without a number");
      add_unnumbered(line, text);
      return;
    }
    if (auto n = misread_number(first.word); n && *n == expected && *n <= most_lines_per_page) {
      // A number without any digit ("l", "ll") is taken only when the next line confirms it.
      if (has_digit(first.word) || next_leading_value() == expected + 1) {
        note(expected, "line number " + quote_text(first.word) + " read as " + std::to_string(expected));
        add_numbered(line, expected, first.rest);
        return;
      }
    }
    add_unnumbered(line, text);
  }

  // A number alone on its line is an empty numbered line when it is the line the page expects
  // next, fits the pages seen so far and is not followed by a line of the same number (which
  // makes it the page number above that line).
  bool is_empty_numbered_line(int n) {
    if (n != current_.last_number + 1 || n > most_lines_per_page) return false;
    if (lines_per_page_ > 0 && n > lines_per_page_) return false;
    return next_leading_value() != n;
  }

  // The number (read as misread_number does) at the start of the next line on this page that
  // begins with one, or -1 when the page ends first.
  int next_leading_value() const {
    for (std::size_t i = index_ + 1; i < lines_.size(); ++i) {
      const Line& line = lines_[i];
      if (line.form_feed()) return -1;
      if (line.blank()) continue;
      if (line.header()) return -1;
      if (auto n = line.leading()) return *n;
    }
    return -1;
  }

  // A page number below the numbered lines of a page that has none yet, with nothing but
  // footer lines before the next page break, is that page's own number (printed at the
  // bottom); otherwise a page number begins a new page.
  // With the numbers at the foot, a page number ends its page.
  void start_numbered_page(int number) {
    if (foot_numbers_) {
      if (!current_.number) current_.number = number;
      close_page();
      return;
    }
    if (current_.has_numbered() && !current_.number && page_ends_here()) {
      current_.number = number;
      return;
    }
    if (current_.has_numbered() || current_.number) close_page();
    current_.number = number;
  }

  // True when no line that begins with a number comes before the next form feed, page
  // heading or the end of the text.
  bool page_ends_here() const {
    for (std::size_t i = index_ + 1; i < lines_.size(); ++i) {
      const Line& line = lines_[i];
      if (line.form_feed() || line.header()) return true;
      if (line.blank()) continue;
      if (line.leading()) return false;
    }
    return true;
  }

  void add_numbered(const Line& source, int number, std::string_view text) {
    if (number > most_lines_per_page) refuse_long_page();
    lines_[placed_++] = source.on_page(text, true, number);
    current_.last_number = number;
  }

  void add_unnumbered(const Line& source, std::string_view text) {
    lines_[placed_++] = source.on_page(trim(text), false, 0);
  }

  void note(int line, std::string message) { current_.repairs.emplace_back(line, std::move(message)); }

  [[noreturn]] void refuse_long_page() {
    throw TranscriptRefused("a page of the transcript has more than " + std::to_string(most_lines_per_page) +
                            " numbered lines, the most that a page of a volume can hold. Check that the pages are "
                            "separated (by form feeds or \"Page N\" lines) and that the line numbers restart at 1 on "
                            "every page.");
  }

  // Drops the text around the numbered lines, numbers a single unnumbered line that fills a
  // one-line gap in the numbering, and keeps the page when it has lines or a number.
  // A page other than the last that ends one line short of the lines per page of the pages
  // before it has lost the number of its last line: the line directly below is that line
  // (the footer lines come after it).
  void close_page(bool last_page = false) {
    RawPage page = std::move(current_);
    current_ = RawPage{};
    Line* const begin = lines_.data() + page_begin_;
    Line* const end = lines_.data() + placed_;
    page_begin_ = placed_;
    Line* first = std::find_if(begin, end, [](const Line& l) { return l.numbered(); });
    Line* last = end;  // after the last numbered line
    while (last != first && !last[-1].numbered()) --last;
    // The line after the last numbered one, when there is one, is not numbered.
    if (!last_page && first != end && lines_per_page_ >= 2 && last[-1].number() == lines_per_page_ - 1 && last != end) {
      last->number_as(lines_per_page_);
      ++last;
      page.last_number = lines_per_page_;
      page.repairs.emplace_back(lines_per_page_, "line without a number after line " +
                                                     std::to_string(lines_per_page_ - 1) + " taken as line " +
                                                     std::to_string(lines_per_page_));
    }
    // A page whose numbering starts at 2 has lost the number of its first line: the line
    // directly above line 2 is that line (the page's header lines come before it).
    if (first != end && first->number() == 2 && first != begin && !first[-1].numbered()) {
      --first;
      first->number_as(1);
      page.repairs.emplace_back(1, "line without a number before line 2 taken as line 1");
    }
    const std::span<Line> lines = first == end ? std::span<Line>() : std::span<Line>(first, last);
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
      Line& l = lines[i];
      const Line& before = lines[i - 1];
      const Line& after = lines[i + 1];
      if (!l.numbered() && before.numbered() && after.numbered() && after.number() == before.number() + 2) {
        l.number_as(before.number() + 1);
        page.repairs.emplace_back(l.number(), "line without a number between lines " +
                                                  std::to_string(before.number()) + " and " +
                                                  std::to_string(after.number()) + " taken as line " +
                                                  std::to_string(l.number()));
      }
    }
    page.lines = lines;
    if (page.lines.empty() && !page.number) return;
    lines_per_page_ = std::max(lines_per_page_, page.last_number);
    pages_.push_back(std::move(page));
  }

  std::vector<Line>& lines_;
  bool foot_numbers_ = false;
  std::size_t index_ = 0;       // the line being read
  std::size_t placed_ = 0;      // the lines of the pages laid down so far
  std::size_t page_begin_ = 0;  // the current page's first line
  RawPage current_;
  std::vector<RawPage> pages_;
  int lines_per_page_ = 0;
};

std::string cut(std::string s, std::size_t width) {
  if (s.size() > width) s.resize(width);
  return s;
}

}  // namespace

std::string describe(const Repair& r) {
  std::string out = "page " + std::to_string(r.page);
  if (r.line > 0) out += " line " + std::to_string(r.line);
  return out + ": " + r.message;
}

namespace {

// The pages of the two columns in reading order: by their printed numbers when every page
// has one, otherwise the left page of each sheet before its right page.
std::vector<RawPage> merge_columns(std::vector<RawPage> left, std::vector<RawPage> right) {
  auto numbered = [](const std::vector<RawPage>& pages) {
    return std::all_of(pages.begin(), pages.end(), [](const RawPage& p) { return p.number.has_value(); });
  };
  std::vector<RawPage> pages;
  pages.reserve(left.size() + right.size());
  if (numbered(left) && numbered(right)) {
    std::merge(std::make_move_iterator(left.begin()), std::make_move_iterator(left.end()),
               std::make_move_iterator(right.begin()), std::make_move_iterator(right.end()), std::back_inserter(pages),
               [](const RawPage& a, const RawPage& b) { return *a.number < *b.number; });
    return pages;
  }
  if (right.size() != left.size() && right.size() + 1 != left.size())
    throw TranscriptRefused("the transcript prints two pages side by side, and the " + std::to_string(left.size()) +
                            " left pages do not pair with the " + std::to_string(right.size()) +
                            " right pages, so the pages cannot be told apart. Nothing of it is imported: ask the "
                            "reporting firm for the full-size transcript, one page per sheet.");
  for (std::size_t i = 0; i < left.size(); ++i) {
    pages.push_back(std::move(left[i]));
    if (i < right.size()) pages.push_back(std::move(right[i]));
  }
  return pages;
}

}  // namespace

ParsedTranscript parse_transcript(std::string_view text, const ImportOptions& options) {
  return parse_transcript(text, options, TranscriptEncoding::utf8);
}

ParsedTranscript parse_transcript(std::string_view text, const ImportOptions& options, TranscriptEncoding encoding) {
  // The texts of the pages lie in the transcript and in the converted lines until the end.
  std::deque<std::string> converted;
  // The lines point into those texts; the parser turns them into the lines of the pages, in
  // place (the left pages' lines and the right pages' of two pages side by side).
  std::vector<Line> lines = split_lines(text, encoding == TranscriptEncoding::single_byte, converted);
  std::optional<std::vector<Line>> right_lines = split_side_by_side(lines);
  std::vector<RawPage> pages;
  if (right_lines) {
    std::vector<RawPage> left = Parser(lines).run();
    std::vector<RawPage> right = Parser(*right_lines).run();
    pages = merge_columns(std::move(left), std::move(right));
  } else {
    pages = Parser(lines).run();
  }
  bool any_numbered = std::any_of(pages.begin(), pages.end(), [](auto& p) { return p.has_numbered(); });
  if (!any_numbered)
    throw TranscriptRefused(
        "no numbered lines were found: the converter expects the line numbers 1, 2, ... at the "
        "start of the lines of every page.");

  ParsedTranscript result;
  // The printed page numbers: the transcript's own where they go up, otherwise one more than
  // the page before.
  std::vector<int> numbers(pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i == 0) {
      numbers[i] = pages[i].number.value_or(1);
    } else if (pages[i].number && *pages[i].number > numbers[i - 1]) {
      numbers[i] = *pages[i].number;
    } else {
      numbers[i] = numbers[i - 1] + 1;
      if (pages[i].number)
        pages[i].repairs.emplace_back(0, "page number " + std::to_string(*pages[i].number) + " does not follow page " +
                                             std::to_string(numbers[i - 1]) + ": taken as page " +
                                             std::to_string(numbers[i]));
    }
  }
  if (options.first_page) {
    int shift = *options.first_page - numbers.front();
    for (int& n : numbers) n += shift;
  }
  const int first = numbers.front();
  const int last = numbers.back();
  if (first < 1 || last > highest_page_number)
    throw TranscriptRefused("the page numbers run from " + std::to_string(first) + " to " + std::to_string(last) +
                            "; a volume's page numbers must lie between 1 and " + std::to_string(highest_page_number) +
                            ". Give another first page with --first-page.");
  if (last - first + 1 > most_pages)
    throw TranscriptRefused("the transcript has " + std::to_string(last - first + 1) + " pages (" +
                            std::to_string(first) + " to " + std::to_string(last) + "), and a volume holds at most " +
                            std::to_string(most_pages) +
                            ". Split the transcript into parts of at most 500 pages and import each as a volume of "
                            "its own (--volume 1, 2, ...).");

  DocumentImage& image = result.image;
  image.reporting_firm = cut(options.firm, 26);
  image.case_name = cut(options.case_name, 26);
  image.witness = cut(options.witness, 18);
  image.date = cut(options.date, 8);
  image.reporter = cut(options.reporter, 18);
  image.first_page = first;
  image.pages.resize(static_cast<std::size_t>(last - first + 1));
  int lines_per_page = 1;

  // A line of the transcript itself, not near its end, is tokenized where it lies (the
  // converted lines are strings of their own).
  const auto input_begin = reinterpret_cast<std::uintptr_t>(text.data());
  const auto input_end = input_begin + text.size();
  auto within_input = [&](std::string_view line) {
    const auto at = reinterpret_cast<std::uintptr_t>(line.data());
    return at - input_begin <= text.size() && input_end - at >= line.size() + line_read_ahead;
  };
  WordNumbers words;
  // The tokens of a page are gathered here, then copied into the page at their exact size;
  // before each line the room grows to the most tokens the line can have (its designator and
  // a token for each character).
  std::vector<ImageToken> page_tokens;
  std::size_t used = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    RawPage& raw = pages[i];
    const int printed = numbers[i];
    ImagePage& page = image.pages[static_cast<std::size_t>(printed - first)];
    std::vector<int> typographic, time_stamps;
    for (auto& [line, message] : raw.repairs) result.repairs.push_back({printed, line, std::move(message)});
    page.lines.reserve(raw.lines.size());
    used = 0;
    int previous_number = 0;
    for (const Line& raw_line : raw.lines) {
      const bool numbered = raw_line.numbered();
      const auto first_token = static_cast<std::uint32_t>(used);
      std::string_view text = raw_line.text();
      if (used + 1 + text.size() > page_tokens.size())
        page_tokens.resize(std::max(2 * page_tokens.size(), used + 1 + text.size()));
      ImageToken* at = page_tokens.data() + used;
      if (numbered) {
        previous_number = raw_line.number();
        lines_per_page = std::max(lines_per_page, raw_line.number());
        std::string_view body = trim(text);
        if (body.size() >= 2 && (body[0] == 'O' || body[0] == '0') && body[1] == '.' &&
            (body.size() == 2 || body[2] == ' ')) {
          *at++ = character_token('q', digit::capital + digit::period);
          body.remove_prefix(2);
          result.repairs.push_back({printed, raw_line.number(), quote_text(text.substr(0, 2)) + " read as \"Q.\""});
        } else {
          const std::size_t designator = read_designator(body, *at);
          at += designator != 0;
          body.remove_prefix(designator);
        }
        text = body;
      }
      at = write_line_tokens(text, words, at, within_input(text));
      used = static_cast<std::size_t>(at - page_tokens.data());
      page.lines.push_back({numbered, numbered ? raw_line.number() : 0, first_token,
                            static_cast<std::uint32_t>(used) - first_token});
      if (raw_line.flagged()) [[unlikely]] {
        // The line's number, or the number of the numbered line above it.
        const int reported = previous_number;
        if (raw_line.typographic() && reported > 0) typographic.push_back(reported);
        if (raw_line.time_stamp() && reported > 0) time_stamps.push_back(reported);
        if (raw_line.unknown())
          result.repairs.push_back({printed, reported, "a character without an ASCII form is shown as \"?\""});
      }
    }
    page.tokens.assign(page_tokens.begin(), page_tokens.begin() + static_cast<std::ptrdiff_t>(used));
    typographic.erase(std::unique(typographic.begin(), typographic.end()), typographic.end());
    time_stamps.erase(std::unique(time_stamps.begin(), time_stamps.end()), time_stamps.end());
    if (!time_stamps.empty())
      result.repairs.push_back({printed, 0, "time stamps removed on lines " + line_list(time_stamps)});
    if (!typographic.empty())
      result.repairs.push_back(
          {printed, 0, "typographic quotes, dashes or letters turned into ASCII on lines " + line_list(typographic)});
  }
  image.lines_per_page = lines_per_page;
  image.words = words.take_words();
  return result;
}

}  // namespace vbtx::importer
