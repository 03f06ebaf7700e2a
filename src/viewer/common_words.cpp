/*
 * Holds the fixed word list and answers whether a given word is in it. The list is one constant
 * table whose order carries two meanings: the index gives the dictionary word number, and the byte
 * order lets is_common_word use a binary search. A change to the table therefore affects both the
 * lookup and the numbers, so a word cannot simply be appended at the end.
 */
#include "viewer/common_words.h"

#include <algorithm>

namespace vbtx {

// The table is a static constant inside the function, so the reference and the views in it stay
// valid for the whole run and callers can keep them. Index i is word 131 + i: "ago" at index 9 is
// word 140.
const std::array<std::string_view, common_word_count>& common_words() {
  // An apostrophe sorts before the letters, which puts "can't" before "cannot" and "we're" before
  // "well". More than 300 entries do not compile, but fewer do: the missing ones would become
  // empty views at the end and break the order the search needs.
  static constexpr std::array<std::string_view, common_word_count> words = {
      "a",         "able",     "about",     "above",      "across",    "actually",  "after",      "again",
      "against",   "ago",      "all",       "almost",     "along",     "already",   "also",       "although",
      "always",    "am",       "among",     "an",         "and",       "another",   "any",        "anybody",
      "anyone",    "anything", "anyway",    "anywhere",   "are",       "aren't",    "around",     "as",
      "at",        "away",     "back",      "be",         "became",    "because",   "become",     "been",
      "before",    "behind",   "being",     "below",      "beside",    "besides",   "between",    "beyond",
      "both",      "but",      "by",        "came",       "can",       "can't",     "cannot",     "certain",
      "come",      "could",    "couldn't",  "did",        "didn't",    "do",        "does",       "doesn't",
      "doing",     "don't",    "done",      "down",       "during",    "each",      "either",     "else",
      "enough",    "even",     "ever",      "every",      "everybody", "everyone",  "everything", "everywhere",
      "few",       "for",      "from",      "further",    "gave",      "get",       "gets",       "getting",
      "give",      "given",    "go",        "goes",       "going",     "gone",      "got",        "had",
      "hadn't",    "has",      "have",      "haven't",    "having",    "he",        "her",        "here",
      "hers",      "herself",  "him",       "himself",    "his",       "how",       "however",    "i",
      "i'd",       "i'm",      "i've",      "if",         "in",        "indeed",    "instead",    "into",
      "is",        "isn't",    "it",        "it's",       "its",       "itself",    "just",       "keep",
      "kept",      "knew",     "know",      "known",      "last",      "least",     "less",       "let",
      "let's",     "like",     "likely",    "made",       "make",      "many",      "may",        "maybe",
      "me",        "might",    "mine",      "more",       "most",      "much",      "must",       "my",
      "myself",    "neither",  "never",     "next",       "no",        "nobody",    "none",       "nor",
      "not",       "nothing",  "now",       "nowhere",    "of",        "off",       "often",      "oh",
      "ok",        "okay",     "on",        "once",       "one",       "only",      "onto",       "or",
      "other",     "others",   "otherwise", "our",        "ours",      "ourselves", "out",        "over",
      "own",       "per",      "perhaps",   "please",     "probably",  "put",       "quite",      "rather",
      "really",    "right",    "said",      "same",       "say",       "saying",    "says",       "see",
      "seem",      "seemed",   "seems",     "seen",       "several",   "shall",     "she",        "should",
      "shouldn't", "simply",   "since",     "so",         "some",      "somebody",  "someone",    "something",
      "sometimes", "somewhat", "still",     "such",       "sure",      "take",      "taken",      "than",
      "that",      "that's",   "the",       "their",      "theirs",    "them",      "themselves", "then",
      "there",     "there's",  "therefore", "these",      "they",      "they're",   "thing",      "things",
      "think",     "this",     "those",     "though",     "through",   "thus",      "to",         "together",
      "too",       "took",     "toward",    "uh",         "um",        "under",     "until",      "up",
      "upon",      "us",       "usually",   "very",       "was",       "wasn't",    "way",        "we",
      "we're",     "well",     "went",      "were",       "what",      "whatever",  "when",       "whenever",
      "where",     "whereas",  "whether",   "which",      "while",     "who",       "whoever",    "whole",
      "whom",      "whose",    "why",       "will",       "with",      "within",    "without",    "won't",
      "would",     "wouldn't", "yeah",      "yes",        "yet",       "you",       "you're",     "you've",
      "your",      "yours",    "yourself",  "yourselves",
  };
  return words;
}

// Works on a copy, so the caller's text is untouched. Blanks or punctuation around the word are
// not removed and make the lookup fail. An empty word gives false, as the list has no empty entry.
bool is_common_word(std::string_view word) {
  const auto& words = common_words();
  // The list is in byte order; a word is compared with its letters A-Z taken as a-z.
  std::string lower(word);
  // Only the 26 ASCII capitals change, whatever the locale; other bytes, the apostrophe included,
  // are compared as they are.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // Both sides compare as unsigned bytes, the order the table is written in, so about nine
  // comparisons settle a word.
  return std::binary_search(words.begin(), words.end(), std::string_view(lower));
}

}  // namespace vbtx
