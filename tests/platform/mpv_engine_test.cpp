// What the libmpv engines cost while they wait, and what they keep between
// two files.
#include <gtest/gtest.h>

#include <mpv/client.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/mpv/mpv_engine.h"
#include "platform/player.h"
#include "support/blocking_test_loop.h"
#include "support/media_fixtures.h"
#include "support/sound_servers.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

std::string optionOf(void* handle, const std::string& name) {
    char* v = mpv_get_property_string(static_cast<mpv_handle*>(handle), ("options/" + name).c_str());
    std::string text = v ? v : "(none)";
    mpv_free(v);
    return text;
}

// Only the main player has its mpv handle (threads, buffers) from the start;
// the players many runs never use make theirs with their first file. No
// handle runs libmpv's scripts, each a thread with an interpreter.
TEST(MpvEngineFactory, OnlyTheMainPlayerStartsAtOnceAndNoHandleRunsScripts) {
    BlockingTestLoop loop;
    MpvEngineFactory factory(loop);
    factory.setAudioOutput("null");
    const struct {
        PlayerRole role;
        bool startsAtOnce;
    } roles[] = {{PlayerRole::Main, true},   {PlayerRole::Compact, false}, {PlayerRole::Video, false},
                 {PlayerRole::Snooze, false}, {PlayerRole::Preview, false}};
    for (const auto& r : roles) {
        auto engine = factory.create(r.role);
        EXPECT_EQ(engine->nativeHandle() != nullptr, r.startsAtOnce) << static_cast<int>(r.role);
    }

    auto main = factory.create(PlayerRole::Main);
    for (const char* option : {"load-scripts", "osc", "ytdl", "load-stats-overlay", "load-osd-console",
                               "load-auto-profiles", "config"})
        EXPECT_EQ(optionOf(main->nativeHandle(), option), "no") << option;
}

// A file played to its end leaves the audio output open for the next one:
// closing it and finding a device again made a second of silence between
// two tracks.
TEST(MpvEngine, KeepsItsAudioOutputOpenFromOneFileToTheNext) {
    BlockingTestLoop loop;
    TempDir dir;
    MpvEngineOptions options;
    options.audioOutput = "null";
    auto engine = std::make_unique<MpvEngine>(loop, options);
    void* handle = engine->nativeHandle();
    Player player;
    player.attach(std::move(engine));
    fixtures::WavOptions wav;
    wav.pcm.seconds = 0.3;
    const std::string song = fixtures::writeWav(dir.file("song.wav"), wav);

    int ends = 0;
    player.PlayStateChange.connect([&](int s) { ends += s == playstate::MediaEnded; });
    player.setURL(song);
    player.controls.play();
    ASSERT_TRUE(loop.runUntil([&] { return ends == 1 && player.playState() == playstate::Stopped; }, 10000));
    loop.wait(300);  // the program's step to the next track
    char* ao = mpv_get_property_string(static_cast<mpv_handle*>(handle), "current-ao");
    EXPECT_NE(ao, nullptr) << "the audio output was closed at the end of the file";
    mpv_free(ao);

    // The file after it plays to its end as well.
    player.setURL(song);
    player.controls.play();
    EXPECT_TRUE(loop.runUntil([&] { return ends == 2 && player.playState() == playstate::Stopped; }, 10000));
}

std::string song(TempDir& dir, const std::string& name, double seconds) {
    fixtures::WavOptions wav;
    wav.pcm.seconds = seconds;
    return fixtures::writeWav(dir.file(name), wav);
}

// A player on libmpv with one sound output only, whatever the machine has.
std::unique_ptr<Player> playerOn(MessageLoop& loop, const std::string& soundOutput) {
    MpvEngineOptions options;
    options.audioOutput = soundOutput;
    auto player = std::make_unique<Player>();
    player->attach(std::make_unique<MpvEngine>(loop, options));
    return player;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// libmpv's core waits for the sound server, and every synchronous call on a
// handle waits for the core: a server stopped for a while (a suspend, a
// Bluetooth switch) or one that never answers froze the program's thread in
// each call the player made, the end of the engine too, for as long as the
// server kept the core. After the stop the file plays on to its end.
TEST(MpvEngine, NoCallWaitsForASoundServerThatIsStoppedOrNeverAnswers) {
    BlockingTestLoop loop;
    TempDir dir;
    const std::string first = song(dir, "first.wav", 30), second = song(dir, "second.wav", 1);
    const struct {
        const char* server;
        bool deaf;
    } servers[] = {{"stopped for 8 s", false}, {"that never answers", true}};
    for (const auto& server : servers) {
        SCOPED_TRACE(server.server);
        PulseServer pulse;
        ASSERT_TRUE(server.deaf || pulse.running()) << pulse.why();
        DeafSoundServer deaf;
        ScopedEnv address("PULSE_SERVER", server.deaf ? deaf.address() : pulse.address());
        auto player = playerOn(loop, "pulse");
        player->setURL(first);
        player->controls.play();
        std::thread resume;
        if (!server.deaf) {
            ASSERT_TRUE(loop.runUntil([&] { return player->controls.currentPosition() > 0.3; }, 20000));
            pulse.stop();
            resume = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::seconds(8));
                pulse.resume();
            });
        } else {
            loop.wait(500);  // libmpv opens its sound output, and waits
        }
        int ends = 0;
        player->PlayStateChange.connect([&](int s) { ends += s == playstate::MediaEnded; });
        const struct {
            const char* call;
            std::function<void()> make;
        } calls[] = {
            {"pause", [&] { player->controls.pause(); }},
            {"volume", [&] { player->settings.setVolume(30); }},
            {"seek", [&] { player->controls.setCurrentPosition(5); }},
            {"position", [&] { player->controls.currentPosition(); }},
            {"duration", [&] { player->currentMedia.duration(); }},
            {"play", [&] { player->controls.play(); }},
            {"the next file", [&] {
                 player->setURL(second);
                 player->controls.play();
             }},
        };
        for (const auto& call : calls) {
            const auto start = std::chrono::steady_clock::now();
            call.make();
            EXPECT_LT(msSince(start), 1000) << call.call;
            loop.wait(100);
        }
        if (!server.deaf) {
            resume.join();
            EXPECT_TRUE(loop.runUntil([&] { return ends == 1; }, 20000)) << "the file after the stop plays to its end";
        }
        const auto start = std::chrono::steady_clock::now();
        player.reset();
        EXPECT_LT(msSince(start), 1000) << "the end of the engine";
    }
}

// The desktop's volume mixer names the program's sound for the program, not
// "<title> - mpv".
TEST(MpvEngine, NamesItsSoundForTheProgram) {
    BlockingTestLoop loop;
    TempDir dir;
    PulseServer pulse;
    ASSERT_TRUE(pulse.running()) << pulse.why();
    ScopedEnv address("PULSE_SERVER", pulse.address());
    auto player = playerOn(loop, "pulse");
    player->setURL(song(dir, "song.wav", 10));
    player->controls.play();
    std::string streams;
    // The stream opens as libmpv's "audio stream" and takes its title a
    // moment later.
    loop.runUntil([&] {
        streams = pulse.sinkInputs();
        return streams.find("media.name") != std::string::npos &&
               streams.find("media.name = \"audio stream\"") == std::string::npos;
    }, 20000, 200);
    EXPECT_NE(streams.find("application.name = \"tarvolin\""), std::string::npos) << streams;
    EXPECT_NE(streams.find("media.name = \"Tarvolin\""), std::string::npos) << streams;
    EXPECT_EQ(streams.find("mpv"), std::string::npos) << streams;
}

// Without a sound device the file plays on in silence: the engine says so
// once, and the sound libraries write nothing to the terminal.
TEST(MpvEngine, WithoutASoundOutputSaysSoOnceAndWritesNothing) {
    BlockingTestLoop loop;
    TempDir dir;
    const std::string clip = song(dir, "song.wav", 1);
    std::ofstream(dir.file("no_devices.conf")).flush();
    const struct {
        const char* machine;
        const char* output;
        const char* variable;
        std::string value;
    } machines[] = {{"no sound server", "pulse", "PULSE_SERVER", "unix:" + dir.file("nobody")},
                    {"no sound card", "alsa", "ALSA_CONFIG_PATH", dir.file("no_devices.conf")}};
    for (const auto& machine : machines) {
        SCOPED_TRACE(machine.machine);
        ScopedEnv none(machine.variable, machine.value);
        struct Listener : EngineListener {
            int silent = 0, ends = 0;
            void engineLoaded(double) override {}
            void engineDuration(double) override {}
            void engineEnded(EndReason reason, const std::string&) override { ends += reason == EndReason::Eof; }
            void enginePaused(bool) override {}
            void engineNoSoundOutput() override { ++silent; }
        } heard;
        testing::internal::CaptureStderr();
        {
            MpvEngineOptions options;
            options.audioOutput = machine.output;
            MpvEngine engine(loop, options);
            engine.setListener(&heard);
            for (int k = 1; k <= 2; ++k) {
                engine.load(clip, false, 0);
                EXPECT_TRUE(loop.runUntil([&] { return heard.ends == k; }, 10000)) << "file " << k << " plays to its end";
            }
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(heard.silent, 1);
    }
}

}  // namespace
}  // namespace tarvolin
