/*
 * Writes made-up court transcripts as plain text and lists the plans of a small set of sample
 * volumes. Writer first collects the whole proceeding as a flat list of line texts, from the
 * caption to the certificate; generate_transcript then lays that list out as numbered pages with
 * headings and footers. A page is nothing but a stretch of 25 entries in the list, so a part that
 * must begin on a new page relies on the padding before it. The wording comes from patterns filled
 * from one shared Random, so a draw that is added, removed or moved changes the text after it.
 */
#include "importer/sample_case.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace vbtx::importer {

namespace {

// Counts the numbered lines only: the page number, the heading and the footer are added to these
// when a page is laid out.
constexpr int lines_per_page = 25;
// The width that wrap and centred work to, indent included. The line number and its blank, three
// characters, are put in front later and do not count.
constexpr std::size_t text_width = 56;
constexpr const char* firm_footer = "COBALT RIDGE REPORTING, LLC   (555) 014-2290";

// A small deterministic generator (xorshift32), the same on every platform.
class Random {
 public:
  // The multiplication sets neighbouring seeds such as 11 and 12 far apart, and the added 1 gives
  // seed 0 the state 1. A state of zero would stay zero through all three shifts.
  explicit Random(unsigned seed) : state_(seed * 2654435761u + 1u) {}
  unsigned next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Gives 0 to n - 1, so n has to be positive. The remainder is taken unsigned, as a draw beyond
  // the range of int would otherwise turn negative.
  int below(int n) { return static_cast<int>(next() % static_cast<unsigned>(n)); }
  // Uses one draw. The remainder by N selects the text, so adding a text to a table also changes
  // which of the others a given seed picks.
  template <std::size_t N>
  std::string_view pick(const std::array<std::string_view, N>& a) {
    return a[static_cast<std::size_t>(below(N))];
  }

 private:
  std::uint32_t state_;
};

// These bring their own article or title, because the patterns use {person} bare. The table sizes
// are written out: if a size were larger than the number of texts, the rest would be empty views
// that pick could return.
constexpr std::array<std::string_view, 10> people = {
    "Mr. Okonkwo", "Ms. Lindqvist",    "Dana Reyes-Whitcombe", "the dispatcher",    "Captain Aldous Ferrante",
    "Mr. Tsai",    "the harbor pilot", "Ms. Quarles",          "the night foreman", "Mr. Baptiste"};
// Things and places carry no article; the patterns supply the word before the slot.
constexpr std::array<std::string_view, 12> things = {
    "bill of lading",    "cargo manifest",   "mooring lines",        "crane log",
    "weather advisory",  "insurance binder", "maintenance schedule", "container seals",
    "inspection report", "berth assignment", "fuel invoices",        "radio log"};
constexpr std::array<std::string_view, 8> places = {"Pier 9 office",
                                                    "loading dock",
                                                    "terminal gate",
                                                    "wheelhouse",
                                                    "marine office in Port Ardley",
                                                    "warehouse on Sedge Street",
                                                    "north berth",
                                                    "dispatch trailer"};
constexpr std::array<std::string_view, 8> dates = {
    "October 3rd, 2021", "the morning of October 4th", "late September", "the 14th of November",
    "that Friday",       "the week before the storm",  "January 2022",   "the night of the collision"};
// Plain verb forms, since the patterns place them after "did you".
constexpr std::array<std::string_view, 8> verbs = {"review",  "sign",    "receive", "inspect",
                                                   "discuss", "approve", "send",    "see"};

// Copies the pattern and puts a fresh draw where a slot such as {person} stands, so the same slot
// twice in a pattern can give two different texts. Every '{' needs its '}': without it end would
// be npos, the loop's increment would wrap i to 0 and the pattern would start over without end.
std::string fill(std::string_view pattern, Random& r) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '{') {
      out.push_back(pattern[i]);
      continue;
    }
    std::size_t end = pattern.find('}', i);
    std::string_view slot = pattern.substr(i + 1, end - i - 1);
    // The offsets keep the numbers at a fixed digit count without padding. Minutes are 10 + 0..49,
    // so times run from 1:10 to 11:59; the last group of an amount is 100 + 0..899, so amounts run
    // from $2,100 to $81,999.
    if (slot == "person")
      out += r.pick(people);
    else if (slot == "thing")
      out += r.pick(things);
    else if (slot == "place")
      out += r.pick(places);
    else if (slot == "date")
      out += r.pick(dates);
    else if (slot == "verb")
      out += r.pick(verbs);
    else if (slot == "hour")
      out += std::to_string(1 + r.below(11)) + ":" + std::to_string(10 + r.below(50));
    else if (slot == "money")
      out += "$" + std::to_string(2 + r.below(80)) + "," + std::to_string(100 + r.below(900));
    // Leaves i on the closing brace, which the loop's increment then steps over.
    i = end;
  }
  // A slot may open the sentence with a small letter: "{person} handled that." filled with "the
  // dispatcher" becomes "The dispatcher handled that." Subtracting 32 makes an ASCII small letter
  // a capital.
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 32);
  return out;
}

constexpr std::array<std::string_view, 16> questions = {"Did you {verb} the {thing} on {date}?",
                                                        "When did you first {verb} the {thing}?",
                                                        "What did {person} tell you about the {thing}?",
                                                        "Who else was present at the {place} that day?",
                                                        "Can you describe for the jury what the {thing} showed?",
                                                        "How long had you worked at the {place} by {date}?",
                                                        "Where were you at about {hour} that evening?",
                                                        "Is it your testimony that {person} never saw the {thing}?",
                                                        "And after that conversation, what did you do?",
                                                        "Did anyone ask you to change the {thing}?",
                                                        "How much was the invoice for the repairs, if you know?",
                                                        "Were you aware of any problem with the {thing} before {date}?",
                                                        "What is your understanding of why the {thing} was not signed?",
                                                        "Did you keep any notes of your calls with {person}?",
                                                        "Was that the usual practice at the {place}?",
                                                        "Had you ever spoken with {person} before {date}?"};
// An answer is drawn without regard to the question before it, so a new pattern has to make sense
// after any of them.
constexpr std::array<std::string_view, 16> answers = {
    "Yes.",
    "No.",
    "I don't recall.",
    "I believe it was {date}, but I would have to check the {thing}.",
    "{person} handled that. I only saw it afterwards.",
    "It was at the {place}, as far as I remember.",
    "Not that I know of.",
    "That's my signature, yes.",
    "About {money}, I think. It could have been more.",
    "I told {person} that the {thing} was wrong and that somebody needed to fix it before the ship left.",
    "We talked at the {place} around {hour}, and then I went home.",
    "I can't say for certain. It was a long time ago.",
    "Yes, every shift. That was the rule.",
    "No. I never saw it until my lawyer showed it to me.",
    "Probably. I would not have done it otherwise.",
    "I don't know what you mean by that."};
// These texts and the rulings are printed without passing through fill, so a slot written in one
// of them would appear with its braces.
constexpr std::array<std::string_view, 8> objections = {"Objection to the form of the question.",
                                                        "Objection. Calls for speculation.",
                                                        "Objection. Asked and answered.",
                                                        "Objection; foundation.",
                                                        "Objection. Compound.",
                                                        "I'll object to the form. You can answer.",
                                                        "Objection. Mischaracterizes the testimony.",
                                                        "Objection, vague as to time."};
constexpr std::array<std::string_view, 10> arguments = {
    "Your Honor, the {thing} was produced to us only last week, and it goes to the heart of the claim.",
    "The record is clear that {person} was told about the {thing} on {date}.",
    "We are not asking the Court to decide the merits today, only whether the {thing} comes in.",
    "Counsel had every opportunity to depose {person} and chose not to.",
    "The defendant's own {thing} contradicts the declaration on this point.",
    "If the Court looks at Exhibit {exhibit}, the second page, the entry for {date} is simply missing.",
    "There is no prejudice. The {thing} has been in their files since {date}.",
    "We would ask for a short continuance so that the {thing} can be authenticated.",
    "That is a question for the jury, not for a motion in limine.",
    "The plaintiffs rely on the {thing}, and nothing more, and that is not enough."};
constexpr std::array<std::string_view, 8> rulings = {"All right. I'll hear from the other side.",
                                                     "The objection is overruled.",
                                                     "Sustained.",
                                                     "I'll take that under advisement.",
                                                     "Go ahead, counsel.",
                                                     "Let's keep this moving, please.",
                                                     "I have read the papers. Anything new?",
                                                     "The motion is granted in part and denied in part."};

// Cuts a paragraph into lines of at most text_width characters.
std::vector<std::string> wrap(const std::string& paragraph, std::size_t first_indent, std::size_t indent) {
  // Words are split at each single blank, so a run of blanks yields empty words that each add one
  // blank again. That is how the three blanks after "Q." survive the wrapping.
  std::vector<std::string> lines;
  std::string line(first_indent, ' ');
  std::size_t start = 0;
  bool first_word = true;
  while (start < paragraph.size()) {
    std::size_t end = paragraph.find(' ', start);
    if (end == std::string::npos) end = paragraph.size();
    std::string word = paragraph.substr(start, end - start);
    start = end + 1;
    // The 1 is the blank before the word: a line of 50 characters takes a word of five (56) but
    // not one of six (57). A word that opens a line is placed without this test, so one too long
    // for the width stays whole.
    if (!first_word && line.size() + 1 + word.size() > text_width) {
      lines.push_back(line);
      line = std::string(indent, ' ');
      first_word = true;
    }
    if (!first_word) line.push_back(' ');
    line += word;
    first_word = false;
  }
  // The last line is still open when the words run out. An empty paragraph therefore gives one
  // line, holding just the first indent.
  lines.push_back(line);
  return lines;
}

// Collects a transcript's lines in printing order. It keeps a reference to the plan, which has to
// outlive it, and one Random that all its parts draw from in turn.
struct Writer {
  const TranscriptPlan& plan;
  Random random;
  std::vector<std::string> lines;  // the numbered lines' texts, in order
  // The number the next exhibit gets; it moves on only after all the lines naming the current one
  // are written.
  int exhibit;
  // In a deposition, examiner asks the questions and defender objects. The two names are exchanged
  // when the other side takes over.
  std::string examiner = "MS. HOLLOWAY";
  std::string defender = "MR. DRUMMOND";

  explicit Writer(const TranscriptPlan& p) : plan(p), random(p.seed), exhibit(p.first_exhibit) {}

  void add(const std::vector<std::string>& more) { lines.insert(lines.end(), more.begin(), more.end()); }
  void paragraph(const std::string& text, std::size_t first = 10, std::size_t rest = 5) {
    add(wrap(text, first, rest));
  }
  // Five blanks, "Q." and three blanks put the text ten characters in, level with the first line
  // of an ordinary paragraph. Continuation lines go back to five.
  void q(const std::string& text) { add(wrap("Q.   " + text, 5, 5)); }
  void a(const std::string& text) { add(wrap("A.   " + text, 5, 5)); }
  void speaker(const std::string& who, const std::string& text) { paragraph(who + ": " + text); }
  // A text of 22 characters gets (56 - 22) / 2 = 17 blanks. One as wide as the line or wider gets
  // none; without the test the unsigned subtraction would wrap to a huge pad.
  void centred(const std::string& text) {
    std::size_t pad = text.size() < text_width ? (text_width - text.size()) / 2 : 0;
    lines.push_back(std::string(pad, ' ') + text);
  }
  void blank() { lines.emplace_back(); }

  // Has to be written first, into an empty list: its closing padding counts from the start of the
  // transcript and so fills page 1.
  void caption() {
    centred("SUPERIOR COURT OF THE STATE OF COLUMBIA");
    centred("COUNTY OF ARDLEY");
    blank();
    lines.push_back("   ERIKA HALVORSEN and HALVORSEN");
    lines.push_back("   FISHERIES, INC.,");
    lines.push_back("                  Plaintiffs,");
    lines.push_back("        vs.                        Case No. 21-CV-04417");
    lines.push_back("   BRIGHTWATER CONTAINER LINES,");
    lines.push_back("   LTD., et al.,");
    lines.push_back("                  Defendants.");
    blank();
    if (plan.kind == ProceedingKind::deposition) {
      centred("DEPOSITION OF " + plan.witness);
      centred(plan.date_words);
      blank();
      lines.push_back("   Taken at the offices of Drummond & Pike LLP,");
      lines.push_back("   400 Lantern Way, Port Ardley, Columbia");
    } else {
      centred("HEARING ON MOTIONS IN LIMINE");
      centred("BEFORE THE HONORABLE MIRIAM STAVROS");
      centred(plan.date_words);
    }
    // A deposition has 16 lines at this point and a hearing 14; the blank, the reporter's line and
    // the padding bring either to 25, so the next part begins on page 2.
    blank();
    lines.push_back("   Reported by: RUTH VANDERMEER, CSR No. 7731");
    while (lines.size() % lines_per_page) blank();
  }

  // Expects the list to end at a page end. Its 15 lines are padded to 25 and so take up one page
  // of their own.
  void appearances() {
    centred("A P P E A R A N C E S");
    blank();
    lines.push_back("   For the Plaintiffs:");
    lines.push_back("        HOLLOWAY KEMP LLP");
    lines.push_back("        BY: ADRIENNE HOLLOWAY, ESQ.");
    lines.push_back("        18 Fremont Street, Suite 900");
    lines.push_back("        Port Ardley, Columbia 90411");
    blank();
    lines.push_back("   For the Defendants:");
    lines.push_back("        DRUMMOND & PIKE LLP");
    lines.push_back("        BY: CALVIN DRUMMOND, ESQ.");
    lines.push_back("        400 Lantern Way");
    lines.push_back("        Port Ardley, Columbia 90412");
    blank();
    lines.push_back("   Also present: Tobias Wren, videographer");
    while (lines.size() % lines_per_page) blank();
  }

  // Writes the marking, the question and the answer with the same number before counting on. The
  // second indent of 10 keeps a wrapped parenthetical aligned under its first line.
  void exhibit_marked() {
    paragraph("(Exhibit " + std::to_string(exhibit) + " was marked for identification.)", 10, 10);
    q("I'm handing you what has been marked as Exhibit " + std::to_string(exhibit) + ". Do you recognize it?");
    a(fill(random.below(2) ? "Yes. That's the {thing} from the {place}." : "I think so. It looks like the {thing}.",
           random));
    ++exhibit;
  }

  // Writes the swearing-in and the opening questions whatever the value of until, then adds
  // exchanges up to that many lines, counted from the start of the transcript and not of the body.
  void deposition_body(std::size_t until) {
    centred(plan.witness + ",");
    paragraph("having been first duly sworn, was examined and testified as follows:", 5, 5);
    blank();
    centred("EXAMINATION");
    lines.push_back("   BY " + examiner + ":");
    q("Good morning. Would you state your full name for the record?");
    a("My name is " + plan.witness.substr(0, 1) + std::string(plan.witness.substr(1)) + ".");
    q("Have you ever had your deposition taken before?");
    a("No, this is the first time.");
    bool cross = false;
    // The length is tested between exchanges only, so the last one may run past until;
    // generate_transcript cuts the surplus off.
    while (lines.size() < until) {
      // One roll chooses the exchange, and the bounds add up: 8 in 100 mark an exhibit, the next 8
      // bring an objection, 2 a recess. The bulk, 23 and above, are a plain question and answer.
      int roll = random.below(100);
      if (roll < 8) {
        exhibit_marked();
      } else if (roll < 16) {
        q(fill(random.pick(questions), random));
        speaker(defender, std::string(random.pick(objections)));
        a(fill(random.pick(answers), random));
      } else if (roll < 18) {
        speaker(examiner, "Let's go off the record for a moment.");
        paragraph("(A recess was taken.)", 10, 10);
        lines.push_back("   BY " + examiner + ":");
      } else if (roll < 20 && !cross && lines.size() > until * 3 / 4) {
        // The other side takes over at most once, and only in the last quarter: with until at 1075
        // the list must hold more than 806 lines. At other times a roll of 18 or 19 falls through
        // to the repeated question below, which then has 5 chances in 100 instead of 3.
        speaker(examiner, "I have nothing further at this time.");
        blank();
        centred("EXAMINATION");
        // The exchange has to stand between the closing remark, which is still the old examiner's,
        // and the "BY" line, which names the new one. Later objections then come from the side
        // that asked before.
        std::swap(examiner, defender);
        lines.push_back("   BY " + examiner + ":");
        cross = true;
      } else if (roll < 23) {
        speaker("THE WITNESS", "Could you repeat the question?");
        q(fill(random.pick(questions), random));
        a(fill(random.pick(answers), random));
      } else {
        q(fill(random.pick(questions), random));
        a(fill(random.pick(answers), random));
      }
    }
  }

  // Works like deposition_body, with the same meaning of until and the same possible surplus, but
  // as speeches by the judge and the two lawyers.
  void hearing_body(std::size_t until) {
    speaker("THE COURT", "Good morning. We are on the record in Halvorsen versus Brightwater. Appearances, please.");
    speaker("MS. HOLLOWAY", "Adrienne Holloway for the plaintiffs, Your Honor.");
    speaker("MR. DRUMMOND", "Calvin Drummond for the defendants. Good morning.");
    speaker("THE COURT", "We have the motions in limine. Ms. Holloway, it's your motion.");
    while (lines.size() < until) {
      int roll = random.below(100);
      // Drawn in every round, even where the branch taken has no use for it. Moving it into the
      // branches would shift the later draws and change the text a seed gives.
      std::string lawyer = random.below(2) ? "MS. HOLLOWAY" : "MR. DRUMMOND";
      if (roll < 45) {
        std::string text = fill(random.pick(arguments), random);
        std::size_t at = text.find("{exhibit}");
        if (at != std::string::npos) text.replace(at, 9, std::to_string(plan.first_exhibit + random.below(12)));
        // The second argument is drawn and capitalised by itself, so the two read as separate
        // sentences of one speech.
        speaker(lawyer, text + " " + fill(random.pick(arguments), random));
      } else if (roll < 70) {
        speaker("THE COURT", std::string(random.pick(rulings)));
      } else if (roll < 78) {
        speaker("THE COURT", "Let me ask you this, counsel. " + fill(random.pick(questions), random));
        speaker(lawyer, fill(random.pick(answers), random));
      } else if (roll < 84) {
        // All three paragraphs name the same exhibit, so the count goes up after the last of them.
        speaker(lawyer, "Your Honor, may I approach? I'm handing up Exhibit " + std::to_string(exhibit) + ".");
        speaker("THE COURT",
                "You may. Exhibit " + std::to_string(exhibit) + " is received for purposes of this motion.");
        paragraph("(Exhibit " + std::to_string(exhibit) + " was received.)", 10, 10);
        ++exhibit;
      } else if (roll < 88) {
        speaker("THE COURT", "We'll take ten minutes.");
        paragraph("(A recess was taken.)", 10, 10);
        speaker("THE COURT", "Back on the record.");
      } else {
        // The remaining 12 rolls in 100 call a witness, who gets a "BY" line and three questions
        // with answers, in the form used in a deposition.
        speaker("THE COURT", "Any witness on this point?");
        speaker("MS. HOLLOWAY", "Briefly, Your Honor. We call " + std::string(random.pick(people)) + ".");
        lines.push_back("   BY MS. HOLLOWAY:");
        for (int i = 0; i < 3; ++i) {
          q(fill(random.pick(questions), random));
          a(fill(random.pick(answers), random));
        }
      }
    }
  }

  // Starts on a fresh page and pads to the end of it. The first padding adds nothing when the body
  // already ends at a page end.
  void certificate() {
    while (lines.size() % lines_per_page) blank();
    centred("REPORTER'S CERTIFICATE");
    blank();
    paragraph(
        "I, RUTH VANDERMEER, a Certified Shorthand Reporter of the State of Columbia, do hereby "
        "certify that the foregoing proceedings were taken down by me in shorthand at the time and "
        "place therein set forth and thereafter transcribed under my direction; that the foregoing "
        "is a full, true and correct transcript of my shorthand notes so taken.",
        10, 5);
    blank();
    paragraph("I further certify that I am neither counsel for nor related to any party to said action.", 10, 5);
    blank();
    lines.push_back("   Dated: " + plan.date_words);
    blank();
    lines.push_back("                  ______________________________");
    lines.push_back("                  RUTH VANDERMEER, CSR No. 7731");
    while (lines.size() % lines_per_page) blank();
  }
};

}  // namespace

// Needs a plan of at least two pages. The last page is the certificate's, so with one page the
// body would be cut to no lines and there would be no last line to overwrite.
std::string generate_transcript(const TranscriptPlan& plan) {
  Writer w(plan);
  w.caption();
  // A short transcript goes without this page, which leaves more of its few pages to the
  // testimony.
  if (plan.pages > 3) w.appearances();
  // The lines before the certificate page, front pages included: 44 pages give 43 * 25 = 1075.
  std::size_t body_end = static_cast<std::size_t>(plan.pages - 1) * lines_per_page;
  if (plan.kind == ProceedingKind::deposition)
    w.deposition_body(body_end);
  else
    w.hearing_body(body_end);
  // Close the body at a page end, then the certificate page.
  w.lines.resize(std::min(w.lines.size(), body_end));
  // The closing remark overwrites the last line instead of following it, since one line more would
  // push the body onto another page.
  if (plan.kind == ProceedingKind::deposition)
    w.lines.back() = "          (Whereupon, the deposition was concluded.)";
  else
    w.lines.back() = "          (Whereupon, the proceedings were adjourned.)";
  w.certificate();
  // Fixes the length at exactly pages * 25, which the page loop depends on: it reads that many
  // entries without checking the index.
  w.lines.resize(static_cast<std::size_t>(plan.pages) * lines_per_page);

  std::string out;
  out.reserve(w.lines.size() * 64);
  for (int page = 1; page <= plan.pages; ++page) {
    // The form feed stands between pages, so there is none before the first or after the last.
    if (page > 1) out += "\f";
    char buf[96];
    // Both forms are set to the right by the field width: "Page 7" ends in column 60, a bare 7 in
    // column 62.
    if (plan.page_word_headings) {
      std::snprintf(buf, sizeof buf, "%60s\n", ("Page " + std::to_string(page)).c_str());
    } else {
      std::snprintf(buf, sizeof buf, "%62d\n", page);
    }
    out += buf;
    std::string heading = plan.kind == ProceedingKind::deposition ? "   " + plan.header_name + " - " + plan.date_words
                                                                  : "   HEARING - " + plan.date_words;
    out += heading + "\n\n";
    for (int line = 1; line <= lines_per_page; ++line) {
      const std::string& text = w.lines[static_cast<std::size_t>((page - 1) * lines_per_page + line - 1)];
      std::snprintf(buf, sizeof buf, "%2d ", line);
      out += buf;
      out += text;
      while (!out.empty() && out.back() == ' ') out.pop_back();
      out += "\n";
    }
    out += "\n        ";
    out += firm_footer;
    out += "\n";
  }
  return out;
}

// The volumes are independent of each other: first exhibit numbers and seeds are set by hand, so a
// change to one plan does not alter the text of another volume.
std::vector<SampleVolume> sample_volumes() {
  std::vector<SampleVolume> volumes;
  auto make = [&](std::string file, std::string base, int volume, ProceedingKind kind, std::string witness,
                  std::string header, std::string date_words, std::string date, int pages, int first_exhibit,
                  unsigned seed, bool page_words) {
    SampleVolume v;
    v.file_name = std::move(file);
    v.base_name = std::move(base);
    v.volume = volume;
    v.plan.kind = kind;
    // Copied and not moved, because the document information further down takes its name from the
    // same string.
    v.plan.witness = witness;
    v.plan.header_name = std::move(header);
    v.plan.date_words = std::move(date_words);
    v.plan.pages = pages;
    v.plan.first_exhibit = first_exhibit;
    v.plan.seed = seed;
    v.plan.page_word_headings = page_words;
    // Cut to the 18 characters of the witness field; the transcript itself prints the name in
    // full.
    v.options.witness = witness.substr(0, 18);
    v.options.date = std::move(date);
    v.options.reporter = "RUTH VANDERMEER";
    v.options.firm = "COBALT RIDGE REPORTING";
    v.options.case_name = "HALVORSEN V. BRIGHTWATER";
    volumes.push_back(std::move(v));
  };
  make("halvorsen-pellington-vol1.txt", "PELLNGTN", 1, ProceedingKind::deposition, "NORA PELLINGTON", "PELLINGTON",
       "March 4, 2024", "03/04/24", 44, 1, 11, false);
  // Shares its base name with the volume before, and the volume number tells them apart. Its
  // exhibits start at 19, a fixed number that is not taken from where volume 1 stopped.
  make("halvorsen-pellington-vol2.txt", "PELLNGTN", 2, ProceedingKind::deposition, "NORA PELLINGTON", "PELLINGTON",
       "March 5, 2024", "03/05/24", 41, 19, 12, false);
  make("halvorsen-ackerly-vol1.txt", "ACKERLY", 1, ProceedingKind::deposition, "DESMOND ACKERLY", "ACKERLY",
       "April 9, 2024", "04/09/24", 42, 31, 21, false);
  // The one volume with "Page n" headings, so the set holds both forms of page number as well as
  // both kinds of proceeding.
  make("halvorsen-hearing-vol1.txt", "HEARING", 1, ProceedingKind::hearing, "MOTION HEARING", "HEARING", "May 20, 2024",
       "05/20/24", 40, 40, 31, true);
  return volumes;
}

}  // namespace vbtx::importer
