#pragma once
// File work done away from the window's thread.
//
// A file on a share may take a long time to answer, or none at all: a NAS
// over Wi-Fi takes a fifth of a second a request, and a share that is gone
// leaves a request waiting in the system for as long as it is gone. Such
// work runs on threads of its own while the window's thread keeps serving
// its events (DoEvents), and the window's thread takes the results in the
// order it asked for them. The work touches nothing of the program: it gets
// what it needs by value and hands back what it found.
//
// A piece of work that does not end within its patience is given up: its
// file counts as unreachable, and its thread is left to end on its own (it
// may be stuck in a system call for good, and is never joined, so that the
// process can still end). Once a file of a mount has not answered, the
// other files of that mount get only a short patience for a minute, and so
// does every file while a shutdown waits for the operation to end.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "toolkit/message_loop.h"

namespace tarvolin {

class FileWork {
public:
    // loop: the loop through which the program yields.
    explicit FileWork(MessageLoop& loop) : loop_(loop) {}
    FileWork(const FileWork&) = delete;
    FileWork& operator=(const FileWork&) = delete;

    // How long one file's work may take (a disk that spins up included),
    // and how long once its mount did not answer or a shutdown waits.
    std::int64_t patienceMs = 20000;
    std::int64_t shortPatienceMs = 2000;
    // How long the window's thread waits for a result before it yields: work
    // that is that quick looks to the program as if done in place.
    std::int64_t quietWaitMs = 30;
    // The threads of one read-ahead.
    int threads = 4;
    // True while something waits for the operation under way to end.
    std::function<bool()> hurry;

    // Runs work on a thread of its own and gives its result, serving the
    // window's events while it waits. Empty when the work on `path` did not
    // end within its patience.
    template <class R>
    std::optional<R> run(const std::string& path, std::function<R()> work);

    // The mount that holds path ("/" when no other does).
    static std::string mountOf(const std::string& path);
    // Whether a look at path that failed with the system's error number
    // `error` means that the file cannot be reached, rather than that it is
    // not there: any error but "no such file" (or "not a folder"), and those
    // too when the folder that holds path is missing as well (a drive not
    // mounted). Looks at the folder; *why receives the error that tells.
    static bool cannotReach(const std::string& path, int error, int* why = nullptr);

    // Used by the read-ahead: the patience for a file of path, and the mount
    // that did not answer.
    std::int64_t patienceFor(const std::string& path);
    void noteStuck(const std::string& path);
    // Waits until done() holds (asked under lock) or the patience for path
    // has passed, yielding after the quiet wait; false on the latter.
    bool waitFor(const std::string& path, std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                 const std::function<bool()>& done);

private:
    MessageLoop& loop_;
    // Mounts that did not answer, with the steady-clock time they were noted.
    std::map<std::string, std::int64_t> stuck_;
};

// The results of work(i) for items 0, 1, 2 ... taken in that order on the
// window's thread, while a few worker threads work ahead of the one taken,
// at most `window` items ahead. paths[i] is the file item i works on ("" for
// none: its work is short and never given up).
template <class R>
class ReadAhead {
public:
    ReadAhead(FileWork& fileWork, std::vector<std::string> paths, std::function<R(std::size_t)> work,
              std::size_t window = 64);
    // The workers stop after the item each is on; none is waited for.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    std::size_t size() const { return state_->paths.size(); }
    // The result of item i, taken once each and in order. Empty when its
    // file did not answer within its patience, or its mount had not
    // answered before: then the other items of that mount are not started.
    std::optional<R> take(std::size_t i);

private:
    enum class Slot : char { Waiting, Running, Done, Skipped };
    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        std::vector<std::string> paths;
        std::function<R(std::size_t)> work;
        std::vector<Slot> slots;
        std::vector<std::optional<R>> results;
        std::size_t next = 0;   // the next item to start
        std::size_t limit = 0;  // items below it may start
        std::vector<std::string> givenUp;  // mounts whose items are skipped
        bool stopped = false;
    };
    static bool onMount(const std::string& path, const std::string& mount);
    static void workLoop(std::shared_ptr<State> state);
    void startWorker();

    FileWork& fileWork_;
    std::shared_ptr<State> state_;
    std::size_t window_;
};

// ---------------------------------------------------------------------------

template <class R>
std::optional<R> FileWork::run(const std::string& path, std::function<R()> work) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable cv;
        std::optional<R> result;
        bool done = false;
    };
    auto shared = std::make_shared<Shared>();
    auto job = [shared, work = std::move(work)] {
        std::optional<R> r;
        r.emplace(work());
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->result = std::move(r);
        shared->done = true;
        shared->cv.notify_all();
    };
    try {
        std::thread(job).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the work is done in place.
        job();
    }
    std::unique_lock<std::mutex> lock(shared->mutex);
    if (!waitFor(path, lock, shared->cv, [&] { return shared->done; })) {
        noteStuck(path);
        return std::nullopt;
    }
    return std::move(shared->result);
}

template <class R>
ReadAhead<R>::ReadAhead(FileWork& fileWork, std::vector<std::string> paths, std::function<R(std::size_t)> work,
                        std::size_t window)
    : fileWork_(fileWork), state_(std::make_shared<State>()), window_(window == 0 ? 1 : window) {
    State& s = *state_;
    s.paths = std::move(paths);
    s.work = std::move(work);
    s.slots.assign(s.paths.size(), Slot::Waiting);
    s.results.resize(s.paths.size());
    s.limit = window_;
    const int threads = std::max(1, fileWork_.threads);
    for (int k = 0; k < threads && static_cast<std::size_t>(k) < s.paths.size(); ++k) startWorker();
}

template <class R>
ReadAhead<R>::~ReadAhead() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopped = true;
    state_->cv.notify_all();
}

template <class R>
bool ReadAhead<R>::onMount(const std::string& path, const std::string& mount) {
    if (mount == "/") return true;
    return path.size() > mount.size() && path.compare(0, mount.size(), mount) == 0 && path[mount.size()] == '/';
}

template <class R>
void ReadAhead<R>::startWorker() {
    try {
        std::thread(&ReadAhead::workLoop, state_).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the workers there are go on alone.
    }
}

template <class R>
void ReadAhead<R>::workLoop(std::shared_ptr<State> state) {
    State& s = *state;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        s.cv.wait(lock, [&] { return s.stopped || (s.next < s.slots.size() && s.next < s.limit); });
        if (s.stopped) break;
        const std::size_t i = s.next++;
        const std::string& path = s.paths[i];
        bool skip = false;
        for (const std::string& mount : s.givenUp) skip = skip || (!path.empty() && onMount(path, mount));
        if (skip) {
            s.slots[i] = Slot::Skipped;
            s.cv.notify_all();
            continue;
        }
        s.slots[i] = Slot::Running;
        lock.unlock();
        std::optional<R> r;
        r.emplace(s.work(i));
        lock.lock();
        // Given up while it worked: another worker has taken its place.
        if (s.slots[i] == Slot::Skipped) break;
        s.results[i] = std::move(r);
        s.slots[i] = Slot::Done;
        s.cv.notify_all();
    }
}

template <class R>
std::optional<R> ReadAhead<R>::take(std::size_t i) {
    State& s = *state_;
    std::unique_lock<std::mutex> lock(s.mutex);
    if (i >= s.slots.size()) return std::nullopt;
    if (i + window_ > s.limit) {
        s.limit = i + window_;
        s.cv.notify_all();
    }
    const std::string path = s.paths[i];
    const bool answered = fileWork_.waitFor(path, lock, s.cv, [&] {
        return s.slots[i] == Slot::Done || s.slots[i] == Slot::Skipped;
    });
    if (answered) {
        if (s.slots[i] == Slot::Skipped) return std::nullopt;
        std::optional<R> r = std::move(s.results[i]);
        s.results[i].reset();
        return r;
    }
    // The file did not answer: its worker is left to itself and another takes
    // its place; the rest of its mount is passed over.
    const bool running = s.slots[i] == Slot::Running;
    s.slots[i] = Slot::Skipped;
    s.givenUp.push_back(FileWork::mountOf(path));
    lock.unlock();
    fileWork_.noteStuck(path);
    lock.lock();
    if (running) startWorker();
    return std::nullopt;
}

}  // namespace tarvolin
