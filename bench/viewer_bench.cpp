// The viewer's text screen on the demo case: drawing a page with its hits and annotation
// lines (the page read from the .T file and its annotations from the .E file each time), moving
// to the next page as PgDn does, and adding a keyword, which searches every selected document
// and counts its hits, as Add Wrd does. Targets: a page under 1 ms, the next page under 2 ms,
// a keyword without a visible pause (well under 100 ms).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "casefile/case_file.h"
#include "importer/demo_installation.h"
#include "platform/dos_path.h"
#include "platform/keyboard.h"
#include "platform/record_file.h"
#include "platform/screen.h"
#include "selection/hand_over_block.h"
#include "selection/session.h"
#include "viewer/annotation_file.h"
#include "viewer/app/viewer.h"
#include "viewer/document_set.h"
#include "viewer/note_text.h"
#include "viewer/search_scope.h"

namespace vbtx {

// The benchmark's way to the viewer's screen operations.
class ViewerTestAccess {
 public:
  static void start(Viewer& v) {
    if (v.start()) throw std::runtime_error("the viewer did not start on the demo case");
  }
  static bool add_keyword(Viewer& v, const std::string& text) { return v.add_keyword(text); }
  static void remove_keyword(Viewer& v, int number) {
    v.keywords_.remove(number);
    v.extract_hits();
  }
  static int hits(Viewer& v) { return static_cast<int>(v.window_.hits().lines.size()); }
  static void go_to_page(Viewer& v, long page) { v.window_.go_to_page(page); }
  static void draw_text_screen(Viewer& v) { v.text_screen_.draw(); }
  static void forget_pages(Viewer& v) { v.window_.forget_pages(); }
  static long first_page(Viewer& v) { return v.header().first_page; }
  static long last_page(Viewer& v) { return v.header().last_page; }
};

}  // namespace vbtx

namespace {

using namespace vbtx;

// The demo installation with every document selected and the viewer started on the first
// one, the keyword "container" added, and an issue with a note and a cross-reference on three
// lines of page 7, where the keyword has a hit.
struct DemoViewer {
  std::filesystem::path directory;
  Screen screen;
  ScriptedKeyboard keys;
  DosPath dos{[](const std::string&) -> std::optional<std::string> { return std::nullopt; }};
  HandOverBlock block = start_up_block();
  Channels channels;
  std::unique_ptr<Session> session;
  std::unique_ptr<Viewer> viewer;

  DemoViewer() {
    directory = std::filesystem::temp_directory_path() / ("vbtx-viewer-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(directory);
    const importer::DemoInstallation demo = importer::make_demo_installation(directory);
    channels.case_file = RecordFile(directory / (demo.case_id + ".CAS"), case_layout::record_length);
    const int documents = static_cast<int>(demo.documents.size());
    block.start_marker = start_marker_files_open;
    block.current_document = 1;
    block.case_title = demo.case_title;
    block.normal_colours = ColourPair{7, 0};
    const ColourPair colours[] = {{14, 1}, {10, 0}, {11, 0}, {7, 0}, {3, 0}, {2, 0}, {9, 0}, {13, 0}, {0, 7}, {15, 4}};
    const ColourElement elements[] = {ColourElement::master_keyword, ColourElement::other_keywords,
                                      ColourElement::enhancement,    ColourElement::text_window,
                                      ColourElement::keyword_window, ColourElement::concordance,
                                      ColourElement::border,         ColourElement::title,
                                      ColourElement::function_strip, ColourElement::shift_function};
    for (std::size_t i = 0; i < std::size(elements); ++i) block.colour_pairs[elements[i]] = colours[i];
    block.selection_list.set_count(documents);
    for (int i = 1; i <= documents; ++i) block.selection_list[i].document_number = static_cast<std::int16_t>(i);
    block.selection_list.set_case_document_count(documents);
    block.document_count = static_cast<std::int16_t>(documents);

    // Annotations on page 7 of the first document, written before the viewer opens it.
    {
      const DocumentRecord record = read_document(channels.case_file, 1);
      Document document = Document::open(document_base_path(directory, record.base_name()), record.volume());
      const int lines_per_page = document.header().lines_per_page;
      const int g = 6 * lines_per_page;
      auto& x = document.header().x;
      add_line_annotation(document.annotation_file(), document.text_file(), x, g + 2, AnnotationType::issue,
                          "SEAL INSPECTION AT THE DISPATCH TRAILER");
      add_line_annotation(document.annotation_file(), document.text_file(), x, g + 2, AnnotationType::note,
                          wrap_note_for_storage("The witness placed the inspection at the trailer.\r\n"
                                                "Compare the dispatch log of October 4th, which puts it at "
                                                "the marine office, and the pilot's statement."));
      add_line_annotation(document.annotation_file(), document.text_file(), x, g + 15, AnnotationType::cross_reference,
                          "EXHIBIT 14, PAGE 3");
    }

    session = std::make_unique<Session>(
        Session{block, channels, screen, keys, dos,
                [](const std::string&) -> std::optional<std::string> { return std::nullopt; }, directory});
    viewer = std::make_unique<Viewer>(*session);
    ViewerTestAccess::start(*viewer);
    if (!ViewerTestAccess::add_keyword(*viewer, "container"))
      throw std::runtime_error("the keyword could not be added");
  }
  ~DemoViewer() {
    viewer.reset();
    channels.close_all();
    std::error_code ec;
    std::filesystem::remove_all(directory, ec);
  }
};

DemoViewer& demo() {
  static DemoViewer d;
  return d;
}

void BM_DrawTextPageWithHitsAndAnnotations(benchmark::State& state) {
  DemoViewer& d = demo();
  ViewerTestAccess::go_to_page(*d.viewer, 7);
  for (auto _ : state) {
    ViewerTestAccess::forget_pages(*d.viewer);  // the page and its annotations are read again
    ViewerTestAccess::draw_text_screen(*d.viewer);
    benchmark::DoNotOptimize(d.screen.character(3, 4));
  }
  state.counters["hits"] = ViewerTestAccess::hits(*d.viewer);
}
BENCHMARK(BM_DrawTextPageWithHitsAndAnnotations)->Unit(benchmark::kMicrosecond);

void BM_NextPage(benchmark::State& state) {
  DemoViewer& d = demo();
  const long first = ViewerTestAccess::first_page(*d.viewer);
  const long last = ViewerTestAccess::last_page(*d.viewer);
  long page = first;
  ViewerTestAccess::go_to_page(*d.viewer, page);
  for (auto _ : state) {
    page = page < last ? page + 1 : first;
    ViewerTestAccess::forget_pages(*d.viewer);  // the new page comes from the file, as in use
    ViewerTestAccess::go_to_page(*d.viewer, page);
    benchmark::DoNotOptimize(d.screen.character(2, 4));
  }
}
BENCHMARK(BM_NextPage)->Unit(benchmark::kMicrosecond);

void BM_AddKeywordAndCount(benchmark::State& state, const char* keyword) {
  DemoViewer& d = demo();
  int hits = 0;
  for (auto _ : state) {
    if (!ViewerTestAccess::add_keyword(*d.viewer, keyword)) state.SkipWithError("the keyword was not added");
    hits = ViewerTestAccess::hits(*d.viewer);
    state.PauseTiming();
    ViewerTestAccess::remove_keyword(*d.viewer, 2);
    state.ResumeTiming();
  }
  state.counters["hits in document 1"] = hits;
}
BENCHMARK_CAPTURE(BM_AddKeywordAndCount, word, "witness")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AddKeywordAndCount, prefix, "con*")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AddKeywordAndCount, phrase, "harbor pilot")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
