#pragma once
// The keyword list screen of the keyword summary (strip 1): the case header, the keyword list
// editor without Erase, and F8, the keyword-window switch. Every keyword added, loaded or
// edited is searched at once over the selected documents.

namespace vbtx {

class KeywordSummary;

class SummaryKeywordScreen {
 public:
  explicit SummaryKeywordScreen(KeywordSummary& program) : program_(program) {}

  // Runs the screen while it is in front.
  void run();
  void draw();

 private:
  KeywordSummary& program_;
};

}  // namespace vbtx
