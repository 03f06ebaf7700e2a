#pragma once
// The function-key strips of the viewer's row 25 and the viewer's screen numbers.

#include <string>

namespace vbtx {

// Which screen is in front; the error report and the strips use it.
enum class ViewerScreen { text = 0, keyword_list = 1, concordance = 2, dictionary = 3 };

// Strip numbers: 0 the main menu (while Shift is held), 1 keyword list, 2 dictionary,
// 3 concordance, 4 text screen.
inline constexpr int main_menu_strip = 0;
inline constexpr int keyword_list_strip = 1;
inline constexpr int dictionary_strip = 2;
inline constexpr int concordance_strip = 3;
inline constexpr int text_strip = 4;

// The 80 characters of a strip. `keyword_window_on` fills columns 62-64 of strip 1,
// `concordance_window_on` columns 69-71 of strip 3, and `video` puts "4=Video" into columns
// 26-32 of strip 4 (seven spaces otherwise).
std::string viewer_strip(int strip, bool keyword_window_on, bool concordance_window_on, bool video);

}  // namespace vbtx
