/*
 * Maps host failures to DOS error numbers and gives each number its wording. throw_errno
 * translates an errno value through dos_error_for_errno and throws a RunTimeError, whose
 * constructor builds the what() message from dos_error_text and the caller's detail. The two
 * tables are independent: the first chooses the number, the second only words it.
 */
#include "platform/run_time_error.h"

#include <cerrno>

namespace vbtx {

namespace {
std::string what_text(int number, const std::string& detail) {
  std::string s = dos_error_text(number);
  // Number 53 with the detail A.DAT reads "File not found: A.DAT"; without a detail the colon is
  // left out.
  if (!detail.empty()) s += ": " + detail;
  return s;
}
}  // namespace

// The base class is initialised before the members, so what_text has copied the detail into the
// message before it is moved into detail_. The place is kept as a plain line number and file name.
RunTimeError::RunTimeError(int number, std::source_location place, std::string detail)
    : std::runtime_error(what_text(number, detail)),
      number_(number),
      place_(static_cast<int>(place.line())),
      file_(place.file_name()),
      detail_(std::move(detail)) {}

int dos_error_for_errno(int host_errno) {
  switch (host_errno) {
    case ENOENT: return err::file_not_found;
    case ENOTDIR: return err::path_not_found;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return err::disk_full;  // a file beyond the size the system allows
    case EACCES:
    case EPERM:
    case EROFS: return err::permission_denied;
    case ENAMETOOLONG:
    case EINVAL: return err::bad_file_name;
    case EMFILE:
    case ENFILE: return err::too_many_files;
    case EEXIST: return err::file_already_exists;
    case EIO: return err::device_io_error;
    case EXDEV: return err::rename_across_disks;
    case ENXIO:
    case ENODEV: return err::device_unavailable;
    case ENOMEM: return err::out_of_memory;
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
    // Values without a case, ELOOP among them, also become error 75, so each host failure gets
    // some DOS number.
    default: return err::path_file_access;
  }
}

void throw_errno(int host_errno, std::source_location place, std::string detail) {
  throw RunTimeError(dos_error_for_errno(host_errno), place, std::move(detail));
}

std::string dos_error_text(int number) {
  switch (number) {
    case err::overflow: return "Overflow";
    case err::out_of_memory: return "Out of memory";
    case err::out_of_string_space: return "Out of string space";
    case err::device_timeout: return "Device timeout";
    case err::device_fault: return "Device fault";
    case err::out_of_paper: return "Out of paper";
    case err::bad_file_number: return "Bad file number";
    case err::file_not_found: return "File not found";
    case err::bad_file_mode: return "Bad file mode";
    case err::file_already_open: return "File already open";
    case err::device_io_error: return "Device I/O error";
    case err::file_already_exists: return "File already exists";
    case err::bad_record_length: return "Bad record length";
    case err::disk_full: return "Disk full";
    case err::input_past_end: return "Input past end of file";
    case err::bad_record_number: return "Bad record number";
    case err::bad_file_name: return "Bad file name";
    case err::too_many_files: return "Too many files";
    case err::device_unavailable: return "Device unavailable";
    case err::permission_denied: return "Permission denied";
    case err::disk_not_ready: return "Disk not ready";
    case err::disk_media: return "Disk media error";
    case err::rename_across_disks: return "Rename across disks";
    case err::path_file_access: return "Path/File access error";
    case err::path_not_found: return "Path not found";
    // Numbers outside the table still give a message: 5, which Screen::locate throws, reads "Error
    // 5".
    default: return "Error " + std::to_string(number);
  }
}

}  // namespace vbtx
