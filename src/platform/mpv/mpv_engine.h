#pragma once
// The playback engine on libmpv: one mpv handle per player, driven from a
// thread of its own.
//
// libmpv's core waits for the sound server (and for the video output), and
// every synchronous call on a handle waits for the core: with a server that
// is stopped or never answers, for as long as it likes. So the program's
// thread never calls libmpv on a handle that plays. Its calls (load, pause,
// seek, volume, ...) are queued, in the order made, to the engine's thread,
// which sends them to libmpv asynchronously, observes the properties the
// program reads and reports what happened through the program's message
// loop, in libmpv's order, on the loop's thread. What the player control
// reads (position, duration, the picture's state) is served from the last
// values observed. The handle is destroyed on the engine's thread too: an
// engine goes at once, whatever its core is waiting for.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "toolkit/event.h"
#include "toolkit/message_loop.h"

struct mpv_handle;

namespace tarvolin {

struct MpvEngineOptions {
    // Audio output driver; "" tries kSoundOutputs. Without a usable sound
    // device the file plays silently instead of failing (and the listener
    // hears engineNoSoundOutput()).
    std::string audioOutput;
    // Video output driver: "null" draws nothing, "libmpv" hands the picture
    // to the front end through the render API (nativeHandle()). Until the
    // front end has made its render context, the picture of a "libmpv"
    // engine goes to the null output, and the file plays on.
    std::string videoOutput = "null";
    // The mpv handle is made by the first load, not at once: for the many
    // players that may never play anything (each handle holds its own
    // threads and buffers).
    bool startOnFirstLoad = false;
};

// Before mpv_initialize: the handle loads none of libmpv's scripts and no
// configuration files. Gives libmpv's first error, or 0.
int loadNoScripts(mpv_handle* handle);

// The sound outputs tried, in libmpv's own order but for SDL's: SDL keeps
// its sound state for the whole process, and two players opening it at once
// (as they do once a sound server that never answers has kept both waiting)
// crash inside it. It reaches no device the others do not.
extern const char* const kSoundOutputs;
// The name the desktop's volume mixer shows for the program's sound, and the
// program's name towards the sound server (application name, icon).
extern const char* const kSoundStreamName;
extern const char* const kSoundClientName;

// The sound libraries beneath libmpv write to the terminal when a sound
// output cannot be opened (ALSA's "cannot find card", PipeWire's missing
// client configuration) on every machine without a sound device; the program
// says that once in its own words instead. Silences them, once per process
// (a PIPEWIRE_DEBUG of the user's own is kept).
void quietSoundLibraries();

class MpvEngine : public Engine {
public:
    explicit MpvEngine(MessageLoop& loop, const MpvEngineOptions& options = {});
    ~MpvEngine() override;
    MpvEngine(const MpvEngine&) = delete;
    MpvEngine& operator=(const MpvEngine&) = delete;

    // False when libmpv could not be set up (or, with startOnFirstLoad,
    // before the first load); every load then fails.
    bool valid() const { return handle_ != nullptr; }
    const std::string& setupError() const { return setupError_; }

    void setListener(EngineListener* listener) override { listener_ = listener; }
    void load(const std::string& path, bool paused, double startSeconds) override;
    void unload() override;
    void setPaused(bool paused) override;
    void seek(double seconds) override;
    double position() const override;
    double duration() const override;
    void setVolume(int volume0to100) override;
    void setMute(bool mute) override;
    void* nativeHandle() override { return handle_; }
    // Its video output is the front end's render context ("libmpv").
    bool drawsPictures() const { return options_.videoOutput == "libmpv"; }

    // ---- for the front end's picture, on the loop's thread ----
    // The file open has a film: a video track that is not a song's cover.
    bool showsFilm() const { return film_; }
    // libmpv has video to draw ("vo-configured").
    bool videoConfigured() const { return videoOn_; }
    // Told when either of the two changes.
    Signal<> pictureChanged;

    // The front end has just made a render context on this handle. The file
    // open now, whose picture went to the null output for want of one (it
    // was loaded before the picture was first shown, or while the picture's
    // window was being made anew), has its video set up again so that it
    // draws there.
    void pictureAttached();
    // The front end means to free its render context: the video moves to
    // the null output first (libmpv drops the video track, and ends a file
    // that has no sound, when the context of its output goes), and the file
    // plays on. `detached` runs on the loop's thread once libmpv no longer
    // uses the context; it may then be freed without waiting for the core.
    // Not called when the engine goes first.
    void pictureDetaching(std::function<void()> detached);
    // The same when the context must go now (its window is being destroyed,
    // or the program ends): this waits for the core.
    void pictureDetachingNow();

private:
    struct Shared;
    struct Command;
    struct Report;
    class Driver;
    // Makes and starts the mpv handle and the engine's thread; on failure
    // handle_ stays null and setupError_ says why.
    void start();
    void send(Command command);
    void apply(const std::vector<Report>& reports);
    void reportLater(EndReason reason, std::string error);
    void setFilm(bool film);

    MessageLoop& loop_;
    MpvEngineOptions options_;
    bool started_ = false;
    int volume_ = 100;
    bool mute_ = false;
    mpv_handle* handle_ = nullptr;
    std::string setupError_;
    EngineListener* listener_ = nullptr;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;

    // The engine's view of the file, from the reports taken so far.
    std::uint64_t loadGen_ = 0;  // counts loads, unloads and ends
    bool loaded_ = false;
    double duration_ = 0;
    std::uint64_t seekSerial_ = 0;  // counts seeks
    double seekTarget_ = 0;         // the point of the last load or seek
    bool film_ = false;
    bool videoOn_ = false;
    std::uint64_t detachSerial_ = 0;
    std::map<std::uint64_t, std::function<void()>> detaching_;
};

class MpvEngineFactory : public EngineFactory {
public:
    explicit MpvEngineFactory(MessageLoop& loop) : loop_(loop) {}
    std::unique_ptr<Engine> create(PlayerRole role) override;

    // Audio output of every engine ("" = kSoundOutputs; tests use "null").
    void setAudioOutput(std::string ao) { audioOutput_ = std::move(ao); }
    // Video output of the players that show pictures (main, compact, video
    // and preview players); the others always draw nothing.
    void setVideoOutput(std::string vo) { videoOutput_ = std::move(vo); }
    static bool showsVideo(PlayerRole role);

private:
    MessageLoop& loop_;
    std::string audioOutput_;
    std::string videoOutput_ = "null";
};

}  // namespace tarvolin
