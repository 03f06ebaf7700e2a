#pragma once
// Run-time errors of the suite. Every failure of a file, a device or a format carries the
// error number of the DOS run time and the place of the failing statement; a program's error
// report turns it into the message of its table.

#include <source_location>
#include <stdexcept>
#include <string>

namespace vbtx {

namespace err {
inline constexpr int overflow = 6;
inline constexpr int out_of_memory = 7;
inline constexpr int out_of_string_space = 14;
inline constexpr int device_timeout = 24;
inline constexpr int device_fault = 25;
inline constexpr int out_of_paper = 27;
inline constexpr int bad_file_number = 52;
inline constexpr int file_not_found = 53;
inline constexpr int bad_file_mode = 54;
inline constexpr int file_already_open = 55;
inline constexpr int device_io_error = 57;
inline constexpr int file_already_exists = 58;
inline constexpr int bad_record_length = 59;
inline constexpr int disk_full = 61;
inline constexpr int input_past_end = 62;
inline constexpr int bad_record_number = 63;
inline constexpr int bad_file_name = 64;
inline constexpr int too_many_files = 67;
inline constexpr int device_unavailable = 68;
inline constexpr int permission_denied = 70;  // also "disk write protect"
inline constexpr int disk_not_ready = 71;
inline constexpr int disk_media = 72;
inline constexpr int rename_across_disks = 74;
inline constexpr int path_file_access = 75;
inline constexpr int path_not_found = 76;
}  // namespace err

class RunTimeError : public std::runtime_error {
 public:
  // `place` is the statement that failed: the caller's source position by default, so the
  // number shown in an error report stays the same for the same statement.
  explicit RunTimeError(int number, std::source_location place = std::source_location::current(),
                        std::string detail = {});

  int number() const { return number_; }
  // The line reference an error report shows.
  int place() const { return place_; }
  const std::string& file() const { return file_; }
  const std::string& detail() const { return detail_; }

 private:
  int number_;
  int place_;
  std::string file_;
  std::string detail_;
};

// The DOS error number for a host errno value.
int dos_error_for_errno(int host_errno);

// Throws the run-time error that matches a host errno value.
[[noreturn]] void throw_errno(int host_errno, std::source_location place = std::source_location::current(),
                              std::string detail = {});

// The DOS run time's own wording of an error number ("File not found"), for messages of the
// commands. The programs' error reports keep their own tables.
std::string dos_error_text(int number);

}  // namespace vbtx
