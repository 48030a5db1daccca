#include "toolkit/file_work.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace tarvolin {

namespace {

// How long a mount that did not answer keeps the short patience.
constexpr std::int64_t kStuckMemoryMs = 60000;
// How often the window's thread looks for the result between its yields.
constexpr std::int64_t kYieldIntervalMs = 10;

std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A mount point as /proc/self/mountinfo writes it: blanks, tabs, line ends
// and backslashes as three octal digits after a backslash.
std::string unescapeMountPoint(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            int value = 0;
            bool octal = true;
            for (std::size_t k = 1; k <= 3; ++k) {
                const char c = field[i + k];
                octal = octal && c >= '0' && c <= '7';
                value = value * 8 + (c - '0');
            }
            if (octal) {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

}  // namespace

std::string FileWork::mountOf(const std::string& path) {
    std::ifstream in("/proc/self/mountinfo");
    std::string line, best = "/";
    while (std::getline(in, line)) {
        // Fields: id, parent id, device, root, mount point, ...
        std::istringstream fields(line);
        std::string skip, point;
        if (!(fields >> skip >> skip >> skip >> skip >> point)) continue;
        point = unescapeMountPoint(point);
        if (point.size() <= best.size() || point == "/") continue;
        if (path.size() > point.size() && path.compare(0, point.size(), point) == 0 && path[point.size()] == '/')
            best = point;
    }
    if (best == "/" && !in.is_open()) {
        // Without the mount table, the file's own folder stands for it.
        const std::size_t slash = path.rfind('/');
        if (slash != std::string::npos && slash > 0) return path.substr(0, slash);
    }
    return best;
}

bool FileWork::cannotReach(const std::string& path, int error, int* why) {
    if (why) *why = error;
    if (error != ENOENT && error != ENOTDIR) return true;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return !S_ISDIR(st.st_mode);
    // The folder tells why.
    if (why && errno != ENOENT && errno != ENOTDIR) *why = errno;
    return true;
}

std::int64_t FileWork::patienceFor(const std::string& path) {
    // Work on no file is never given up.
    if (path.empty()) return INT64_MAX / 2;
    const std::int64_t shortPatience = std::min(shortPatienceMs, patienceMs);
    if (hurry && hurry()) return shortPatience;
    if (!stuck_.empty()) {
        const std::int64_t now = steadyMs();
        for (auto it = stuck_.begin(); it != stuck_.end();) {
            if (now - it->second > kStuckMemoryMs) {
                it = stuck_.erase(it);
                continue;
            }
            const std::string& mount = it->first;
            if (mount == "/" ||
                (path.size() > mount.size() && path.compare(0, mount.size(), mount) == 0 && path[mount.size()] == '/'))
                return shortPatience;
            ++it;
        }
    }
    return patienceMs;
}

void FileWork::noteStuck(const std::string& path) {
    if (!path.empty()) stuck_[mountOf(path)] = steadyMs();
}

bool FileWork::waitFor(const std::string& path, std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                       const std::function<bool()>& done) {
    if (done()) return true;
    const std::int64_t start = steadyMs();
    if (cv.wait_for(lock, std::chrono::milliseconds(quietWaitMs), done)) return true;
    for (;;) {
        // The patience is asked anew each time: a shutdown may have come.
        lock.unlock();
        loop_.DoEvents();
        const std::int64_t patience = patienceFor(path);
        lock.lock();
        if (done()) return true;
        if (steadyMs() - start >= patience) return false;
        if (cv.wait_for(lock, std::chrono::milliseconds(kYieldIntervalMs), done)) return true;
    }
}

}  // namespace tarvolin
