// Reading playlists whose entries do not name their files as written, so
// that each is matched without regard to case against the names of its
// folder: 20,000 missing entries against a folder of 50,000 names, and
// 200,000 entries spelled in capitals against a folder of 2,000.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/media.h"
#include "support/media_fixtures.h"
#include "support/temp_dir.h"

namespace {

using namespace tarvolin;

// A folder of names files and an .m3u of entries lines beside them.
struct Playlist {
    TempDir dir;
    std::string list;

    Playlist(int names, int entries, bool missing) {
        dir.makeDir("music");
        for (int i = 0; i < names; ++i) {
            const std::string path = dir.file("music/Τραγούδι " + std::to_string(i) + ".mp3");
            ::close(::open(path.c_str(), O_CREAT | O_WRONLY, 0644));
        }
        std::string text;
        for (int i = 0; i < entries; ++i)
            text += (missing ? "music/Missing " + std::to_string(i) : "MUSIC/ΤΡΑΓΟΎΔΙ " + std::to_string(i % names)) +
                    ".mp3\r\n";
        list = fixtures::writeBytes(dir.file("list.m3u"), text);
    }
};

void BM_MissingEntriesAgainstALargeFolder(benchmark::State& state) {
    static Playlist p(50000, 20000, true);
    for (auto _ : state) benchmark::DoNotOptimize(readPlaylistFile(p.list).size());
}
BENCHMARK(BM_MissingEntriesAgainstALargeFolder)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EntriesInOtherCase(benchmark::State& state) {
    static Playlist p(2000, 200000, false);
    for (auto _ : state) benchmark::DoNotOptimize(readPlaylistFile(p.list).size());
}
BENCHMARK(BM_EntriesInOtherCase)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
