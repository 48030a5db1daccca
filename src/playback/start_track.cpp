// Starting the current track: checking its file, sending it to the player
// that suits it, setting its start point and arming the play command; the
// pause between tracks, the wait, and passing over unplayable tracks.
#include <algorithm>
#include <optional>

#include "app/program.h"
#include "collection/store_files.h"
#include "playback/playback.h"

namespace tarvolin {

namespace {

// Unreachable tracks in a row after which playback stops.
constexpr int kUnreachableRunStop = 3;

// The longest a preview start waits for the engine to know the file's
// duration, and how often it looks.
constexpr std::int64_t kDurationWaitMs = 1000;
constexpr std::int64_t kDurationPollMs = 10;

const char* const kNothingPlayable =
    "-> Κανένα αρχείο δεν μπορεί να αναπαραχθεί. Η αναπαραγωγή σταμάτησε - "
    "No file can be played. Playback stopped";

// "0#:0#:0#" of a number of whole seconds.
std::string clockText(std::int64_t seconds) {
    return Format(seconds / 3600, "0#") + ":" + Format((seconds % 3600) / 60, "0#") + ":" +
           Format((seconds % 3600) % 60, "0#");
}

bool isVideoEnding(const std::string& path) {
    static const char* const endings[] = {".mpg", "mpeg", ".avi", ".asf", ".wmv", ".jpg",
                                          "jpeg", ".mpe", ".m1v", "mpv2", "mp2v"};
    const std::string last = Right(path, 4);
    for (const char* e : endings) {
        if (last == e) return true;
    }
    return false;
}

}  // namespace

void Playback::Decide_Video() {
    Form1& f = app.Form1;
    ModuleState& s = app.state;
    CollectionStore& store = app.collection;
    CollectionData& d = store.d;

    // The steps since have passed the unreachable tracks: their play marks
    // are given back.
    takeBackUnreachableMarks(false);
    const bool numberedNow = numberedTrack_ >= 0 && numberedTrack_ == d.CurrentTrack;
    numberedTrack_ = -1;

    std::string path = d.CurrentFile;
    Currency size;
    if (store.Check_Zero_Length(path, size) == CollectionStore::FileCheck::Unreachable) {
        skipUnreachable(d.CurrentFile, numberedNow);
        return;
    }

    if (path.empty()) {
        UnreachableRun = 0;
        unreachableFolders_.clear();
        const std::string n = Str(static_cast<std::int64_t>(d.CurrentTrack) + 1);
        app.collection.logLine("-> Το αρχείο (" + n + ")" + d.CurrentFile + "\r\n" + " δεν υφίσταται πλέον " +
                "ή έχει μηδενικό μήκος. Του αποδίδεται αρνητική προτίμηση..." + "\r\n" + "File (" + n + ")" +
                d.CurrentFile + "\r\n" +
                " dosn't not longer exists or has zero lenght. It's been given negative favor...");
        if (app.collection.isTrackRow(d.CurrentTrack)) {
            // The track moves to class X with no size.
            const auto i = static_cast<std::size_t>(d.CurrentTrack);
            const auto old = static_cast<std::size_t>(validClass(d.TrackClass[i]));
            const Currency oldSize = d.TrackSize[i];
            const Currency duration = d.TrackDuration[i];
            d.ClassCount[old] -= 1;
            d.ClassSize[old] -= oldSize;
            d.ClassDuration[old] -= duration;
            d.ClassCount[1] += 1;
            d.ClassDuration[1] += duration;
            d.TotalSize -= oldSize;
            d.TrackSize[i] = Currency{};
            d.TrackClass[i] = 1;
            d.TrackSaved[i] = false;
        }
        d.ClassLabelsDirty = true;
        store.DeikseAgapi(1, d.CurrentTrack);
        store.Show_Class_Counts();
        app.desktop().beep(2500, 50);
        skipUnplayable();
        return;
    }

    // The file's attributes, and the album art of the file shown, are read
    // away from the window's thread; a file that stops answering meanwhile
    // cannot be reached.
    if (!readStartingFile()) {
        skipUnreachable(d.CurrentFile, numberedNow);
        return;
    }
    UnreachableRun = 0;
    unreachableFolders_.clear();
    reachedTrack_ = d.CurrentTrack;
    reachedPath_ = d.CurrentFile;
    if (s.VideoMode == -1) {
        Video();
    } else if (s.VideoMode == 0) {
        Play_Audio();
    } else if (Is_Video_Media(d.CurrentFile)) {
        Video();
    } else {
        Play_Audio();
    }

    // The editor boxes show the file's own tags.
    app.library.tagBoxesShow(d.CurrentFile);
    s.TagBoxesFilling = false;
    BulkScope busy(s, BulkScope::Busy);
    auto item = mediaOfStart(d.CurrentFile);
    f.Text1_0.setText(item->getItemInfo("Title"));
    f.Text1_1.setText(item->getItemInfo("Artist"));
    f.Text1_2.setText(item->getItemInfo("Album"));
    f.Text1_3.setText(item->getItemInfo("WM/Year"));
    f.Text1_4.setText(item->getItemInfo("Comment"));
    f.Combo1.setText(item->getItemInfo("Genre"));
    busy.end();
    s.TagBoxesFilling = true;
    startItem_.reset();
}

bool Playback::readStartingFile() {
    struct Reading {
        std::shared_ptr<MediaItem> item;
        std::string art;
    };
    CollectionData& d = app.collection.d;
    MediaReader* reader = &app.mediaReader();
    const std::string file = d.CurrentFile;
    const std::string infoFile = d.InfoFile;
    // The automatic video mode asks for the media type too.
    const bool typeAsked = app.state.VideoMode != -1 && app.state.VideoMode != 0;
    std::optional<Reading> read = app.fileWork().run<Reading>(file, [reader, file, infoFile, typeAsked] {
        Reading r{reader->readMedia(file), MediaFiles::albumArtOf(infoFile)};
        if (typeAsked) r.item->getItemInfo("MediaType");
        return r;
    });
    if (!read) return false;
    reader->keep(file, read->item);
    startItem_ = read->item;
    startItemPath_ = file;
    // The file shown may have changed while the picture was looked up.
    if (d.InfoFile == infoFile) {
        app.media.showAlbumArt(read->art);
    } else {
        app.media.Show_Album_Art();
    }
    return true;
}

std::shared_ptr<MediaItem> Playback::mediaOfStart(const std::string& path) {
    if (startItem_ && path == startItemPath_) return startItem_;
    return app.Form1.WindowsMediaPlayer2.newMedia(path);
}

void Playback::skipUnreachable(const std::string& file, bool numberedNow) {
    CollectionData& d = app.collection.d;
    const std::string folder = CollectionStore::folderOf(file);
    const std::string n = Str(static_cast<std::int64_t>(d.CurrentTrack) + 1);
    app.collection.logLine("-> Το αρχείο (" + n + ") δεν είναι προσβάσιμο και παραλείπεται. Φάκελος: " + folder +
                           " - File (" + n + ") cannot be reached and is skipped. Folder: " + folder);
    // The track keeps its class, size and totals; the play mark this start
    // gave it is given back once the skip has passed it.
    if (numberedNow && app.collection.isTrackRow(d.CurrentTrack)) {
        unreachableMarks_.push_back(
            {d.CurrentTrack, file, d.PlayOrder[static_cast<std::size_t>(d.CurrentTrack)]});
    }
    if (std::find(unreachableFolders_.begin(), unreachableFolders_.end(), folder) == unreachableFolders_.end())
        unreachableFolders_.push_back(folder);
    ++UnreachableRun;
    const int count = app.Form1.List2.ListCount();
    if (UnreachableRun < std::min(kUnreachableRunStop, std::max(count, 1)) && app.state.ReplayMode != 1) {
        skipUnplayable();
        return;
    }
    // A drive or share that is away: playback stops and says which folder.
    std::string greek, english, names;
    for (const std::string& name : unreachableFolders_) names += (names.empty() ? "" : "; ") + name;
    if (unreachableFolders_.size() == 1) {
        greek = "Ο φάκελος " + names + " δεν είναι προσβάσιμος";
        english = "The folder " + names + " cannot be reached";
    } else {
        greek = "Οι φάκελοι " + names + " δεν είναι προσβάσιμοι";
        english = "The folders " + names + " cannot be reached";
    }
    UnreachableRun = 0;
    UnplayableRun = 0;
    unreachableFolders_.clear();
    if (takeBackUnreachableMarks(true)) Show_Current_Media();
    stopActivePlayer();
    // The captions show the track now current (its name told first), so
    // that what is heard last is why playback stopped.
    app.collection.Etiketes_Synol_Songs();
    const std::string text = greek + ". Η αναπαραγωγή σταμάτησε - " + english + ". Playback stopped";
    app.collection.logLine("-> " + text);
    app.announce(text);
}

bool Playback::takeBackUnreachableMarks(bool all) {
    CollectionData& d = app.collection.d;
    bool currentTakenBack = false;
    const ListBox& list = app.Form1.List2;
    std::vector<GivenMark> now, kept;
    for (const GivenMark& given : unreachableMarks_) (!all && given.track == d.CurrentTrack ? kept : now).push_back(given);
    unreachableMarks_.clear();
    // The highest first: giving one back moves only the marks above it.
    std::sort(now.begin(), now.end(), [](const GivenMark& a, const GivenMark& b) { return a.mark > b.mark; });
    const auto rows = std::min(d.PlayOrder.size(), static_cast<std::size_t>(list.ListCount()));
    for (const GivenMark& given : now) {
        const std::int32_t t = given.track;
        const std::int32_t mark = given.mark;
        // Only a mark still where it was given: the track has not been
        // moved, removed or numbered anew since.
        if (!app.collection.isTrackRow(t) || list.List(t) != given.path || mark <= 0 ||
            d.PlayOrder[static_cast<std::size_t>(t)] != mark)
            continue;
        for (std::size_t i = 0; i < rows; ++i) {
            if (d.PlayOrder[i] > mark) {
                d.PlayOrder[i] -= 1;
                d.TrackSaved[i] = false;
            }
        }
        for (GivenMark& other : kept) {
            if (other.mark > mark) other.mark -= 1;
        }
        d.PlayOrder[static_cast<std::size_t>(t)] = 0;
        d.TrackSaved[static_cast<std::size_t>(t)] = false;
        if (d.PlayedCount >= mark) d.PlayedCount -= 1;
        if (d.MaxPlayedCount >= mark) d.MaxPlayedCount -= 1;
        currentTakenBack = currentTakenBack || t == d.CurrentTrack;
    }
    unreachableMarks_ = std::move(kept);
    // The current track is again the last one that played, as if the
    // tracks passed over had never come up: a later start resumes a track
    // that has its mark.
    if (!currentTakenBack || !app.collection.isTrackRow(reachedTrack_) || list.List(reachedTrack_) != reachedPath_)
        return false;
    d.CurrentTrack = reachedTrack_;
    d.CurrentFile = reachedPath_;
    return true;
}

void Playback::skipUnplayable() {
    ModuleState& s = app.state;
    const int count = app.Form1.List2.ListCount();
    ++UnplayableRun;
    if (s.ReplayMode == 1) {
        // Replaying one track that cannot be played would never end.
        UnplayableRun = 0;
        stopActivePlayer();
        return;
    }
    if (count <= 1) return;
    if (UnplayableRun >= count) {
        UnplayableRun = 0;
        app.collection.logResult(kNothingPlayable);
        stopActivePlayer();
        return;
    }
    skipPending_ = true;
    armOneOff(2, 300);
}

void Playback::playerMediaError(Player& player, const std::string& why) {
    CollectionData& d = app.collection.d;
    // Only the file that is to play now matters.
    if (player.URL().empty() || player.URL() != d.CurrentFile) return;
    app.collection.logLine("-> Το αρχείο δεν μπορεί να αναπαραχθεί - The file cannot be played: " + d.CurrentFile +
                              " (" + why + ")");
    if (app.state.Busy) {
        skipWhileBusy_ = true;
        return;
    }
    if (!skipPending_) skipUnplayable();
}

bool Playback::Is_Video_Media(const std::string& path) {
    // The file starting was read with its type on a file worker; any other
    // is read there now, and one that does not answer is known by its name.
    std::string type;
    if (startItem_ && path == startItemPath_) {
        type = startItem_->getItemInfo("MediaType");
    } else {
        MediaReader* reader = &app.mediaReader();
        type = app.fileWork()
                   .run<std::string>(path, [reader, path] { return reader->readMedia(path)->getItemInfo("MediaType"); })
                   .value_or("");
    }
    type = LCase(type);
    if (type == "audio") return false;
    if (type == "photo" || type == "video") return true;
    return isVideoEnding(path);
}

void Playback::Play_Audio() {
    ModuleState& s = app.state;
    CollectionData& d = app.collection.d;
    Player& video = app.Form2.WindowsMediaPlayer1;
    // Only one player holds the playing file.
    if (!video.URL().empty()) {
        video.controls.stop();
        video.close();
    }

    Player& p = s.CompactMode ? app.Form4.WindowsMediaPlayer1 : app.Form1.WindowsMediaPlayer1;
    const double duration = static_cast<float>(KnownAmount(mediaOfStart(d.CurrentFile)->duration()));
    p.setURL(d.CurrentFile);
    p.settings.setVolume(s.Volume);

    Media_Play(1);

    const std::int32_t max = CLng(duration);
    for (Slider* slider : {&app.Form1.Slider1, &app.Form4.Slider1}) {
        slider->setMax(max);
        slider->setTickFrequency(CLng(max * 5 / 100.0));
    }
    const std::string text = clockText(max);
    app.Form1.Text5[0].setText(text);
    app.Form4.Text5[0].setText(text);
}

void Playback::Video() {
    ModuleState& s = app.state;
    CollectionData& d = app.collection.d;
    if (d.CurrentFile.empty()) return;

    Player& video = app.Form2.WindowsMediaPlayer1;
    video.setURL(d.CurrentFile);
    video.settings.setVolume(s.Volume);
    // The window's player gives up its file.
    for (Player* other : {&app.Form1.WindowsMediaPlayer1, &app.Form4.WindowsMediaPlayer1}) {
        if (other->URL().empty()) continue;
        other->controls.stop();
        other->close();
    }
    if (s.WindowVisible && !app.Form2.Visible()) app.Form2.Show();

    Media_Play(2);
    Wait(200);

    app.Form2.fitPlayer();
    const std::string text = clockText(CLng(video.currentMedia.duration()));
    app.Form1.Text5[0].setText(text);
    app.Form4.Text5[0].setText(text);
}

void Playback::Media_Play(int selector) {
    Form1& f = app.Form1;
    ModuleState& s = app.state;
    CollectionData& d = app.collection.d;

    if (!FirstStartDone && s.PlayAtStart) {
        Wait(500);
        FirstStartDone = true;
    }

    Player& p = selector == 1 ? (s.CompactMode ? app.Form4.WindowsMediaPlayer1 : f.WindowsMediaPlayer1)
                              : app.Form2.WindowsMediaPlayer1;

    if (f.mnusystemtraypause.Checked()) {
        p.controls.pause();
        return;
    }

    if (s.PreviewOn) {
        if (s.PreviewPoints.empty()) s.PreviewPoints.resize(1);
        // A new track's preview starts at its first point.
        s.PreviewPointIndex = 0;
        s.PreviewPoints[0] = CLng(durationOnceKnown(p) / 5);
        d.StartPosition = s.PreviewPoints[0];
    } else if (s.ResumeMode == 2) {
        d.StartPosition = app.collection.isTrackRow(d.CurrentTrack)
                              ? CLng(KnownAmount(d.TrackResumePos[static_cast<std::size_t>(d.CurrentTrack)]))
                              : 0;
    } else if (s.ResumeMode == 0) {
        d.StartPosition = 0;
    }

    p.controls.setCurrentPosition(d.StartPosition);
    f.Slider1.setValue(d.StartPosition);

    pauseIntervalMs_ = 0;
    if (f.MnuMorePauseActive.Checked()) Pause_Between_Songs(selector);

    // The play command comes with the timer, after the pause if there is
    // one; a file found unplayable meanwhile is skipped instead.
    if (skipPending_) {
        pauseIntervalMs_ = 0;
        return;
    }
    armOneOff(1, pauseIntervalMs_ > 0 ? pauseIntervalMs_ : 300);
    pauseIntervalMs_ = 0;
}

double Playback::durationOnceKnown(Player& p) {
    MessageLoop& loop = app.loop();
    double duration = p.currentMedia.duration();
    const std::int64_t start = loop.tickCount();
    // The engine tells the duration once it has opened the file; a file it
    // cannot open has none to wait for.
    while (duration <= 0 && !p.URL().empty() && p.errorText().empty() && !shutDown_ &&
           loop.tickCount() - start < kDurationWaitMs) {
        loop.wait(kDurationPollMs);
        duration = p.currentMedia.duration();
    }
    return duration;
}

void Playback::Pause_Between_Songs(int selector) {
    ModuleState& s = app.state;
    BulkScope busy(s, BulkScope::Busy);
    if (selector == 1) {
        (s.CompactMode ? app.Form4.WindowsMediaPlayer1 : app.Form1.WindowsMediaPlayer1).controls.pause();
    } else if (selector == 2) {
        app.Form2.WindowsMediaPlayer1.controls.pause();
    }
    app.loop().DoEvents();
    if (s.BeepBetween) {
        app.desktop().beep(600, 100);
        app.desktop().beep(650, 100);
    }
    // The pause itself is the timer's one-off interval.
    pauseIntervalMs_ = std::clamp(s.PauseSeconds, 2, 8) * 1000;
}

void Playback::Wait(std::int64_t milliseconds) {
    if (milliseconds > 0) app.loop().wait(milliseconds);
}

}  // namespace tarvolin
