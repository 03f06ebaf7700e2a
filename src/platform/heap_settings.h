#pragma once
// How the C library's allocator serves a command's memory.

namespace vbtx {

// A command's big buffers (a transcript's lines and pages, the files of a volume) are larger
// than the blocks glibc's allocator maps from the kernel one by one: each would be mapped,
// faulted in page by page and unmapped as it is freed, and the next one mapped afresh. Served
// from the heap, and the heap not given back while it has less than 32 MB free, the pages one
// step frees are the next step's. Does nothing with another C library.
void keep_large_blocks_in_the_heap();

}  // namespace vbtx
