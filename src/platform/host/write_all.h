// Writing a whole buffer to a host file descriptor: the one loop behind every host write, which
// goes on after an interrupted call and gives up on a call that writes nothing.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace clayvane {

// Writes all size bytes of data to fd at the file's position. A call interrupted by a signal
// (EINTR) is made again; one that fails or writes nothing ends the write. True when every byte
// was written; otherwise false with errno set (EIO when a call wrote nothing and reported no
// error). written, when given, receives the bytes that were written either way.
bool writeAll(int fd, const void* data, std::size_t size, std::size_t* written = nullptr);

// The same at offset (pwrite), leaving the file's position alone.
bool writeAllAt(int fd, const void* data, std::size_t size, off_t offset,
                std::size_t* written = nullptr);

// Test seam: when set, called in place of the host's write (offset < 0) or pwrite, with the
// same arguments and meaning of its result. nullptr restores the host's calls.
using HostWriteCall = ssize_t (*)(int fd, const void* data, std::size_t size, off_t offset);
void setHostWriteForTest(HostWriteCall call);

}  // namespace clayvane
