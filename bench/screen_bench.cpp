// Redrawing the whole 80 x 25 screen in the Screen cell buffer, and finding the cells a
// backend sends afterwards. The figure to compare is the redraw time (the goal is well under
// 0.2 ms) and the "cells_sent" counter: a redraw of the same content sends nothing, a
// redraw with one changed row sends that row only.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/screen.h"
#include "screen/screen_routines.h"

namespace {

using vbtx::Screen;

std::string row_of(int row, int variant) {
  std::string s;
  for (int c = 0; c < vbtx::screen_columns; ++c) s += static_cast<char>('A' + (row * 7 + c + variant) % 26);
  return s;
}

void draw_page(Screen& screen, int variant) {
  screen.put_text(1, 1, row_of(0, variant), 0x1F);
  for (int r = 2; r <= 24; ++r) {
    screen.locate(r, 1);
    screen.set_colour(r % 2 ? vbtx::ColourPair{7, 1} : vbtx::ColourPair{14, 1});
    screen.print(row_of(r, variant));
  }
  screen.put_text(25, 1, row_of(25, variant), 0x70);
}

void BM_RedrawWholeScreen(benchmark::State& state) {
  Screen screen;
  int variant = 0;
  for (auto _ : state) {
    draw_page(screen, ++variant);
    benchmark::DoNotOptimize(screen.cells().data());
  }
  state.SetItemsProcessed(state.iterations() * vbtx::screen_cells);
}
BENCHMARK(BM_RedrawWholeScreen)->Unit(benchmark::kMicrosecond);

// A full redraw followed by the search for changed cells, as a backend's present does.
void BM_RedrawAndFindChanges(benchmark::State& state) {
  const bool same_content = state.range(0) == 0;
  Screen screen;
  draw_page(screen, 0);
  Screen::Cells shown = screen.cells();
  long sent = 0;
  int round = 0;
  for (auto _ : state) {
    draw_page(screen, 0);
    // Every row of the page differs from the last one shown in all 80 cells.
    if (!same_content) screen.put_text(12, 1, row_of(12, ++round % 2 + 1), 0x07);
    int n = 0;
    vbtx::for_each_changed_cell(shown, screen.cells(), [&](int, int, vbtx::Cell) { ++n; });
    shown = screen.cells();
    sent += n;
  }
  state.counters["cells_sent"] = benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RedrawAndFindChanges)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ScrollTextWindow(benchmark::State& state) {
  Screen screen;
  draw_page(screen, 0);
  for (auto _ : state) {
    vbtx::scroll_text_up(screen, 22, 79, vbtx::ColourPair{7, 1});
    benchmark::DoNotOptimize(screen.cells().data());
  }
}
BENCHMARK(BM_ScrollTextWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
