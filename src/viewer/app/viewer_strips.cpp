/*
 * Composes the 80-column key strips. Each is a fixed text whose changing part is overwritten at a
 * fixed offset, so rewording a strip means checking its offset.
 */
#include "viewer/app/viewer_strips.h"

namespace vbtx {

namespace {

std::string fit(std::string text) {
  text.resize(80, ' ');
  return text;
}

}  // namespace

std::string viewer_strip(int strip, bool keyword_window_on, bool concordance_window_on, bool video) {
  switch (strip) {
    case main_menu_strip:
      return fit(" 1=View 2=KeyLst 3=Dictnry 4=Cncrd 5=Rprts 6=DocSlct 7=PrvDoc 8=NxtDoc  10=QUIT ");
    case keyword_list_strip: {
      std::string s = fit(" 1=Add Wrd  2=Delete  3=Clear  4=Load  5=Save 6=Erase 8=Wndw-    9=Edit 10=Exit ");
      // Offset 61 lies right behind "8=Wndw-"; "ON " carries a blank to match the length of "OFF".
      s.replace(61, 3, keyword_window_on ? "ON " : "OFF");
      return s;
    }
    case dictionary_strip:
      return fit("1=Enter  2=Search  3=Select                                             10=Exit ");
    case concordance_strip: {
      std::string s = fit("1=PRV-KW 2=Nxt-KW                                            8=Wndw-    10=Exit ");
      s.replace(68, 3, concordance_window_on ? "ON " : "OFF");
      return s;
    }
    // An unknown strip number also gets the text screen's strip.
    default: {
      std::string s = fit("1=Nxt-KW 2=Nxt-MK 3=GoTo          5=Help 6=Mark 7=Xref 8=Issue  9=Note 10=Exit  ");
      s.replace(25, 7, video ? "4=Video" : "       ");
      return s;
    }
  }
}

}  // namespace vbtx
