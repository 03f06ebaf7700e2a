/*
 * Drives the document list of case maintenance with scripted keys and checks the screen, the
 * printer output and the case file. The screen tests queue keys and callbacks in `keys` first;
 * run() then plays them in order, so a callback sees the screen as the keys before it left it.
 * From the menu F2 opens the list for removing and F3 the list for display. Inside a list the keys
 * mean something else: F2 turns the page, F3 removes and F7 prints. After run() the tests compare
 * the returned Chain, the shared `block` and the files.
 */
#include <gtest/gtest.h>

#include "casefile/app/case_maintenance_fixture.h"
#include "casefile/app/case_maintenance_texts.h"
#include "casefile/app/document_listing_report.h"
#include "platform/files.h"
#include "support/child_process.h"

namespace vbtx {
namespace {

using testing::CaseMaintenanceTest;
using testing::f;
using testing::screen_dump;

class DocumentListTest : public CaseMaintenanceTest {
 protected:
  // Has to come before run(): it puts the files on disk and names the case in the shared block.
  // The documents carry the witnesses WITNESS 01, WITNESS 02 and so on, which the tests use to
  // tell them apart.
  void cases(int count) {
    write_control_file();
    write_case(count);
    block.case_id = "SMITH";
  }
  std::string printed() { return file_exists(path("printer.out")) ? read_file(path("printer.out")) : "<none>"; }
  void printer_to_file() { settings_map["VBTX_PRINTER"] = "file:" + path("printer.out").string(); }
  static int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

// Twenty documents fill rows 4 to 23, so 40 documents make two full pages. Page index 40 / 20 = 2
// is a third, empty page that can still be reached, and further F2 keys stay on it.
TEST_F(DocumentListTest, PagesOfTwentyWithGoToAndAnEmptyLastPage) {
  cases(40);
  keys.press_extended(f(3));
  keys.then([&] {
    EXPECT_EQ(at(3, 1, 79), display_list_header);
    EXPECT_EQ(row(25), display_strip);
    EXPECT_EQ(at(1, 5, 14), "SMITH V. JONES");
    EXPECT_EQ(at(4, 2, 24), "    1 WITNESS 01        ");
    EXPECT_TRUE(row_contains(4, "   1  to    40   *B:DOC1")) << row(4);
    EXPECT_EQ(at(23, 2, 5), "   20");
  });
  keys.press_extended(f(2)).press_extended(f(2)).press_extended(f(2));  // clamped at page index 2
  keys.then([&] {
    EXPECT_EQ(row(4), std::string(80, ' '));
    EXPECT_EQ(row(23), std::string(80, ' '));
  });
  keys.press_extended(f(4));
  keys.then([&] { EXPECT_EQ(at(25, 38, 10), "GoTo Page "); });
  // GoTo counts pages from 1: the 2 typed here is page index 1, with numbers 21 to 40.
  field("2");
  keys.then([&] {
    EXPECT_EQ(at(4, 2, 5), "   21");
    EXPECT_EQ(at(23, 2, 5), "   40");
    EXPECT_EQ(row(25), display_strip);
  });
  // One F1 goes from page 2 to page 1; the second finds no page before it and must leave the list
  // there.
  keys.press_extended(f(1)).press_extended(f(1));
  keys.then([&] { EXPECT_EQ(at(4, 2, 5), "    1"); });
  keys.press_extended(f(10));
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
}

// Number 21 is alone on page 2, so its removal leaves that page empty with the pointer on row 4.
// The selection of three documents made beforehand does not outlive the removal: its files and its
// list in the block are both gone at the end.
TEST_F(DocumentListTest, RemovingTheOnlyDocumentOfAPageLeavesThePointerOnItsFirstLine) {
  cases(21);
  select_documents(3);
  keys.press_extended(f(2));
  keys.then([&] {
    EXPECT_EQ(at(3, 1, 79), remove_list_header);
    EXPECT_EQ(row(25), remove_strip);
    // Character 16 in column 1 is the pointer; the row that holds it tells which document is
    // current.
    EXPECT_EQ(screen.character(4, 1), 16);
  });
  keys.press_extended(f(2));        // page 2: document 21 alone
  keys.press_extended(scan::down);  // not beyond the count
  keys.then([&] { EXPECT_EQ(screen.character(4, 1), 16); });
  keys.press_extended(f(3));
  keys.then([&] { EXPECT_EQ(at(25, 1, 38), "   Delete document from case file ?  N"); });
  keys.press_character('y');
  keys.then([&] {
    EXPECT_EQ(screen.character(4, 1), 16);
    EXPECT_EQ(at(4, 2, 20), std::string(20, ' '));
    EXPECT_EQ(row(25), remove_strip);
  });
  // Removing again with the pointer on no document changes nothing.
  keys.press_extended(f(3)).press_character('Y');
  keys.press_extended(f(10));
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  EXPECT_EQ(documents().size(), 20u);
  EXPECT_EQ(block.document_count, 20);
  EXPECT_EQ(selection_file_count(), 0);
  EXPECT_EQ(block.selection_list.count(), 0);
}

// The pointer starts on row 4, so two steps down reach document 3 on row 6. The n must leave it
// there, or the Y after it would remove some other document than WITNESS 03.
TEST_F(DocumentListTest, RemovingMovesTheFollowingDocumentsUpAndNCancels) {
  cases(5);
  keys.press_extended(f(2));
  keys.press_extended(scan::down).press_extended(scan::down);  // document 3
  keys.press_extended(f(3)).press_character('n');
  keys.press_extended(f(3)).press_character('Y');
  keys.then([&] {
    EXPECT_EQ(screen.character(5, 1), 16);  // one up, on document 2
    EXPECT_EQ(at(6, 2, 16), "    3 WITNESS 04");
  });
  keys.press_extended(f(10));
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  EXPECT_EQ(witnesses(), (std::vector<std::string>{"WITNESS 01", "WITNESS 02", "WITNESS 04", "WITNESS 05"}));
  // Index 2 is the third document, WITNESS 04. It keeps serial 4 although its number in the case
  // is now 3.
  EXPECT_EQ(documents()[2].serial(), 4);
}

// The screen still shows WITNESS 03 as number 3 when F3 is pressed, but the file has changed
// beneath it. A removal by number alone would take WITNESS 04, so the document shown has to be
// found again.
TEST_F(DocumentListTest, TheRemovalTakesTheDocumentShownAfterAnotherStationRemovedOneBeforeIt) {
  cases(5);
  keys.press_extended(f(2));
  keys.press_extended(scan::down).press_extended(scan::down);  // on WITNESS 03, number 3
  keys.then([&] {
    EXPECT_EQ(at(6, 2, 16), "    3 WITNESS 03");
    // Meanwhile another station removes WITNESS 01: WITNESS 04 is number 3 now.
    testing::ChildProcess other([&](const auto&) {
      RecordFile file(path("SMITH.CAS"), case_layout::record_length);
      remove_document(file, 1);
      return 0;
    });
    // Waiting inside the callback makes sure that the other removal is finished before the program
    // gets the F3 and Y that follow.
    EXPECT_EQ(other.wait(), 0);
  });
  keys.press_extended(f(3)).press_character('Y');
  keys.then([&] {
    // The page is drawn from the case as it is now, without the two removed documents.
    EXPECT_EQ(at(4, 2, 16), "    1 WITNESS 02");
    EXPECT_EQ(at(5, 2, 16), "    2 WITNESS 04");
    EXPECT_EQ(at(6, 2, 16), "    3 WITNESS 05");
    EXPECT_EQ(at(7, 2, 16), std::string(16, ' '));
  });
  keys.press_extended(f(10));
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  EXPECT_EQ(witnesses(), (std::vector<std::string>{"WITNESS 02", "WITNESS 04", "WITNESS 05"}));
  EXPECT_EQ(block.document_count, 3);
}

TEST_F(DocumentListTest, PrintingSixtyDocumentsRepeatsTheHeadingAfterFiftyTwoLines) {
  cases(60);
  printer_to_file();
  keys.press_extended(f(3)).press_extended(f(7));
  // Without these empty looks the keys queued for the menu would be taken while the listing is
  // still printing.
  keys.idle(60);                                           // the looks at the keyboard after each printed line
  keys.then([&] { EXPECT_EQ(at(4, 10, 7), "  SMITH"); });  // back to the menu
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  const std::string out = printed();
  // Splits at CR LF and keeps what follows the last one, so the closing form feed, which has no
  // line end, becomes an entry of its own.
  const auto lines = [&] {
    std::vector<std::string> v;
    std::size_t start = 0;
    for (auto end = out.find("\r\n"); end != std::string::npos; end = out.find("\r\n", start)) {
      v.push_back(out.substr(start, end - start));
      start = end + 2;
    }
    v.push_back(out.substr(start));
    return v;
  }();
  // A heading of 4 lines and 48 documents fill the 52 lines of the first page; the second has the
  // heading, the other 12 documents and the form feed, 69 entries in all.
  ASSERT_EQ(lines.size(), 4u + 48 + 4 + 12 + 1);
  EXPECT_EQ(lines[0].substr(0, 30), "CASE FILE >>  SMITH V. JONES  ");
  EXPECT_NE(lines[0].find("DOCUMENT LISTING"), std::string::npos);
  EXPECT_EQ(lines[3], std::string(129, '='));
  EXPECT_EQ(lines[4].substr(0, 10), "WITNESS 01");
  EXPECT_EQ(lines[51].substr(0, 10), "WITNESS 48");
  EXPECT_EQ(lines[52], lines[0]);  // before document 49
  EXPECT_EQ(lines[56].substr(0, 10), "WITNESS 49");
  EXPECT_EQ(lines.back(), "\f");
  EXPECT_EQ(count_of(out, "DOCUMENT LISTING"), 2);
}

// Calls the line formatter directly, without keys or screen. The page texts "0000" have no value,
// so the page numbers 10001 and 12000 are printed instead. The star at offset 109 marks a document
// not yet in the master index; flag 1 turns it into a blank and no column shifts.
TEST_F(DocumentListTest, AListingLineCarriesReporterFirmAndTheIndexMark) {
  DocumentRecord::Fields fields;
  fields.drive = "B:";
  fields.name = "SMITH";
  fields.volume = 2;
  fields.witness = "JONES";
  fields.date = "01/02/93";
  fields.first_page_text = "0000";
  fields.last_page_text = "0000";
  fields.first_page = 10001;
  fields.last_page = 12000;
  fields.reporter = "MARY LOU";
  fields.firm = "ACME";
  DocumentRecord record = DocumentRecord::make_new(fields);
  const std::string line = document_listing_print_line(record);
  EXPECT_EQ(line, "JONES               2   01/02/93  10001 to 12000  MARY LOU            ACME                      " +
                      std::string(13, ' ') + "*B:SMITH             ");
  record.set_master_index_flag(1);
  EXPECT_EQ(document_listing_print_line(record).substr(109, 3), " B:");
}

// The Tab is met after the line of WITNESS 01 and the Esc after that of WITNESS 02, so two of the
// five documents are printed.
TEST_F(DocumentListTest, EscDuringPrintingEndsTheListingWithAFormFeedAndTabPauses) {
  cases(5);
  printer_to_file();
  keys.press_extended(f(3)).press_extended(f(7));
  keys.press_character('\t');
  keys.then([&] { EXPECT_EQ(at(23, 5, 25), " Press ENTER to Continue."); });
  enter();
  keys.press_character('\x1b');
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  const std::string out = printed();
  EXPECT_EQ(count_of(out, "WITNESS 0"), 2) << out;
  EXPECT_EQ(out.back(), '\f');
}

TEST_F(DocumentListTest, APrinterThatCannotBeOpenedLeadsBackToTheMenu) {
  cases(3);
  settings_map["VBTX_PRINTER"] = "";
  keys.press_extended(f(3)).press_extended(f(7));
  keys.then([&] {
    EXPECT_EQ(row(25), centred_message(printer_not_available_message));
    EXPECT_EQ(screen.tone_count(), 1);
  });
  enter();
  keys.then([&] { EXPECT_EQ(at(4, 10, 7), "  SMITH"); });
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
}

TEST_F(DocumentListTest, APrinterWriteThatFailsShowsPrinterNotInstalledAndRestarts) {
  // /dev/full can be opened, but writes to it fail for lack of space, so the error comes from
  // writing and not from opening.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  cases(3);
  settings_map["VBTX_PRINTER"] = "file:/dev/full";
  keys.press_extended(f(3)).press_extended(f(7));
  keys.then([&] {
    EXPECT_EQ(at(12, 22, 28), "       PRINTER NOT INSTALLED");
    EXPECT_EQ(at(14, 22, 37), "EXIT VERBATRIX KQ TO INSTALL PRINTER ");
  });
  // This key ends the run with VBTX007, so no leave() is queued.
  keys.press_character('x');
  EXPECT_EQ(run(), Chain::to("VBTX007")) << screen_dump(screen);
  EXPECT_EQ(documents().size(), 3u);
}

// A PDF printer draws the listing as the report programs draw theirs.
TEST_F(DocumentListTest, APdfPrinterGetsTheListingAsAPdf) {
  cases(3);
  settings_map["VBTX_PRINTER"] = "pdf:" + path("LISTING.PDF").string();
  keys.press_extended(f(3)).press_extended(f(7));
  keys.idle(3);  // the looks at the keyboard after each printed line
  keys.then([&] { EXPECT_EQ(at(4, 10, 7), "  SMITH") << screen_dump(screen); });  // back to the menu
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  ASSERT_TRUE(file_exists(path("LISTING.PDF")));
  EXPECT_EQ(read_file(path("LISTING.PDF")).substr(0, 5), "%PDF-");
}

// A printer that is known to be missing only when the first byte goes out (a CUPS destination
// or a printer file that cannot be opened) is not installed, with the reason on row 25.
TEST_F(DocumentListTest, APrinterThatFailsAtTheFirstByteShowsPrinterNotInstalledWithTheReason) {
  cases(3);
  std::filesystem::create_directory(path("FOLDER"));
  // A folder cannot be opened as a file for writing, and its name in the reason on row 25 shows
  // that the cause is passed on.
  settings_map["VBTX_PRINTER"] = "file:" + path("FOLDER").string();
  keys.press_extended(f(3)).press_extended(f(7));
  keys.then([&] {
    EXPECT_EQ(at(12, 22, 28), "       PRINTER NOT INSTALLED") << screen_dump(screen);
    EXPECT_TRUE(row_contains(25, "FOLDER")) << row(25);
  });
  keys.press_character('x');
  EXPECT_EQ(run(), Chain::to("VBTX007")) << screen_dump(screen);
  EXPECT_EQ(documents().size(), 3u);
}

TEST_F(DocumentListTest, AReadOnlyCaseFileIsListedButNotChanged) {
  // The super-user may write whatever the mode says, so the expected error would not come.
  if (::geteuid() == 0) GTEST_SKIP() << "file modes do not bind the super-user";
  cases(3);
  std::filesystem::permissions(path("SMITH.CAS"), std::filesystem::perms::owner_read);
  const std::string before = read_file(path("SMITH.CAS"));
  keys.press_extended(f(2)).press_extended(f(3)).press_character('Y');
  keys.then([&] { EXPECT_TRUE(row_contains(25, "ERR0R #  70 ")) << screen_dump(screen); });
  enter();
  EXPECT_EQ(run(), Chain::to("VBTX007"));
  EXPECT_EQ(read_file(path("SMITH.CAS")), before);
}

}  // namespace
}  // namespace vbtx
