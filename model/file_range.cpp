/*
 * Refills the buffer by position: unread bytes move to the front and pread fills the rest at the
 * matching file offset, leaving the descriptor's own position untouched.
 */
#include "model/file_range.h"

#include <cerrno>
#include <unistd.h>

FileRange::FileRange(int fd, long offset)
    : descriptor(fd), bufferOffset(offset), cursor(buffer), limit(buffer)
{
}

bool FileRange::refill(size_t count)
{
    if (count > bufferSize)
        return false;
    size_t kept = size_t(limit - cursor);
    memmove(buffer, cursor, kept);
    bufferOffset += long(cursor - buffer);
    cursor = buffer;
    size_t filled = kept;
    while (filled < bufferSize) {
        ssize_t got = pread(descriptor, buffer + filled, bufferSize - filled, bufferOffset + long(filled));
        // Only an interrupted read is retried. End of file or any other failure stops the filling.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += size_t(got);
    }
    limit = buffer + filled;
    return filled >= count;
}
