#pragma once
// The system calls through which the platform file layer changes files and folders. Each one
// passes the fault-injection seam of file_faults.h first: when nothing is armed that costs one
// relaxed atomic load; when a test has armed a fault, the call can fail with an errno value as
// the host would, or stop the program as a crash would. The calls return what the host call
// returns (-1 with errno set on a failure) and retry interrupted calls themselves.
//
// Every module that writes a file goes through these (or through files.h and record_file.h,
// which are built on them), so that a test can stop any writer at any of its calls.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>

namespace vbtx::file_calls {

// open(2). A call with O_CREAT counts as a create; other opens are not changes and are not
// counted.
int open(const std::filesystem::path& path, int flags, mode_t mode = 0644);

// pwrite(2) and write(2) of a whole buffer: a short write is continued, and a write that
// makes no progress fails with ENOSPC.
int pwrite_all(int fd, const void* data, std::size_t size, off_t offset);
int write_all(int fd, const void* data, std::size_t size);

// Creates a new file for writing: never an existing one, never through a symbolic link (open
// with O_CREAT | O_EXCL | O_NOFOLLOW). Counts as a create.
int create_exclusive(const std::filesystem::path& path, mode_t mode = 0644);
// close(2); not a change, not counted.
int close(int fd);

int ftruncate(int fd, off_t size);
// fdatasync(2): the file's data and size are on the disk when it returns 0.
int fdatasync(int fd);
// Asks the system to start writing the file's data to the disk now, without waiting for it
// (sync_file_range(2) where the host has it). Only a hint: fdatasync() still makes the data
// durable, and is quicker when the writing has begun. Never fails, is not a change, and is
// not counted.
void start_writeback(int fd);
// Opens a folder and fsyncs it, so that names created, renamed or removed in it are durable.
int sync_folder(const std::filesystem::path& folder);
// syncfs(2) of the file system that `fd` (any open file or folder on it) lies on: every file
// written and every name created, renamed or removed there is on the disk when it returns 0.
// It reports the write-back errors that happened since `fd` was opened, so the descriptor is
// opened before the writes it is to cover.
int sync_file_system(int fd);
int rename(const std::filesystem::path& from, const std::filesystem::path& to);
// A rename that never replaces: EEXIST when something of the new name is there.
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);
int unlink(const std::filesystem::path& path);

}  // namespace vbtx::file_calls
