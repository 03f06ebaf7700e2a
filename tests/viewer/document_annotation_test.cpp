// Annotations of a line and page markers, with their marks in the text: flag digits in the
// line-start tokens and the page's marker slot.

#include <gtest/gtest.h>

#include "platform/byte_order.h"
#include "platform/file_faults.h"
#include "support/child_process.h"
#include "viewer/document_set.h"
#include "viewer/document_writer.h"
#include "viewer/fixtures/document_fixture.h"

namespace vbtx {
namespace {

using testing::ScratchFolder;

class DocumentAnnotation : public ::testing::Test {
 protected:
  void open(const DocumentImage& image) {
    write_document_set(image, dir.path(), "SMITH", 2);
    doc = Document::open(dir / "SMITH", 2);
  }
  int flags_of(int page, int line) {
    for (const auto& l : doc.read_page(page).lines)
      if (l.start == LineStart::numbered && l.number == line) return l.flags;
    return -1;
  }
  AnnotationOutcome add(int g, AnnotationType type, const std::string& text) {
    return add_line_annotation(doc.annotation_file(), doc.text_file(), doc.header().x, g, type, text);
  }
  AnnotationOutcome remove(int g, AnnotationType type) {
    return delete_line_annotation(doc.annotation_file(), doc.text_file(), doc.header().x, g, type);
  }
  ScratchFolder dir;
  Document doc;
};

TEST_F(DocumentAnnotation, FlagDigitIsTheSumOfTheKindsPresent) {
  open(testing::sample_image());
  EXPECT_EQ(add(2, AnnotationType::cross_reference, "see page 12"), AnnotationOutcome::done);
  EXPECT_EQ(flags_of(1, 2), 1);
  EXPECT_EQ(add(2, AnnotationType::note, "a note"), AnnotationOutcome::done);
  EXPECT_EQ(flags_of(1, 2), 5);
  EXPECT_EQ(add(2, AnnotationType::issue, "damages"), AnnotationOutcome::done);
  EXPECT_EQ(flags_of(1, 2), 7);
  EXPECT_EQ(remove(2, AnnotationType::note), AnnotationOutcome::done);
  EXPECT_EQ(flags_of(1, 2), 3);
  EXPECT_EQ(remove(2, AnnotationType::issue), AnnotationOutcome::done);
  EXPECT_EQ(flags_of(1, 2), 1);
  EXPECT_EQ(flags_of(1, 1), 0);  // the neighbours keep theirs
  EXPECT_EQ(flags_of(1, 3), 0);
  // The text of the line is unchanged.
  EXPECT_EQ(doc.read_page(1).lines[1].tokens.size(), 4u);
  // Deleting what is not there is refused and changes nothing.
  EXPECT_EQ(remove(2, AnnotationType::note), AnnotationOutcome::refused);
  EXPECT_EQ(flags_of(1, 2), 1);
}

TEST_F(DocumentAnnotation, TheLastLineOfAPageIsFoundFromG) {
  open(testing::sample_image());
  // G = 75 is page 3, line 25 (a line of 0 in G mod 25 counts as the last line of the page).
  EXPECT_EQ(add(75, AnnotationType::issue, "last line"), AnnotationOutcome::done);
  EXPECT_EQ(flags_of(3, 25), 2);
  // A line the document does not have, which no flag could show, takes no annotation: the
  // lines of the empty page 2, and line 24 of page 3, which holds only line 25.
  EXPECT_FALSE(has_numbered_line(doc.text_file(), doc.header().x, 30));
  EXPECT_TRUE(has_numbered_line(doc.text_file(), doc.header().x, 75));
  for (int g : {30, 26, 74, 76, 0}) {
    EXPECT_EQ(add(g, AnnotationType::issue, "no such line"), AnnotationOutcome::refused) << g;
    EXPECT_FALSE(doc.annotation_file().find_annotation(stored_line(g), AnnotationType::issue).found()) << g;
  }
}

TEST_F(DocumentAnnotation, MarkerInTheSlotAfterAPageStartInTheLastSlotOfARecord) {
  // Page 1 is 31 tokens long (page start, slot, line start and 28 words), so page 2 starts in
  // the last slot of record 2 and its marker slot is the first token of record 3.
  DocumentImage image = testing::sample_image();
  image.pages[0] = ImagePage{};
  image.pages[0].add_line(true, 1, std::vector<ImageToken>(28, testing::word_token(testing::w_apple)));
  open(image);
  ASSERT_EQ(doc.header().x.page_table[1], 2);
  const PageText before = doc.read_page(2);
  ASSERT_EQ(before.page_start, (TokenPosition{2, 15}));
  ASSERT_EQ(before.marker_slot, (TokenPosition{3, 0}));
  EXPECT_FALSE(before.marked);

  EXPECT_EQ(set_page_marker(doc.annotation_file(), doc.text_file(), doc.header().x, 2), AnnotationOutcome::done);
  auto t = testing::read_bytes_file(dir / "SMITH.T2");
  EXPECT_EQ(t[64], 0x21);
  EXPECT_EQ(t[65], 0x21);
  EXPECT_TRUE(doc.read_page(2).marked);
  EXPECT_FALSE(doc.read_page(1).marked);
  EXPECT_TRUE(doc.annotation_file().find_annotation(stored_line(26), AnnotationType::marker).found());
  // A second marker on the same page is refused.
  EXPECT_EQ(set_page_marker(doc.annotation_file(), doc.text_file(), doc.header().x, 2), AnnotationOutcome::refused);

  EXPECT_EQ(clear_page_marker(doc.annotation_file(), doc.text_file(), doc.header().x, 2), AnnotationOutcome::done);
  t = testing::read_bytes_file(dir / "SMITH.T2");
  EXPECT_EQ(t[64], 0x20);
  EXPECT_FALSE(doc.read_page(2).marked);
  EXPECT_FALSE(doc.annotation_file().find_annotation(stored_line(26), AnnotationType::marker).found());
  EXPECT_EQ(set_page_marker(doc.annotation_file(), doc.text_file(), doc.header().x, 9), AnnotationOutcome::refused);
}

// A crash at every change of an add, and the loss of what was not durable: the note added
// before is kept, and on opening the document every entry's line carries its flag, so that
// the viewer shows what the reports and searches find. Adding again finishes as a clean add.
TEST_F(DocumentAnnotation, ACrashAtAnyChangeOfAnAddLeavesFlagsThatShowEveryEntry) {
  auto check_agreement = [&](const char* when, long k) {
    for (const auto type : {AnnotationType::cross_reference, AnnotationType::issue, AnnotationType::note})
      for (const auto& e : doc.annotation_file().list_annotations(type)) {
        const PageLine at = page_line_of(e.stored_line + 32000, doc.header().lines_per_page);
        EXPECT_NE(flags_of(at.page_index, at.line) & annotation_line_flag(type), 0) << when << " " << k;
      }
  };
  long changes = 0;
  {
    open(testing::sample_image());
    ASSERT_EQ(add(2, AnnotationType::note, "kept"), AnnotationOutcome::done);
    auto counting = FaultInjection::count_calls();
    ASSERT_EQ(add(2, AnnotationType::issue, "new issue"), AnnotationOutcome::done);
    changes = counting.calls();
  }
  ASSERT_GE(changes, 4);
  for (long k = 1; k <= changes; ++k) {
    open(testing::sample_image());
    ASSERT_EQ(add(2, AnnotationType::note, "kept"), AnnotationOutcome::done);
    {
      auto crash = FaultInjection::crash_at(k);
      EXPECT_THROW(add(2, AnnotationType::issue, "new issue"), InjectedCrash) << k;
      doc = Document();
      crash.lose_unsynced_data();
    }
    {
      // On the disk, before any repair: no entry lies on a line without its flag.
      XFile x(dir / "SMITH.X2");
      const XHeader h = x.read_header();
      TextFile t(dir / "SMITH.T2", h.last_text_record);
      AnnotationFile e(dir / "SMITH.E2");
      for (const auto type : {AnnotationType::issue, AnnotationType::note})
        for (const auto& entry : e.list_annotations(type)) {
          const PageLine at = page_line_of(entry.stored_line + 32000, h.lines_per_page);
          int flags = -1;
          for (const auto& l : t.read_page(h.page_table[static_cast<std::size_t>(at.page_index - 1)]).lines)
            if (l.start == LineStart::numbered && l.number == at.line) flags = l.flags;
          EXPECT_NE(flags & annotation_line_flag(type), 0) << "on the disk " << k;
        }
    }
    doc = Document::open(dir / "SMITH", 2);
    EXPECT_EQ(doc.annotation_file().find_annotation(stored_line(2), AnnotationType::note).text, "kept") << k;
    check_agreement("after the crash", k);
    // The user adds the issue again (refused when it was already linked in).
    add(2, AnnotationType::issue, "new issue");
    EXPECT_EQ(doc.annotation_file().find_annotation(stored_line(2), AnnotationType::issue).text, "new issue") << k;
    EXPECT_EQ(flags_of(1, 2), 6) << k;
    check_agreement("after the re-run", k);
  }
}

TEST_F(DocumentAnnotation, OpeningSetsMissingFlagsAndReportsEntriesWithoutALine) {
  write_document_set(testing::sample_image(), dir.path(), "SMITH", 2);
  {
    // Entries written without their flags, as a crash or an older program could leave them.
    AnnotationFile e(dir / "SMITH.E2");
    ASSERT_EQ(e.add_annotation(stored_line(2), AnnotationType::cross_reference, "see 12"), AnnotationOutcome::done);
    ASSERT_EQ(e.add_annotation(stored_line(2), AnnotationType::note, "note"), AnnotationOutcome::done);
    // Page 2 has no lines: G = 30 is line 5 of an empty page.
    ASSERT_EQ(e.add_annotation(stored_line(30), AnnotationType::issue, "lost line"), AnnotationOutcome::done);
  }
  doc = Document::open(dir / "SMITH", 2);
  EXPECT_EQ(flags_of(1, 2), 5);
  ASSERT_EQ(doc.unplaced_annotations().size(), 1u);
  EXPECT_EQ(doc.unplaced_annotations()[0].text, "lost line");
  EXPECT_EQ(doc.unplaced_annotations()[0].type, AnnotationType::issue);
}

}  // namespace
}  // namespace vbtx

namespace vbtx {
namespace {

// Two viewers with the same document open, each in a process of its own, annotate the same
// lines at once with different kinds: afterwards every line carries both entries and a flag
// digit that shows both.
TEST_F(DocumentAnnotation, TwoViewersAnnotatingTheSameLinesAtOnceKeepEveryEntryAndFlag) {
  constexpr int lines = 20;  // lines 1-20 of page 1
  DocumentImage image = testing::sample_image();
  const ImageLine first = image.pages[0].lines[0];
  image.pages[0].lines.clear();
  for (int n = 1; n <= lines; ++n) {
    image.pages[0].lines.push_back(first);
    image.pages[0].lines.back().number = n;
  }
  open(image);
  doc = Document{};
  auto viewer = [&](AnnotationType type) {
    return std::make_unique<testing::ChildProcess>([&, type](const auto& ready_then_wait) {
      Document mine = Document::open(dir / "SMITH", 2);
      ready_then_wait();
      for (int g = 1; g <= lines; ++g)
        if (add_line_annotation(mine.annotation_file(), mine.text_file(), mine.header().x, g, type, "text") !=
            AnnotationOutcome::done)
          return 1;
      return 0;
    });
  };
  auto notes = viewer(AnnotationType::note);
  auto issues = viewer(AnnotationType::issue);
  ASSERT_TRUE(notes->wait_ready());
  ASSERT_TRUE(issues->wait_ready());
  notes->resume();
  issues->resume();
  EXPECT_EQ(notes->wait(), 0);
  EXPECT_EQ(issues->wait(), 0);
  doc = Document::open(dir / "SMITH", 2);
  for (int g = 1; g <= lines; ++g) {
    EXPECT_TRUE(doc.annotation_file().find_annotation(stored_line(g), AnnotationType::note).found()) << g;
    EXPECT_TRUE(doc.annotation_file().find_annotation(stored_line(g), AnnotationType::issue).found()) << g;
    EXPECT_EQ(flags_of(1, g), 6) << "line " << g;
  }
}

}  // namespace
}  // namespace vbtx
