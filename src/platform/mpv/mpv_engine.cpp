#include "platform/mpv/mpv_engine.h"

#include <dlfcn.h>
#include <mpv/client.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

namespace tarvolin {

namespace {

// The outputs of an engine that draws pictures: the front end's render
// context, or nothing while there is none.
constexpr const char* kPictureOutputs = "libmpv,null";

// Numbers for libmpv's option texts, always with "." whatever the locale.
std::string numberText(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    return std::string(buf, r.ptr);
}

// The properties an engine observes, by the number libmpv gives back.
enum Observed : std::uint64_t { kDuration = 1, kPause, kEofReached, kTrackList, kVoConfigured, kCurrentVo, kCurrentAo };

// How often the engine's thread asks for the position of a file that plays.
// (Observed, the position changed at every turn of libmpv's core, and its
// reports cost more than all the rest of playing a song.)
constexpr auto kPositionEvery = std::chrono::milliseconds(200);

// What an asynchronous request was, in its reply's user data: the kind in
// the low byte, the serial of the load or seek it belongs to above it.
enum class Reply : std::uint64_t { None = 0, Load, Seek, Duration, Tracks, Detach, Position };
std::uint64_t tag(Reply kind, std::uint64_t serial) { return serial << 8 | static_cast<std::uint64_t>(kind); }
Reply kindOf(std::uint64_t userdata) { return static_cast<Reply>(userdata & 0xff); }
std::uint64_t serialOf(std::uint64_t userdata) { return userdata >> 8; }

const mpv_node* mapValue(const mpv_node& map, const char* key) {
    if (map.format != MPV_FORMAT_NODE_MAP || !map.u.list) return nullptr;
    for (int i = 0; i < map.u.list->num; ++i)
        if (std::strcmp(map.u.list->keys[i], key) == 0) return &map.u.list->values[i];
    return nullptr;
}

// A video track that is not a song's cover, chosen or not (the engine
// chooses the video track again to move the picture).
bool listsAFilm(const mpv_node& tracks) {
    if (tracks.format != MPV_FORMAT_NODE_ARRAY || !tracks.u.list) return false;
    for (int i = 0; i < tracks.u.list->num; ++i) {
        const mpv_node& track = tracks.u.list->values[i];
        const mpv_node* type = mapValue(track, "type");
        const mpv_node* cover = mapValue(track, "albumart");
        const bool video = type && type->format == MPV_FORMAT_STRING && std::strcmp(type->u.string, "video") == 0;
        if (video && cover && cover->format == MPV_FORMAT_FLAG && !cover->u.flag) return true;
    }
    return false;
}

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
void quietJack(const char*) {}

// The engines' threads still running. At the exit the process waits a
// little for them, so that their handles are destroyed; one that its sound
// server still holds is left to itself.
struct EngineThreads {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;

    static EngineThreads& instance() {
        static EngineThreads* threads = [] {
            std::atexit([] {
                EngineThreads& t = *threads;
                std::unique_lock<std::mutex> lock(t.mutex);
                t.done.wait_for(lock, std::chrono::seconds(3), [&] { return t.running == 0; });
            });
            return new EngineThreads;  // never destroyed: a thread may outlive the exit
        }();
        return *threads;
    }
    void begin() {
        std::lock_guard<std::mutex> lock(mutex);
        ++running;
    }
    void end() {
        std::lock_guard<std::mutex> lock(mutex);
        --running;
        done.notify_all();
    }
};

}  // namespace

const char* const kSoundOutputs = "pipewire,pulse,alsa,jack";
const char* const kSoundStreamName = "Tarvolin";
const char* const kSoundClientName = "tarvolin";

int loadNoScripts(mpv_handle* handle) {
    // Each script would run in a thread of its own with a script interpreter,
    // in every handle, for what the program does not offer (on-screen
    // controls and console, statistics, profiles, web addresses); the user's
    // scripts and settings are for the user's own mpv.
    int result = 0;
    for (const char* name : {"load-scripts", "osc", "ytdl", "load-stats-overlay", "load-osd-console",
                             "load-auto-profiles", "config"}) {
        const int rc = mpv_set_option_string(handle, name, "no");
        if (rc < 0 && result == 0) result = rc;
    }
    return result;
}

void quietSoundLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Found in the process when libmpv brought the library along; the
        // handlers are what those libraries offer for the purpose.
        using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
        if (auto* set = reinterpret_cast<int (*)(AlsaHandler)>(dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler")))
            set(&quietAlsa);
        for (const char* name : {"jack_set_error_function", "jack_set_info_function"})
            if (auto* set = reinterpret_cast<void (*)(void (*)(const char*))>(dlsym(RTLD_DEFAULT, name)))
                set(&quietJack);
        // PipeWire takes its log level once, at its first initialisation;
        // the program's stays (and counted) for the whole run.
        if (!std::getenv("PIPEWIRE_DEBUG")) {
            auto* init = reinterpret_cast<void (*)(int*, char***)>(dlsym(RTLD_DEFAULT, "pw_init"));
            auto* level = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "pw_log_set_level"));
            if (init && level) {
                init(nullptr, nullptr);
                level(0);
            }
        }
    });
}

// ---- between the two threads ----------------------------------------------

struct MpvEngine::Command {
    enum Kind { Load, Unload, Pause, Seek, Volume, Mute, Attach, Detach, DetachedNow };
    Command(Kind k, std::uint64_t s = 0, double n = 0, bool f = false, std::string p = {})
        : kind(k), serial(s), number(n), flag(f), path(std::move(p)) {}
    Kind kind;
    std::uint64_t serial;
    double number;
    bool flag;
    std::string path;
};

struct MpvEngine::Report {
    enum Kind { Loaded, Duration, Ended, Paused, Film, VideoOn, Detached, NoSound };
    Report(Kind k, std::uint64_t s = 0, double n = 0, bool f = false, EndReason r = EndReason::Stopped,
           std::string e = {})
        : kind(k), serial(s), number(n), flag(f), reason(r), error(std::move(e)) {}
    Kind kind;
    std::uint64_t serial;
    double number;
    bool flag;
    EndReason reason;
    std::string error;
};

struct MpvEngine::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    // Guarded by the mutex.
    std::deque<Command> commands;
    bool events = false;  // libmpv has events to read
    bool quit = false;
    MessageLoop* loop = nullptr;  // where reports go; null once the engine is gone
    // The position last observed, of the load and the seek it belongs to.
    std::uint64_t positionLoad = 0, positionSeek = 0;
    double position = 0;
    // The loop's thread only: null once the engine is gone.
    MpvEngine* engine = nullptr;
};

// ---- the engine's thread ----------------------------------------------------

class MpvEngine::Driver {
public:
    Driver(std::shared_ptr<Shared> shared, mpv_handle* handle, bool tellsSilence)
        : shared_(std::move(shared)), handle_(handle), tellsSilence_(tellsSilence) {}

    void run() {
        mpv_set_wakeup_callback(handle_, &Driver::wakeup, shared_.get());
        std::unique_lock<std::mutex> lock(shared_->mutex);
        shared_->events = true;  // the first values of the properties observed
        while (true) {
            const auto woken = [&] { return shared_->quit || shared_->events || !shared_->commands.empty(); };
            if (playing()) shared_->wake.wait_until(lock, nextPosition_, woken);
            else shared_->wake.wait(lock, woken);
            if (shared_->quit) break;
            std::deque<Command> commands;
            commands.swap(shared_->commands);
            shared_->events = false;
            lock.unlock();
            for (const Command& c : commands) take(c);
            drain();
            if (playing() && std::chrono::steady_clock::now() >= nextPosition_) askPosition();
            lock.lock();
            if (!reports_.empty() && shared_->loop) {
                shared_->loop->post([shared = shared_, reports = std::move(reports_)] {
                    if (MpvEngine* engine = shared->engine) engine->apply(reports);
                });
            }
            reports_.clear();
        }
        lock.unlock();
        mpv_set_wakeup_callback(handle_, nullptr, nullptr);
        mpv_terminate_destroy(handle_);
    }

private:
    enum class Settle { None, AfterLoad, AfterSeek };

    static void wakeup(void* data) {
        auto* shared = static_cast<Shared*>(data);
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->events = true;
        }
        shared->wake.notify_all();
    }

    void report(Report r) { reports_.push_back(std::move(r)); }

    // A file plays, its position settled: the position is asked for now and
    // then, one request at a time (a core that waits answers none).
    bool playing() const { return loaded_ && settle_ == Settle::None && !paused_ && !askingPosition_; }
    void askPosition() {
        askingPosition_ =
            mpv_get_property_async(handle_, tag(Reply::Position, loadSerial_), "time-pos", MPV_FORMAT_DOUBLE) >= 0;
        nextPosition_ = std::chrono::steady_clock::now() + kPositionEvery;
    }

    // Until the load or seek has been carried out, its point is the position.
    void publish() {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->positionLoad = loadSerial_;
        shared_->positionSeek = seekSerial_;
        shared_->position = position_;
    }

    void setFlag(const char* name, bool value) {
        int flag = value ? 1 : 0;
        mpv_set_property_async(handle_, 0, name, MPV_FORMAT_FLAG, &flag);
    }
    int setText(const char* name, const char* value, std::uint64_t userdata = 0) {
        return mpv_set_property_async(handle_, userdata, name, MPV_FORMAT_STRING, &value);
    }

    void take(const Command& c) {
        switch (c.kind) {
        case Command::Load: {
            loadSerial_ = c.serial;
            currentEntry_ = -1;
            loaded_ = loadedTold_ = false;
            filmTold_ = -1;
            settle_ = Settle::AfterLoad;
            position_ = c.number;
            publish();
            setFlag("pause", c.flag);
            const std::string options = c.number > 0 ? "start=" + numberText(c.number) : std::string();
            const char* args[] = {"loadfile", c.path.c_str(), "replace", options.c_str(), nullptr};
            const int rc = mpv_command_async(handle_, tag(Reply::Load, c.serial), args);
            if (rc < 0) ended(EndReason::Error, mpv_error_string(rc));
            break;
        }
        case Command::Unload: {
            loadSerial_ = c.serial;
            currentEntry_ = -1;  // its end-file event is ours, not news
            loaded_ = loadedTold_ = false;
            settle_ = Settle::None;
            position_ = 0;
            publish();
            const char* args[] = {"stop", nullptr};
            mpv_command_async(handle_, 0, args);
            break;
        }
        case Command::Pause:
            setFlag("pause", c.flag);
            break;
        case Command::Seek: {
            seekSerial_ = c.serial;
            seekReplied_ = false;
            settle_ = Settle::AfterSeek;
            position_ = c.number;
            publish();
            const std::string target = numberText(c.number);
            const char* args[] = {"seek", target.c_str(), "absolute", nullptr};
            if (mpv_command_async(handle_, tag(Reply::Seek, c.serial), args) < 0) settle_ = Settle::None;
            break;
        }
        case Command::Volume: {
            double v = std::clamp(c.number, 0.0, 100.0);
            mpv_set_property_async(handle_, 0, "volume", MPV_FORMAT_DOUBLE, &v);
            break;
        }
        case Command::Mute:
            setFlag("mute", c.flag);
            break;
        case Command::Attach:
            if (detached_) {
                // A change of the outputs sets the video of the file open up
                // again on the first that works, now the render context.
                detached_ = false;
                setText("vo", kPictureOutputs);
            } else if (currentEntry_ >= 0 && currentVo_ != "libmpv") {
                // libmpv keeps its output for as long as the video track
                // stays chosen. Choosing no video and then the default track
                // again sets the output up anew, on the render context that
                // now exists; the option ends as "auto" as before, so the
                // next file chooses its own track. An audio file without
                // pictures has no track to choose and stays as it is.
                setText("vid", "no");
                setText("vid", "auto");
            }
            break;
        case Command::Detach:
            detached_ = true;
            if (setText("vo", "null", tag(Reply::Detach, c.serial)) < 0) report({Report::Detached, c.serial});
            break;
        case Command::DetachedNow:
            detached_ = true;
            break;
        }
    }

    void drain() {
        while (true) {
            mpv_event* ev = mpv_wait_event(handle_, 0);
            if (!ev || ev->event_id == MPV_EVENT_NONE) break;
            handle(*ev);
        }
    }

    void tellLoaded(double duration) {
        if (loadedTold_) return;
        loadedTold_ = true;
        report({Report::Loaded, loadSerial_, duration > 0 ? duration : 0});
    }

    void ended(EndReason reason, std::string error) {
        currentEntry_ = -1;
        loaded_ = loadedTold_ = false;
        settle_ = Settle::None;
        report({Report::Ended, loadSerial_, 0, false, reason, std::move(error)});
    }

    void tellFilm(bool film) {
        if (filmTold_ == (film ? 1 : 0)) return;
        filmTold_ = film ? 1 : 0;
        report({Report::Film, loadSerial_, 0, film});
    }

    void handle(const mpv_event& ev) {
        switch (ev.event_id) {
        case MPV_EVENT_COMMAND_REPLY: {
            const std::uint64_t serial = serialOf(ev.reply_userdata);
            if (kindOf(ev.reply_userdata) == Reply::Load && serial == loadSerial_ && currentEntry_ < 0) {
                if (ev.error < 0) {
                    ended(EndReason::Error, mpv_error_string(ev.error));
                    break;
                }
                const auto* command = static_cast<const mpv_event_command*>(ev.data);
                const mpv_node* id = command ? mapValue(command->result, "playlist_entry_id") : nullptr;
                if (id && id->format == MPV_FORMAT_INT64) currentEntry_ = id->u.int64;
                else ended(EndReason::Error, "the file was not queued");
            } else if (kindOf(ev.reply_userdata) == Reply::Seek && serial == seekSerial_) {
                if (ev.error < 0) {
                    if (settle_ == Settle::AfterSeek) settle_ = Settle::None;
                } else {
                    seekReplied_ = true;
                }
            }
            break;
        }
        case MPV_EVENT_GET_PROPERTY_REPLY: {
            const auto* prop = static_cast<const mpv_event_property*>(ev.data);
            const bool current = serialOf(ev.reply_userdata) == loadSerial_ && loaded_;
            const bool known = current && ev.error >= 0 && prop && prop->data;
            if (kindOf(ev.reply_userdata) == Reply::Duration && current) {
                const double d = known && prop->format == MPV_FORMAT_DOUBLE ? *static_cast<double*>(prop->data) : 0;
                if (!loadedTold_) tellLoaded(d);
                else if (d > 0) report({Report::Duration, loadSerial_, d});
            } else if (kindOf(ev.reply_userdata) == Reply::Tracks && known && prop->format == MPV_FORMAT_NODE) {
                tellFilm(listsAFilm(*static_cast<mpv_node*>(prop->data)));
            } else if (kindOf(ev.reply_userdata) == Reply::Position) {
                askingPosition_ = false;
                // Not once a seek or another file has come since it was asked
                // for. While libmpv sets up its outputs it may have no
                // position for a moment: the last one known stands in.
                if (known && settle_ == Settle::None && prop->format == MPV_FORMAT_DOUBLE) {
                    position_ = std::max(0.0, *static_cast<double*>(prop->data));
                    publish();
                }
            }
            break;
        }
        case MPV_EVENT_SET_PROPERTY_REPLY:
            if (kindOf(ev.reply_userdata) == Reply::Detach)
                report({Report::Detached, serialOf(ev.reply_userdata)});
            break;
        case MPV_EVENT_START_FILE: {
            const auto* sf = static_cast<const mpv_event_start_file*>(ev.data);
            startedEntry_ = sf ? sf->playlist_entry_id : -1;
            break;
        }
        case MPV_EVENT_FILE_LOADED:
            // Belongs to the last started entry, which may since have been
            // replaced. Its duration and tracks are asked for now, so that
            // they are the file's own.
            if (currentEntry_ >= 0 && startedEntry_ == currentEntry_ && !loaded_) {
                loaded_ = true;
                mpv_get_property_async(handle_, tag(Reply::Duration, loadSerial_), "duration", MPV_FORMAT_DOUBLE);
                mpv_get_property_async(handle_, tag(Reply::Tracks, loadSerial_), "track-list", MPV_FORMAT_NODE);
            }
            break;
        case MPV_EVENT_END_FILE: {
            const auto* ef = static_cast<const mpv_event_end_file*>(ev.data);
            if (!ef || currentEntry_ < 0 || ef->playlist_entry_id != currentEntry_) break;
            switch (ef->reason) {
            case MPV_END_FILE_REASON_EOF:
                // An end before the file opened is a file that could not be read.
                if (loaded_) {
                    tellLoaded(0);
                    ended(EndReason::Eof, "");
                } else {
                    ended(EndReason::Error, "unrecognized file format");
                }
                break;
            case MPV_END_FILE_REASON_ERROR:
                ended(EndReason::Error, mpv_error_string(ef->error));
                break;
            case MPV_END_FILE_REASON_REDIRECT: {
                // A playlist, not a media file: do not play its entries.
                const char* args[] = {"stop", nullptr};
                mpv_command_async(handle_, 0, args);
                ended(EndReason::Error, "not a media file");
                break;
            }
            default:  // STOP, QUIT: unloaded by something other than us
                ended(EndReason::Stopped, "");
                break;
            }
            break;
        }
        case MPV_EVENT_PLAYBACK_RESTART:
            if ((settle_ == Settle::AfterLoad && loaded_) || (settle_ == Settle::AfterSeek && seekReplied_)) {
                settle_ = Settle::None;
                nextPosition_ = {};  // asked for at once
            }
            break;
        case MPV_EVENT_PROPERTY_CHANGE:
            changed(ev.reply_userdata, *static_cast<const mpv_event_property*>(ev.data));
            break;
        default:
            break;
        }
    }

    void changed(std::uint64_t which, const mpv_event_property& prop) {
        const bool has = prop.data != nullptr;
        switch (which) {
        case kDuration:
            if (has && loadedTold_ && prop.format == MPV_FORMAT_DOUBLE)
                report({Report::Duration, loadSerial_, *static_cast<double*>(prop.data)});
            break;
        case kPause:
            if (has && prop.format == MPV_FORMAT_FLAG) {
                paused_ = *static_cast<int*>(prop.data) != 0;
                // The position where it paused is asked for once more.
                if (paused_ && loaded_ && settle_ == Settle::None && !askingPosition_) askPosition();
                report({Report::Paused, 0, 0, paused_});
            }
            break;
        case kEofReached:
            // The file open played to its end (it stays open, see keep-open).
            if (has && prop.format == MPV_FORMAT_FLAG && *static_cast<int*>(prop.data) != 0 && loaded_ &&
                currentEntry_ >= 0 && startedEntry_ == currentEntry_) {
                tellLoaded(0);
                ended(EndReason::Eof, "");
            }
            break;
        case kTrackList:
            if (has && prop.format == MPV_FORMAT_NODE && loaded_ && startedEntry_ == currentEntry_)
                tellFilm(listsAFilm(*static_cast<mpv_node*>(prop.data)));
            break;
        case kVoConfigured: {
            const bool on = has && prop.format == MPV_FORMAT_FLAG && *static_cast<int*>(prop.data) != 0;
            if (on != videoOn_) {
                videoOn_ = on;
                report({Report::VideoOn, 0, 0, on});
            }
            break;
        }
        case kCurrentVo:
            currentVo_ = has && prop.format == MPV_FORMAT_STRING ? *static_cast<char**>(prop.data) : "";
            break;
        case kCurrentAo:
            // Every sound output failed and libmpv fell back on none.
            if (has && prop.format == MPV_FORMAT_STRING && std::strcmp(*static_cast<char**>(prop.data), "null") == 0 &&
                tellsSilence_ && !silenceTold_) {
                silenceTold_ = true;
                report({Report::NoSound});
            }
            break;
        default:
            break;
        }
    }

    std::shared_ptr<Shared> shared_;
    mpv_handle* handle_;
    const bool tellsSilence_;
    std::vector<Report> reports_;

    // Serial of the last load or unload taken; the entry id libmpv gave that
    // load (-1: none yet, or the file has gone). Events of any other entry
    // belong to a file that was replaced or unloaded.
    std::uint64_t loadSerial_ = 0;
    std::int64_t currentEntry_ = -1;
    std::int64_t startedEntry_ = -1;  // entry of the last start-file event
    bool loaded_ = false;             // its file-loaded event came
    bool loadedTold_ = false;
    int filmTold_ = -1;
    std::uint64_t seekSerial_ = 0;
    bool seekReplied_ = false;
    Settle settle_ = Settle::None;
    double position_ = 0;
    bool paused_ = true;
    bool askingPosition_ = false;
    std::chrono::steady_clock::time_point nextPosition_;
    bool videoOn_ = false;
    std::string currentVo_;
    bool detached_ = false;  // the picture's output moved to "null"
    bool silenceTold_ = false;
};

// ---- the loop's thread ------------------------------------------------------

MpvEngine::MpvEngine(MessageLoop& loop, const MpvEngineOptions& options)
    : loop_(loop), options_(options), shared_(std::make_shared<Shared>()) {
    shared_->engine = this;
    shared_->loop = &loop_;
    if (!options_.startOnFirstLoad) start();
}

void MpvEngine::start() {
    if (started_) return;
    started_ = true;
    quietSoundLibraries();
    // libmpv refuses to start under a locale whose decimal point is not ".".
    std::setlocale(LC_NUMERIC, "C");
    handle_ = mpv_create();
    if (!handle_) {
        setupError_ = "mpv_create failed";
        return;
    }
    auto opt = [this](const char* name, const std::string& value) {
        int rc = mpv_set_option_string(handle_, name, value.c_str());
        if (rc < 0 && setupError_.empty())
            setupError_ = std::string("option ") + name + ": " + mpv_error_string(rc);
    };
    // libmpv cannot set up its "libmpv" output before the front end has a
    // render context, and a file whose video fails to start before its audio
    // does is ended as an error. The null output stands in until then
    // (pictureAttached() moves the picture over).
    const std::string& vo = options_.videoOutput;
    opt("vo", vo.empty() ? "null" : vo == "libmpv" ? kPictureOutputs : vo);
    // Video is decoded in software, so the render context needs none of the
    // hardware decoders' GL interops. Left to itself it loads every one of
    // them, and the CUDA one complains on standard error on every machine
    // without NVIDIA's driver.
    opt("hwdec", "no");
    opt("gpu-hwdec-interop", "no");
    opt("ao", options_.audioOutput.empty() ? kSoundOutputs : options_.audioOutput);
    opt("audio-fallback-to-null", "yes");
    opt("input-default-bindings", "no");
    opt("input-vo-keyboard", "no");
    opt("idle", "yes");
    // A file played to its end stays open, paused on its end (reported as
    // its end through "eof-reached"): the core does not go idle between two
    // files, and so keeps its audio output open for the next one instead of
    // closing it and finding a device again.
    opt("keep-open", "yes");
    opt("volume-max", "100");
    opt("volume", numberText(volume_));
    opt("mute", mute_ ? "yes" : "no");
    const int scriptsOff = loadNoScripts(handle_);
    if (scriptsOff < 0 && setupError_.empty()) setupError_ = std::string("scripts: ") + mpv_error_string(scriptsOff);
    // What the sound server and the desktop's volume mixer show: the
    // program, not libmpv's "<title> - mpv".
    opt("audio-client-name", kSoundClientName);
    opt("title", kSoundStreamName);
    // The option errors above are not fatal; a failed start is.
    int rc = mpv_initialize(handle_);
    if (rc < 0) {
        setupError_ = std::string("mpv_initialize: ") + mpv_error_string(rc);
        mpv_terminate_destroy(handle_);
        handle_ = nullptr;
        return;
    }
    mpv_observe_property(handle_, kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle_, kPause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(handle_, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(handle_, kCurrentAo, "current-ao", MPV_FORMAT_STRING);
    if (drawsPictures()) {
        mpv_observe_property(handle_, kTrackList, "track-list", MPV_FORMAT_NODE);
        mpv_observe_property(handle_, kVoConfigured, "vo-configured", MPV_FORMAT_FLAG);
        mpv_observe_property(handle_, kCurrentVo, "current-vo", MPV_FORMAT_STRING);
    }
    EngineThreads::instance().begin();
    thread_ = std::thread([driver = Driver(shared_, handle_, options_.audioOutput != "null")]() mutable {
        driver.run();
        EngineThreads::instance().end();
    });
}

MpvEngine::~MpvEngine() {
    shared_->engine = nullptr;  // reports still queued find it gone
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->loop = nullptr;
        shared_->quit = true;
    }
    shared_->wake.notify_all();
    // The engine's thread destroys the handle, however long its core takes.
    if (thread_.joinable()) thread_.detach();
}

void MpvEngine::send(Command command) {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->commands.push_back(std::move(command));
    }
    shared_->wake.notify_all();
}

// A failure found inside a call is reported from the loop, never from
// inside the call that caused it.
void MpvEngine::reportLater(EndReason reason, std::string error) {
    loop_.post([shared = shared_, gen = loadGen_, reason, error = std::move(error)] {
        MpvEngine* e = shared->engine;
        if (!e || e->loadGen_ != gen) return;  // another load or an unload came first
        e->loaded_ = false;
        ++e->loadGen_;
        if (e->listener_) e->listener_->engineEnded(reason, error);
    });
}

void MpvEngine::load(const std::string& path, bool paused, double startSeconds) {
    ++loadGen_;
    loaded_ = false;
    duration_ = 0;
    seekTarget_ = startSeconds > 0 ? startSeconds : 0;
    start();
    if (!handle_) {
        reportLater(EndReason::Error, setupError_.empty() ? "no playback engine" : setupError_);
        return;
    }
    send({Command::Load, loadGen_, seekTarget_, paused, path});
}

void MpvEngine::unload() {
    ++loadGen_;
    loaded_ = false;
    duration_ = 0;
    // The film's picture stays until the next file says whether it has one
    // (a player without a file shows none anyway).
    if (handle_) send({Command::Unload, loadGen_});
}

void MpvEngine::setPaused(bool paused) {
    if (handle_) send({Command::Pause, 0, 0, paused});
}

void MpvEngine::seek(double seconds) {
    if (!handle_ || !loaded_) return;
    seekTarget_ = seconds > 0 ? seconds : 0;
    send({Command::Seek, ++seekSerial_, seekTarget_});
}

double MpvEngine::position() const {
    if (!loaded_) return 0;
    std::lock_guard<std::mutex> lock(shared_->mutex);
    // The engine's thread has not taken the last load or seek yet: its point
    // is the position.
    if (shared_->positionLoad != loadGen_ || shared_->positionSeek != seekSerial_) return seekTarget_;
    return shared_->position;
}

double MpvEngine::duration() const { return loaded_ ? duration_ : 0; }

void MpvEngine::setVolume(int volume0to100) {
    volume_ = std::clamp(volume0to100, 0, 100);
    if (handle_) send({Command::Volume, 0, static_cast<double>(volume_)});
}

void MpvEngine::setMute(bool mute) {
    mute_ = mute;
    if (handle_) send({Command::Mute, 0, 0, mute});
}

void MpvEngine::setFilm(bool film) {
    if (film == film_) return;
    film_ = film;
    pictureChanged.emit();
}

void MpvEngine::apply(const std::vector<Report>& reports) {
    const std::shared_ptr<Shared> shared = shared_;
    for (const Report& r : reports) {
        if (shared->engine != this) return;  // a listener let the engine go
        switch (r.kind) {
        case Report::Loaded:
            if (r.serial != loadGen_ || loaded_) break;
            loaded_ = true;
            duration_ = r.number;
            if (listener_) listener_->engineLoaded(r.number);
            break;
        case Report::Duration:
            if (r.serial != loadGen_ || !loaded_) break;
            duration_ = r.number;
            if (listener_) listener_->engineDuration(r.number);
            break;
        case Report::Ended:
            if (r.serial != loadGen_) break;  // a file since replaced or unloaded
            loaded_ = false;
            ++loadGen_;
            // A film played to its end stays on its last frame until the
            // next file.
            if (r.reason != EndReason::Eof) setFilm(false);
            if (listener_) listener_->engineEnded(r.reason, r.error);
            break;
        case Report::Paused:
            if (listener_) listener_->enginePaused(r.flag);
            break;
        case Report::Film:
            if (r.serial == loadGen_) setFilm(r.flag);
            break;
        case Report::VideoOn:
            if (videoOn_ != r.flag) {
                videoOn_ = r.flag;
                pictureChanged.emit();
            }
            break;
        case Report::Detached:
            if (auto it = detaching_.find(r.serial); it != detaching_.end()) {
                std::function<void()> detached = std::move(it->second);
                detaching_.erase(it);
                detached();
            }
            break;
        case Report::NoSound:
            if (listener_) listener_->engineNoSoundOutput();
            break;
        }
    }
}

void MpvEngine::pictureAttached() {
    if (handle_ && drawsPictures()) send({Command::Attach});
}

void MpvEngine::pictureDetaching(std::function<void()> detached) {
    if (!handle_ || !drawsPictures()) {
        detached();
        return;
    }
    detaching_[++detachSerial_] = std::move(detached);
    send({Command::Detach, detachSerial_});
}

void MpvEngine::pictureDetachingNow() {
    if (!handle_ || !drawsPictures()) return;
    mpv_set_property_string(handle_, "vo", "null");
    send({Command::DetachedNow});
}

bool MpvEngineFactory::showsVideo(PlayerRole role) {
    switch (role) {
    case PlayerRole::Main:
    case PlayerRole::Compact:
    case PlayerRole::Video:
    case PlayerRole::Preview:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<Engine> MpvEngineFactory::create(PlayerRole role) {
    MpvEngineOptions options;
    options.audioOutput = audioOutput_;
    options.videoOutput = showsVideo(role) ? videoOutput_ : "null";
    // Only the main player plays in every run; the others (twelve preview
    // players, the compact, video and snooze windows' players) stand ready,
    // and many runs never use them.
    options.startOnFirstLoad = role != PlayerRole::Main;
    return std::make_unique<MpvEngine>(loop_, options);
}

}  // namespace tarvolin
