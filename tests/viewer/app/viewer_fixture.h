/*
 * Builds a viewer session in a temporary directory and runs a Viewer on it from scripted keys. A
 * test calls write_case() first, may then change files, settings_map or block, queues its keys and
 * calls run(), after which screen, block and files hold the result. The session refers to the
 * other members, so what a test changes in them before run() is what the viewer sees.
 */
#pragma once
// A headless viewer installation: a program directory with a case SMITH.CAS of written
// documents DOC1, DOC2, ..., a hand-over block as the selection menu leaves it (start marker
// 117, the documents selected, distinct colours), a plain Screen and a ScriptedKeyboard.

#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "casefile/case_file.h"
#include "platform/dos_path.h"
#include "platform/keyboard.h"
#include "platform/record_file.h"
#include "platform/screen.h"
#include "selection/hand_over_block.h"
#include "selection/session.h"
#include "viewer/app/viewer.h"
#include "viewer/document_writer.h"
#include "viewer/search_fixture.h"

namespace vbtx::testing {

// Colours of the elements, each pair distinct so a test can tell them apart by attribute.
inline constexpr ColourPair master_colours{14, 1};
inline constexpr ColourPair other_colours{10, 0};
inline constexpr ColourPair enhancement_colours{11, 0};
inline constexpr ColourPair text_colours{7, 0};
inline constexpr ColourPair function_colours{0, 7};
inline constexpr ColourPair shift_colours{15, 4};

class ViewerFixture {
 public:
  ViewerFixture() {
    // mkdtemp() fills in the X characters in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/vbtx-viewer-XXXXXX";
    directory = mkdtemp(pattern);
    // session was initialised before this body ran, when directory was still empty, so the path is
    // set here.
    session.program_directory = directory;
    block.start_marker = start_marker_files_open;
    block.current_document = 1;
    block.case_title = "SMITH V. JONES";
    block.normal_colours = ColourPair{7, 0};
    ColourTable& c = block.colour_pairs;
    c[ColourElement::master_keyword] = master_colours;
    c[ColourElement::other_keywords] = other_colours;
    c[ColourElement::enhancement] = enhancement_colours;
    c[ColourElement::text_window] = text_colours;
    c[ColourElement::keyword_window] = ColourPair{3, 0};
    c[ColourElement::concordance] = ColourPair{2, 0};
    c[ColourElement::border] = ColourPair{9, 0};
    c[ColourElement::title] = ColourPair{13, 0};
    c[ColourElement::function_strip] = function_colours;
    c[ColourElement::shift_function] = shift_colours;
  }
  ~ViewerFixture() {
    // Files are closed before their directory is removed. The error_code form below keeps a failed
    // removal from throwing out of the destructor.
    channels.close_all();
    std::error_code ec;
    std::filesystem::remove_all(directory, ec);
  }

  std::filesystem::path path(const std::string& name) const { return directory / name; }

  // Writes DOC1 ... from the images and the case file listing them, and selects them all.
  void write_case(const std::vector<DocumentImage>& images) {
    {
      // The inner block closes this RecordFile before the case file is opened again below for the
      // channels.
      RecordFile file(path("SMITH.CAS"), case_layout::record_length);
      create_case_file(file, "SMITH V. JONES");
      for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string name = "DOC" + std::to_string(i + 1);
        write_document_set(images[i], directory, name, 1);
        DocumentRecord::Fields f;
        f.name = name;
        f.volume = 1;
        f.witness = images[i].witness;
        f.date = images[i].date;
        f.first_page = images[i].first_page;
        // Both ends count: a first page of 5 and three pages give 5 + 3 - 1 = 7.
        f.last_page = images[i].first_page + static_cast<int>(images[i].pages.size()) - 1;
        f.first_page_text = std::to_string(f.first_page);
        f.last_page_text = std::to_string(f.last_page);
        add_document(file, DocumentRecord::make_new(f), "SMITH V. JONES");
      }
    }
    channels.case_file = RecordFile(path("SMITH.CAS"), case_layout::record_length);
    block.selection_list.set_count(static_cast<int>(images.size()));
    for (std::size_t i = 0; i < images.size(); ++i) {
      block.selection_list[static_cast<int>(i) + 1].document_number = static_cast<std::int16_t>(i + 1);
    }
    block.selection_list.set_case_document_count(static_cast<int>(images.size()));
    block.document_count = static_cast<std::int16_t>(images.size());
  }

  // The Viewer lives for this call alone; its results are read from the fixture's members and the
  // files.
  Chain run() {
    Viewer viewer(session);
    return viewer.run();
  }

  // Ends the run from any screen: Shift+F10 and Y.
  ScriptedKeyboard& quit() { return keys.press_extended(scan::shift_f10).type("y"); }

  // Rows and columns count from 1: text(25, 26, 7) covers the same places as row(25).substr(25,
  // 7).
  std::string row(int r) const { return screen.row_text(r); }
  std::string text(int r, int column, int length) const { return screen.text(r, column, length); }
  std::uint8_t attribute(int r, int column) const { return screen.attribute(r, column); }

  std::filesystem::path directory;
  Screen screen;
  ScriptedKeyboard keys;
  std::map<std::string, std::string> settings_map;
  // The map is searched at each call, so entries added before run() take effect. A name that is
  // not there gives nullopt, not an empty string.
  DosPath dos{[this](const std::string& name) -> std::optional<std::string> {
    auto it = settings_map.find(name);
    if (it == settings_map.end()) return std::nullopt;
    return it->second;
  }};
  HandOverBlock block = start_up_block();
  Channels channels;
  // Declared last, so the members it refers to exist before it and outlive it. Its lambdas hold
  // this, so in a copied fixture they would still read the first one's settings_map.
  Session session{.block = block,
                  .channels = channels,
                  .screen = screen,
                  .keyboard = keys,
                  .dos = dos,
                  .settings = [this](const std::string& name) -> std::optional<std::string> {
                    auto it = settings_map.find(name);
                    if (it == settings_map.end()) return std::nullopt;
                    return it->second;
                  },
                  .program_directory = directory,
                  .help_page = {},
                  .dictionary_segment = {},
                  .exit_message = {}};
};

// Streamed after an expectation, it is evaluated only when that expectation fails. Rows follow
// from the top down, one to a line.
inline std::string screen_dump(const Screen& screen) {
  std::string out;
  for (int r = 1; r <= screen_rows; ++r) out += screen.row_utf8(r) + "\n";
  return out;
}

}  // namespace vbtx::testing
