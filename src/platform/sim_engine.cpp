/*
 * Simulates a playback engine on the message loop's clock without decoding anything. load()
 * records the request and posts finishLoad() after the rules' load delay. finishLoad() picks
 * success or an error from the shared rules, the file on disk and the media reader, and on success
 * plans the end through scheduleEnd(), whose posted reachEnd() lets the file go and reports Eof.
 * The counters loadGen_ and endToken_ are bumped whenever a load, unload, pause or seek makes
 * queued work stale, so stale callbacks return without effect. Every posted callback holds only a
 * weak copy of alive_, so callbacks that run after destruction do nothing.
 */
#include "platform/sim_engine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace tarvolin {

SimEngine::SimEngine(MessageLoop& loop, MediaReader* reader, std::shared_ptr<SimMediaRules> rules)
    : loop_(loop),
      reader_(reader),
      alive_(std::make_shared<SimEngine*>(this)),
      rules_(rules ? std::move(rules) : std::make_shared<SimMediaRules>()) {}

SimEngine::~SimEngine() = default;  // alive_ goes, and with it every queued call

void SimEngine::failDecode(const std::string& path, std::string message) {
    rules_->decodeErrors[path] = std::move(message);
}

void SimEngine::setDuration(const std::string& path, double seconds) {
    rules_->durations[path] = seconds;
}

void SimEngine::report(std::function<void(EngineListener&)> call) {
    std::weak_ptr<SimEngine*> alive = alive_;
    loop_.post([alive, call = std::move(call)] {
        if (auto self = alive.lock()) {
            // The listener is read when the callback runs, not when it was posted.
            if ((*self)->listener_) call(*(*self)->listener_);
        }
    });
}

void SimEngine::load(const std::string& path, bool paused, double startSeconds) {
    // Any later load, unload, error or end bumps loadGen_, so the finishLoad posted here then
    // returns early; the endToken_ bump cancels the previous file's planned end.
    std::uint64_t gen = ++loadGen_;
    ++endToken_;
    ++loadCount_;
    state_ = State::Opening;
    path_ = path;
    paused_ = paused;
    startSeconds_ = std::max(0.0, startSeconds);
    duration_ = 0;
    basePos_ = 0;
    std::weak_ptr<SimEngine*> alive = alive_;
    // A negative delay counts as 0; with loadDelay 250 at tick 1000, finishLoad runs at tick 1250.
    loop_.postAt(loop_.tickCount() + std::max<std::int64_t>(0, rules_->loadDelay), [alive, gen] {
        if (auto self = alive.lock()) (*self)->finishLoad(gen);
    });
}

void SimEngine::finishLoad(std::uint64_t gen) {
    if (gen != loadGen_ || state_ != State::Opening) return;  // replaced or unloaded meanwhile

    std::string error;
    double d = 0;
    // Precedence: a decode error beats a duration override, which beats the file on disk.
    if (auto it = rules_->decodeErrors.find(path_); it != rules_->decodeErrors.end()) {
        error = it->second;
    } else if (auto dt = rules_->durations.find(path_); dt != rules_->durations.end()) {
        d = dt->second;
        // Written as !(d > 0) so a NaN duration is also rejected.
        if (!(d > 0)) error = "unrecognized file format";
    } else {
        std::error_code ec;
        auto size = std::filesystem::file_size(path_, ec);
        if (ec) {
            error = "no such file";
        } else if (size == 0) {
            error = "empty file";
        } else {
            if (reader_) {
                if (auto item = reader_->newMedia(path_)) d = item->duration();
            }
            if (!(d > 0)) error = "unrecognized file format";
        }
    }

    if (!error.empty()) {
        state_ = State::Idle;
        ++loadGen_;
        // Already inside a loop callback, so the listener is called directly rather than through
        // report().
        if (listener_) listener_->engineEnded(EndReason::Error, error);
        return;
    }

    state_ = State::Loaded;
    duration_ = d;
    // A start past the end is clamped: starting at 90 s in a 60 s file gives position 60 and an
    // end planned at once.
    basePos_ = std::min(startSeconds_, duration_);
    baseTick_ = loop_.tickCount();
    if (!paused_) scheduleEnd();
    if (listener_) listener_->engineLoaded(duration_);
    // silenceTold_ is per engine, so each engine reports this at most once.
    if (rules_->noSoundOutput && !silenceTold_) {
        silenceTold_ = true;
        report([](EngineListener& l) { l.engineNoSoundOutput(); });
    }
}

void SimEngine::unload() {
    ++loadGen_;
    ++endToken_;
    state_ = State::Idle;
    path_.clear();
    duration_ = 0;
    basePos_ = 0;
}

void SimEngine::setPaused(bool paused) {
    if (state_ != State::Loaded) {
        paused_ = paused;
        return;
    }
    if (paused == paused_) return;
    if (paused) {
        // Freezes the position before paused_ changes, because position() reads paused_.
        basePos_ = position();
        paused_ = true;
        // Invalidates the planned end while paused.
        ++endToken_;
    } else {
        paused_ = false;
        // Restarts the clock from the frozen basePos_.
        baseTick_ = loop_.tickCount();
        scheduleEnd();
    }
    report([paused](EngineListener& l) { l.enginePaused(paused); });
}

void SimEngine::seek(double seconds) {
    if (state_ != State::Loaded) return;  // as the real engine, nothing to seek yet
    // A seek to -5 gives 0; past the end gives the duration.
    basePos_ = std::clamp(seconds, 0.0, duration_);
    baseTick_ = loop_.tickCount();
    if (!paused_) scheduleEnd();
}

double SimEngine::position() const {
    if (state_ != State::Loaded) return 0;
    if (paused_) return basePos_;
    // Ticks are milliseconds: basePos_ 10 and 2500 elapsed ticks give 12.5, capped at the
    // duration.
    double elapsed = static_cast<double>(loop_.tickCount() - baseTick_) / 1000.0;
    return std::min(duration_, basePos_ + std::max(0.0, elapsed));
}

double SimEngine::duration() const { return state_ == State::Loaded ? duration_ : 0; }

void SimEngine::scheduleEnd() {
    // The new token makes any earlier planned end stale.
    std::uint64_t token = ++endToken_;
    // An end further off than the clock can count never comes.
    const double remaining = std::min(std::ceil((duration_ - basePos_) * 1000.0), 1e15);
    // The ceil rounds up, so 10.0004 s left gives 10001 ms and the end never comes before the
    // position reaches the duration; the cap keeps the cast within int64.
    auto remainingMs = static_cast<std::int64_t>(remaining);
    std::weak_ptr<SimEngine*> alive = alive_;
    loop_.postAt(baseTick_ + std::max<std::int64_t>(0, remainingMs), [alive, token] {
        if (auto self = alive.lock()) (*self)->reachEnd(token);
    });
}

void SimEngine::reachEnd(std::uint64_t token) {
    // A paused engine ignores a planned end that slipped through.
    if (token != endToken_ || state_ != State::Loaded || paused_) return;
    // The file is let go at its end, as the real engine does.
    state_ = State::Idle;
    basePos_ = 0;
    ++loadGen_;
    ++endToken_;
    if (listener_) listener_->engineEnded(EndReason::Eof, "");
}

std::unique_ptr<Engine> SimEngineFactory::create(PlayerRole) {
    // Every engine made here shares the factory's rules, so test controls set later reach them
    // too; the role is ignored.
    return std::make_unique<SimEngine>(loop_, reader_, rules_);
}

}  // namespace tarvolin
