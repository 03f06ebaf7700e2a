#pragma once
// The summary screen of the keyword summary (strip 2): its title rows with the destination,
// the transcript window with its keyword and concordance windows (summary_text_layout()), and
// the keys of the screen that the window does not take itself: F4 a new page, F5 Copy, F6 the
// destination, F7 and F8 the previous and next document, F9 Note and F10 Exit.

#include "summary/summary_copy.h"
#include "summary/summary_note.h"

namespace vbtx {

class KeywordSummary;

class SummaryScreen {
 public:
  explicit SummaryScreen(KeywordSummary& program);

  // Runs the screen while it is in front.
  void run();
  void draw();
  // Entering the screen: the hit lists rebuilt, the pages read again, the screen drawn.
  void enter();

  SummaryCopy& copy() { return copy_; }
  const SummaryCopy& copy() const { return copy_; }

 private:
  KeywordSummary& program_;
  SummaryCopy copy_;
  SummaryNote note_;
};

}  // namespace vbtx
