#pragma once
// Notice lines that the report programs print in place of what they could not read.

#include <string>
#include <string_view>

namespace vbtx {

// The notice of a selected document whose files cannot be read: the witness field (as
// given), " Vol ", the volume, four blanks, the document ID, " NOT FOUND ON " and the drive
// field, "  --  DOC#" and the number of the document in the selection printed as a number
// with a blank before and after it (" 2 "). A document kept in the current directory has a blank drive field: its
// notice says " NOT FOUND IN THE CURRENT DIRECTORY" instead, so the line always says where the files were looked for.
std::string document_not_found_notice(std::string_view witness, std::string_view volume, std::string_view id,
                                      std::string_view drive, int position);

// The notice of a selected document whose dictionary is there but cannot be read (a damaged
// .D file): as above, with " DICTIONARY CANNOT BE READ: " and the error's text in place of
// where the files were looked for, so that a damaged file is never said to be missing.
std::string document_unreadable_notice(std::string_view witness, std::string_view volume, std::string_view id,
                                       std::string_view error_text, int position);

}  // namespace vbtx
