// File work away from the window's thread: results in the order asked for,
// the window served while it waits, and a file that never answers given up.
#include "toolkit/file_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "toolkit/virtual_loop.h"

namespace tarvolin {
namespace {

using namespace std::chrono_literals;

// Work that waits while `hung` holds, counting the calls still inside.
struct Gate {
    std::atomic<bool> hung{true};
    std::atomic<int> inside{0};
    std::atomic<int> started{0};
    void pass() {
        ++started;
        ++inside;
        while (hung) std::this_thread::sleep_for(1ms);
        --inside;
    }
    ~Gate() {
        hung = false;
        while (inside > 0) std::this_thread::sleep_for(1ms);
    }
};

TEST(FileWork, ResultsComeInOrderAndAFileThatNeverAnswersIsGivenUp) {
    VirtualLoop loop;
    FileWork work(loop);
    work.patienceMs = 150;

    // Items worked on by several threads at different speeds come in order.
    std::vector<std::string> none(200);
    ReadAhead<int> squares(work, none, [](std::size_t i) {
        std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 900));
        return static_cast<int>(i * i);
    });
    for (std::size_t i = 0; i < none.size(); ++i) ASSERT_EQ(squares.take(i), static_cast<int>(i * i));

    // Item 1 hangs: it is given up after its patience, with the window
    // served meanwhile; the rest of its mount is passed over unread, while
    // work on no file goes on.
    Gate gate;
    const std::string dir = ::testing::TempDir();
    std::vector<std::string> paths = {dir + "a", dir + "b", "", dir + "c", dir + "d"};
    ReadAhead<int> reads(work, paths, [&gate](std::size_t i) {
        if (i == 1) gate.pass();
        return static_cast<int>(i);
    }, 2);
    EXPECT_EQ(reads.take(0), 0);
    const int yields = loop.yieldCount();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(reads.take(1), std::nullopt);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
    EXPECT_GT(loop.yieldCount() - yields, 3);
    EXPECT_EQ(reads.take(2), 2);
    EXPECT_EQ(reads.take(3), std::nullopt);
    EXPECT_EQ(reads.take(4), std::nullopt);
    EXPECT_EQ(gate.started, 1);

    // A single piece of work on that mount now has the short patience, and
    // so has every file while a shutdown waits.
    struct Case {
        const char* name;
        std::string path;
        bool hurried;
    } cases[] = {{"mount that did not answer", dir + "e", false}, {"shutdown waiting", "/elsewhere/f", true}};
    work.patienceMs = 60000;
    work.shortPatienceMs = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        work.hurry = [&c] { return c.hurried; };
        const auto begun = std::chrono::steady_clock::now();
        EXPECT_EQ(work.run<int>(c.path, [&gate] {
            gate.pass();
            return 1;
        }),
                  std::nullopt);
        EXPECT_LT(std::chrono::steady_clock::now() - begun, 10s);
    }
    work.hurry = nullptr;
    EXPECT_EQ(work.run<int>(dir + "g", [] { return 7; }), 7);
}

}  // namespace
}  // namespace tarvolin
