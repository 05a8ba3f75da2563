/*
 * Opens a log for appending and writes bytes to its descriptor; Open throws when the file is
 * unusable, whereas Append drops the rest on a write error, so that logging trouble does not reach
 * its caller.
 */
#include "system/run_log.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/directory.h"
#include "system/posix/unique_fd.h"
#include "system/text.h"

struct RunLog::File {
    posix::UniqueFd fd;
};

void RunLog::FileDeleter::operator()(File* opened) const {
    delete opened;
}

RunLog::File* RunLog::Open(const std::wstring& path) {
    // No link at the last component (a planted link would turn the log into a write elsewhere),
    // no blocking on a FIFO, and nothing but a plain file.
    posix::UniqueFd fd(
        open(ToUtf8(path).c_str(),
             O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644));
    if (!fd) {
        throw FileError(L"open the log file", path, errno);
    }
    // The check looks at the opened descriptor rather than the path, so it cannot describe a
    // different file.
    struct stat status {};
    if (fstat(fd.Get(), &status) != 0) {
        throw FileError(L"open the log file", path, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        // fstat succeeded, so errno holds no reason for this refusal and EINVAL is given instead.
        throw FileError(L"open the log file", path, EINVAL);
    }
    // Non-blocking mode was needed only for the open; the other status flags, O_APPEND among them,
    // are kept.
    const int flags = fcntl(fd.Get(), F_GETFL);
    if (flags == -1 || fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) == -1) {
        throw FileError(L"open the log file", path, errno);
    }
    return new File{std::move(fd)};
}

void RunLog::Append(File& file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(file.fd.Get(), bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        done += static_cast<std::size_t>(written);
    }
}
