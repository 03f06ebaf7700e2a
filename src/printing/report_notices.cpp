/*
 * Builds one-line notices naming a selected document that could not be read. Both public functions
 * choose only the middle text and leave the common layout to one helper.
 */
#include "printing/report_notices.h"

namespace vbtx {

namespace {

std::string notice(std::string_view witness, std::string_view volume, std::string_view id, const std::string& what,
                   int position) {
  // Only the ID loses its trailing blanks; witness and volume stay as given. "DEPO1  " with " NOT
  // FOUND ON B:" gives "DEPO1 NOT FOUND ON B:".
  std::string trimmed_id(id);
  while (!trimmed_id.empty() && trimmed_id.back() == ' ') trimmed_id.pop_back();
  return std::string(witness) + " Vol " + std::string(volume) + "    " + trimmed_id + what + "  --  DOC# " +
         std::to_string(position) + " ";
}

}  // namespace

std::string document_not_found_notice(std::string_view witness, std::string_view volume, std::string_view id,
                                      std::string_view drive, int position) {
  std::string where;
  // An empty field and one of blanks alone both give npos.
  if (drive.find_first_not_of(' ') == std::string_view::npos)
    where = " NOT FOUND IN THE CURRENT DIRECTORY";
  else
    where = " NOT FOUND ON " + std::string(drive);
  return notice(witness, volume, id, where, position);
}

std::string document_unreadable_notice(std::string_view witness, std::string_view volume, std::string_view id,
                                       std::string_view error_text, int position) {
  std::string text(error_text);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return notice(witness, volume, id, " DICTIONARY CANNOT BE READ: " + text, position);
}

}  // namespace vbtx
