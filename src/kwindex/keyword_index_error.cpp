#include "kwindex/keyword_index_error.h"

#include "printing/error_line.h"

namespace vbtx {

namespace {

// Where VBTX004's error table differs from the common one.
constexpr ErrorMessage keyword_index_messages[] = {
    {24, "Devive timeout "},
};

}  // namespace

std::string keyword_index_error_message(int error_number) {
  return printing_error_message(error_number, keyword_index_messages);
}

std::string keyword_index_error_line(int error_number, int line_reference) {
  return printing_error_line(keyword_index_error_message(error_number), line_reference);
}

}  // namespace vbtx
