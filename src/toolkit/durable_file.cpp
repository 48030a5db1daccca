/*
 * Writes files by building a temporary file beside the target, sending it to the disk and renaming
 * it over the target, so a crash leaves either the old or the whole new file. Reads go through
 * openRegular, which opens without blocking and refuses anything that is not a regular file, then
 * through openToRead's size bound. copyFile and replaceWith share one pattern: make a temporary
 * file with O_EXCL, fill it, sync it, call renameOver, and unlink the temporary file on any
 * failure while keeping the first errno. Every system call that a signal can interrupt is wrapped
 * in retried.
 */
#include "toolkit/durable_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

namespace tarvolin::durable {

std::string temporaryBeside(const std::string& path) {
    // The counter is shared by all threads and ticks once per call, so two calls in one process
    // never return the same name even for the same path.
    static std::atomic<unsigned> serial{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
}

void removeAbandonedTemporaries(const std::string& path) {
    const std::filesystem::path file(path);
    const std::string start = file.filename().string() + ".tmp-";
    std::error_code ec;
    // A folder that cannot be listed sets ec and yields no entries, so nothing is removed.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, start.size(), start) != 0) continue;
        // "<pid>-<serial>", both numbers.
        const std::string rest = name.substr(start.size());
        const std::size_t dash = rest.find('-');
        const auto digits = [](const std::string& t) {
            return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
        };
        // Only names of exactly the form "<digits>-<digits>" count, so "x.tmp-12-3" qualifies and
        // "x.tmp-12" or "x.tmp-12-a" are left alone.
        if (dash == std::string::npos || !digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) continue;
        const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
        // This process's own temporaries may still be in use by another call.
        if (pid <= 0 || pid == ::getpid()) continue;
        // kill with signal 0 only probes: success, or any error other than ESRCH (such as EPERM),
        // means the process still exists.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code gone;
        // Only a plain file is removed, never a symbolic link or a folder that happens to have a
        // matching name.
        if (entry.is_regular_file(gone) && !entry.is_symlink(gone)) std::filesystem::remove(entry.path(), gone);
    }
}

namespace {

// Retries a call that a signal interrupted.
template <typename F>
auto retried(F call) {
    decltype(call()) r;
    do {
        // Any negative result with EINTR repeats the call; every other result, including other
        // errors, is returned with errno as set.
        r = call();
    } while (r < 0 && errno == EINTR);
    return r;
}

}  // namespace

int openRetried(const std::string& path, int flags, mode_t mode) {
    return retried([&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); });
}

int openRegular(const std::string& path, int flags, mode_t mode, struct stat* st) {
    // Opened without waiting, whatever it is; a regular file is handed back
    // as the caller asked.
    const int fd = openRetried(path, flags | O_NONBLOCK, mode);
    if (fd < 0) return -1;
    struct stat own;
    if (st == nullptr) st = &own;
    const bool stated = ::fstat(fd, st) == 0;
    // Without O_NONBLOCK the open of a FIFO with no writer would wait. Once the file is known to
    // be regular, the flag is cleared again unless the caller asked for it.
    if (stated && S_ISREG(st->st_mode) &&
        ((flags & O_NONBLOCK) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)) {
        return fd;
    }
    // A failed fstat or fcntl keeps its own errno; otherwise the type decides: a folder gives
    // EISDIR and anything else EINVAL.
    const int e = !stated || S_ISREG(st->st_mode) ? errno : S_ISDIR(st->st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = e;
    return -1;
}

int openToRead(const std::string& path, std::uint64_t mostBytes, int flags, struct stat* st) {
    struct stat own;
    if (st == nullptr) st = &own;
    const int fd = openRegular(path, flags | O_RDONLY, 0, st);
    if (fd < 0) return -1;
    // The bound is checked against the size at open time; growth after this point is caught by
    // readWhole.
    if (static_cast<std::uint64_t>(st->st_size) <= mostBytes) return fd;
    ::close(fd);
    errno = EFBIG;
    return -1;
}

namespace {

// Up to count bytes of what the handle holds, into text; one more than a
// bound tells a file that grew past it.
bool readUpTo(int fd, std::uint64_t count, std::string& text) {
    char buffer[65536];
    while (text.size() < count) {
        // The read never asks for more than count still allows, so at most count bytes are
        // appended.
        const std::uint64_t room = count - text.size();
        const ssize_t n = retried([&] { return ::read(fd, buffer, std::min<std::uint64_t>(sizeof buffer, room)); });
        if (n < 0) return false;
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// The first count bytes of a file that openToRead opens.
bool readOpened(const std::string& path, std::uint64_t mostBytes, std::uint64_t count, std::string& bytes) {
    bytes.clear();
    struct stat st;
    const int fd = openToRead(path, mostBytes, 0, &st);
    if (fd < 0) return false;
    std::string text;
    // The reserve is capped by count so that a large file read only in part does not allocate its
    // full size.
    text.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), count)));
    const bool ok = readUpTo(fd, count, text);
    // errno from the read is saved, because close may overwrite it.
    const int e = errno;
    ::close(fd);
    errno = e;
    if (!ok) return false;
    bytes = std::move(text);
    return true;
}

}  // namespace

bool readWhole(const std::string& path, std::uint64_t mostBytes, std::string& bytes) {
    // Asking for one byte more than the bound shows whether the file grew during the read. With
    // mostBytes 100 and a file that has grown to 150 bytes, 101 bytes arrive and the call fails
    // with EFBIG. UINT64_MAX is left as it is so the addition cannot overflow.
    if (!readOpened(path, mostBytes, mostBytes == UINT64_MAX ? mostBytes : mostBytes + 1, bytes)) return false;
    if (bytes.size() <= mostBytes) return true;
    bytes.clear();
    errno = EFBIG;
    return false;
}

bool readStart(const std::string& path, std::uint64_t mostBytes, std::size_t count, std::string& bytes) {
    return readOpened(path, mostBytes, count, bytes);
}

std::string refusalText(int err) {
    switch (err) {
        case EINVAL: return "Δεν είναι κανονικό αρχείο - Not a regular file";
        case EISDIR: return "Είναι φάκελος - Is a folder";
        case EFBIG: return "Πολύ μεγάλο αρχείο - File too large";
        default: return std::strerror(err);
    }
}

bool writeAll(int fd, const char* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = retried([&] { return ::write(fd, data + done, size - done); });
        if (n < 0) return false;
        // A write that reports zero bytes would loop forever, so it becomes an EIO failure.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool copyContents(int in, int out) { return copyContents(in, out, UINT64_MAX); }

bool copyContents(int in, int out, std::uint64_t length) {
    // The system copies within the kernel where it can.
    bool kernelCopy = true;
    std::vector<char> buffer;
    while (length > 0) {
        // Each round asks for at most 1 GiB, which keeps the size within what a single call takes.
        const std::size_t most = static_cast<std::size_t>(std::min<std::uint64_t>(length, std::uint64_t(1) << 30));
        if (kernelCopy) {
            // With null offsets, copy_file_range advances both handles' own offsets, so the
            // read/write fallback continues exactly where the kernel copy stopped.
            const ssize_t n = retried([&] { return ::copy_file_range(in, nullptr, out, nullptr, most, 0); });
            if (n > 0) {
                length -= static_cast<std::uint64_t>(n);
                continue;
            }
            // Zero bytes copied means the input has ended, which is success.
            if (n == 0) return true;
            // Only these errors mean the kernel cannot copy between these two files; any other
            // error fails the copy.
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return false;
            // Not between these files: by hand from where it stopped.
            kernelCopy = false;
            buffer.resize(std::size_t(1) << 20);
        }
        const ssize_t got = retried([&] { return ::read(in, buffer.data(), std::min(buffer.size(), most)); });
        if (got < 0) return false;
        if (got == 0) return true;
        if (!writeAll(out, buffer.data(), static_cast<std::size_t>(got))) return false;
        length -= static_cast<std::uint64_t>(got);
    }
    return true;
}

bool copyFile(const std::string& from, const std::string& to) {
    struct stat st;
    const int in = openRegular(from, O_RDONLY, 0, &st);
    if (in < 0) return false;
    const std::string temp = temporaryBeside(to);
    // O_EXCL makes the temporary file fresh, and it takes the source's permission bits.
    const int out = retried([&] { return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777); });
    if (out < 0) {
        const int e = errno;
        ::close(in);
        errno = e;
        return false;
    }
    bool ok = copyContents(in, out);
    int e = errno;
    ::close(in);
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // an empty or partial file.
    if (ok && ::fdatasync(out) != 0) {
        ok = false;
        e = errno;
    }
    // A close error also fails the copy, but an earlier error's errno takes precedence.
    if (::close(out) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok && !renameOver(temp, to)) {
        ok = false;
        e = errno;
    }
    // On any failure the temporary file is removed and errno reports the step that failed first.
    if (!ok) {
        ::unlink(temp.c_str());
        errno = e;
    }
    return ok;
}

namespace {

// Opens path with flags and hands it to sync (fdatasync, fsync).
bool syncOpened(const std::string& path, int flags, int (*sync)(int)) {
    const int fd = retried([&] { return ::open(path.c_str(), flags | O_RDONLY | O_CLOEXEC); });
    if (fd < 0) return false;
    const bool ok = sync(fd) == 0;
    const int e = errno;
    ::close(fd);
    errno = e;
    return ok;
}

}  // namespace

bool syncFile(const std::string& path) { return syncOpened(path, O_NOFOLLOW | O_NONBLOCK, ::fdatasync); }

bool syncFolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // The folder is the text before the last slash: "a.txt" gives ".", "/a" gives "/", and
    // "/x/y/a" gives "/x/y".
    const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
    return syncOpened(folder, O_DIRECTORY, ::fsync);
}

bool renameOver(const std::string& from, const std::string& to) {
    // The old file stays open across the rename, so losing its name does not
    // drop its last reference; closing that handle frees it later.
    int old = retried([&] { return ::open(to.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK); });
    struct stat st;
    // Only a regular file is held open; anything else, or a failed fstat, is let go at once.
    if (old >= 0 && (::fstat(old, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(old);
        old = -1;
    }
    bool ok = ::rename(from.c_str(), to.c_str()) == 0;
    int e = errno;
    // A successful rename is only durable once the folder entry is synced, so a failed folder sync
    // fails the call.
    if (ok && !syncFolderOf(to)) {
        ok = false;
        e = errno;
    }
    if (old >= 0) {
        auto release = [old] { ::close(old); };
        try {
            std::thread(release).detach();
        } catch (const std::system_error&) {
            // If no thread can be started, the handle is closed here, and the caller then waits.
            release();
        }
    }
    errno = e;
    return ok;
}

bool replaceFile(const std::string& from, const std::string& to) {
    if (!syncFile(from)) return false;
    return renameOver(from, to);
}

namespace {

// The new path written beside it: what path holds first when keep is set,
// then bytes.
bool replaceWith(const std::string& path, bool keep, std::string_view bytes, std::uint64_t mostBytes) {
    const std::string temp = temporaryBeside(path);
    // O_NOFOLLOW and O_EXCL make this a newly created file, never one reached through a link.
    const int out = openRetried(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (out < 0) return false;
    bool ok = true;
    if (keep) {
        // Never a pipe or a device: only a regular file's bytes are kept.
        const int in = openToRead(path, mostBytes);
        if (in >= 0) {
            ok = copyContents(in, out);
            ::close(in);
        } else {
            // A missing old file counts as empty contents; any other refusal fails the append.
            ok = errno == ENOENT;
        }
    }
    ok = ok && writeAll(out, bytes.data(), bytes.size());
    if (::close(out) != 0) ok = false;
    // replaceFile syncs the temporary file before renaming it over path.
    if (ok && replaceFile(temp, path)) return true;
    const int err = errno;
    ::unlink(temp.c_str());
    errno = err;
    return false;
}

}  // namespace

// Since nothing is kept, the size bound passed here is never used.
bool writeWhole(const std::string& path, std::string_view bytes) { return replaceWith(path, false, bytes, 0); }

bool appendWhole(const std::string& path, std::string_view bytes, std::uint64_t mostBytes) {
    return replaceWith(path, true, bytes, mostBytes);
}

}  // namespace tarvolin::durable
