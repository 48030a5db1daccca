// The choice of the next track: resume the loaded track, keep or take the
// selected one, or draw an unplayed track of a chosen class; numbering it in
// the play order and the end of a pass.
#include "app/program.h"
#include "playback/playback.h"

namespace tarvolin {

namespace {

const char* const kPassOver = "-> Αναπαράχθηκαν όλα τα αρχεία - Every file has been reproduced";

// Whether a class choice restricts play: any class switch set.
bool classChoiceActive(const CollectionData& d) {
    // A switch counts as set only when it holds -1; any other value counts as off.
    for (std::int16_t on : d.PlayClassOn) {
        if (on == -1) return true;
    }
    return false;
}

bool classChosen(const CollectionData& d, std::size_t t) {
    const int c = d.TrackClass[t];
    // A class outside 0 to kClassCount - 1 is never chosen.
    return c >= 0 && c < kClassCount && d.PlayClassOn[static_cast<std::size_t>(c)] == -1;
}

// The first track not yet played in this pass whose class is chosen; -1
// when there is none.
int firstEligible(const CollectionData& d, int count) {
    const bool restricted = classChoiceActive(d);
    for (int t = 0; t < count; ++t) {
        const auto i = static_cast<std::size_t>(t);
        // A play order of 0 means the track has not played in this pass; with no switch set, every
        // such track qualifies.
        if (d.PlayOrder[i] == 0 && (!restricted || classChosen(d, i))) return t;
    }
    return -1;
}

// An unplayed track of a chosen class, from the current one on: the next
// rows in turn, or shuffled draws. There must be one (firstEligible).
NextTrack drawTrack(const CollectionData& d, int count, bool shuffle, const std::function<float()>& draw) {
    // The draw starts at the current track, or at row 0 when the current track lies outside the
    // rows.
    NextTrack next{NextTrack::Kind::Drawn, d.CurrentTrack < 0 || d.CurrentTrack >= count ? 0 : d.CurrentTrack, 0};
    const bool restricted = classChoiceActive(d);
    // When this is 0 the starting track is itself unplayed, so the walk in order tests it before
    // it moves on.
    next.serialAdvance = d.PlayOrder[static_cast<std::size_t>(next.track)];
    const std::int32_t n = count - 1;
    for (;;) {
        if (shuffle) {
            // Every try draws again, so the loop ends only when a draw lands on an eligible track.
            next.track = CLng(static_cast<double>(draw()) * n);
        } else if (next.serialAdvance != 0) {
            // The walk wraps from the last row to row 0. Because firstEligible found a track, a
            // full round always reaches one.
            next.track = next.track + 1 > n ? 0 : next.track + 1;
        }
        const auto i = static_cast<std::size_t>(next.track);
        if (d.PlayOrder[i] != 0) continue;
        if (restricted && !classChosen(d, i)) {
            // Setting -1 records the skip and also makes the walk in order advance from now on.
            next.serialAdvance = -1;
            continue;
        }
        return next;
    }
}

}  // namespace

NextTrack chooseNextTrack(const CollectionData& d, const NextTrackMode& mode, const std::function<float()>& draw) {
    const int count = mode.rows;
    const auto inRows = [count](std::int32_t t) { return t >= 0 && t < count; };
    if (d.CollectionJustLoaded) {
        // Right after a load, every other mode is ignored: the current track is kept if it is a
        // row, else row 0, or -1 when the list is empty.
        return {NextTrack::Kind::Resume, count == 0 ? -1 : inRows(d.CurrentTrack) ? d.CurrentTrack : 0};
    }
    if (mode.replayMode == 1 || mode.playSelected) {
        std::int32_t t = mode.playSelected && inRows(mode.selected) ? mode.selected : d.CurrentTrack;
        // For example, with playSelected and nothing selected (selected -1), the current track is
        // used, and it falls back to row 0 when it is outside the rows.
        if (!inRows(t)) t = count == 0 ? -1 : 0;
        return {NextTrack::Kind::Keep, t};
    }
    // drawTrack's loop relies on this check to end.
    if (firstEligible(d, count) < 0) return {NextTrack::Kind::PassOver};
    return drawTrack(d, count, mode.shuffle, draw);
}

void Playback::Bres_Kommati() {
    asTrackStart([this] { chooseTrack(); });
}

void Playback::chooseTrack() {
    ModuleState& s = app.state;
    CollectionData& d = app.collection.d;
    const NextTrackMode mode{app.Form1.List2.ListCount(), app.Form1.List2.ListIndex(), s.ReplayMode, s.PlaySelected,
                             s.ShuffleOn};
    const NextTrack next = chooseNextTrack(d, mode, [this] { return app.random.Rnd(); });

    // Only Resume keeps the saved position, so the loaded track continues where it was left.
    if (next.kind != NextTrack::Kind::Resume) d.StartPosition = 0;
    switch (next.kind) {
        case NextTrack::Kind::Resume:
            // The loaded track plays again from where it was left.
            d.CollectionJustLoaded = false;
            if (next.track < 0) return;
            d.CurrentTrack = next.track;
            if (d.MaxPlayedCount <= 0) d.MaxPlayedCount = d.PlayedCount;
            break;
        case NextTrack::Kind::Keep:
            // Playing the selected track is a one-time request.
            s.PlaySelected = false;
            if (next.track < 0) return;
            d.CurrentTrack = next.track;
            break;
        case NextTrack::Kind::Drawn:
            SerialAdvance = next.serialAdvance;
            d.CurrentTrack = next.track;
            // Only a drawn track gets a number; Keep and Resume leave the play order as it is.
            numberInPlayOrder();
            break;
        case NextTrack::Kind::PassOver:
            if (d.MaxPlayedCount < d.PlayedCount) d.MaxPlayedCount = d.PlayedCount;
            endPass();
            // The end of a pass shows no media and does no rating.
            return;
    }
    Show_Current_Media();
    if (d.MaxPlayedCount < d.PlayedCount) d.MaxPlayedCount = d.PlayedCount;
    rateChosenTrack();
}

void Playback::numberInPlayOrder() {
    CollectionData& d = app.collection.d;
    ++d.PlayedCount;
    // The count wraps back to 1 once it passes the row count, so play marks stay between 1 and the
    // number of rows.
    if (d.PlayedCount > app.Form1.List2.ListCount()) d.PlayedCount = 1;
    d.PlayOrder[static_cast<std::size_t>(d.CurrentTrack)] = d.PlayedCount;
    d.TrackSaved[static_cast<std::size_t>(d.CurrentTrack)] = false;
    numberedTrack_ = d.CurrentTrack;
}

void Playback::endPass() {
    Form1& f = app.Form1;
    ModuleState& s = app.state;
    CollectionData& d = app.collection.d;
    const int count = f.List2.ListCount();
    // With no collection or an empty list the pass ends silently.
    if (d.TrackCount <= -1 || count <= 0) return;
    app.collection.logResult(kPassOver);
    // The current track moves one row on, wrapping: with 10 rows, track 9 becomes 0.
    d.CurrentTrack = d.CurrentTrack + 1 > count - 1 || d.CurrentTrack < 0 ? 0 : d.CurrentTrack + 1;
    for (int i = 0; i < count; ++i) {
        // Clearing every mark makes every track unplayed again, as far as the class choice allows.
        d.PlayOrder[static_cast<std::size_t>(i)] = 0;
        d.TrackSaved[static_cast<std::size_t>(i)] = false;
    }
    {
        BulkScope busy(s, BulkScope::Busy);
        Clear_Track_Selection();
        f.List2.setListIndex(d.CurrentTrack);
    }
    d.PlayedCount = 0;
    d.MaxPlayedCount = 0;
    updateReturnButton();
    d.PlayedTotal = Currency{};
    d.FavorPlayedTotal = Currency{};
    // A new pass only when it has a track to play: a class choice that no
    // track has ends here.
    if (s.ReplayMode != 0 && firstEligible(d, count) >= 0) {
        // This is the one-track step forward, which draws again from the cleared order.
        stepOne(0);
    } else {
        stopActivePlayer();
    }
}

void Playback::rateChosenTrack() {
    CollectionStore& store = app.collection;
    CollectionData& d = store.d;
    d.CollectionSaved = false;
    // Without the automatic rating, the track keeps its stored class, which is shown here.
    if (!app.state.AutoFavor) {
        d.ClassLabelsDirty = true;
        store.DeikseAgapi(d.TrackClass[static_cast<std::size_t>(d.CurrentTrack)], d.CurrentTrack);
    } else {
        // The automatic rating gives the new track the last chosen class.
        app.library.Command8_Click();
    }
    Decide_Video();
    store.Etiketes_Synol_Songs();
}

void Playback::stopActivePlayer() {
    Player& p = activePlayer();
    p.controls.stop();
    p.close();
}

void Playback::Show_Current_Media() {
    Form1& f = app.Form1;
    CollectionData& d = app.collection.d;
    const std::int32_t t = d.CurrentTrack;
    // A current track outside the list shows nothing.
    if (t < 0 || t >= f.List2.ListCount()) return;
    d.CurrentFile = f.List2.List(t);
    f.Command10[1].setCaption("Τρέχων Κομμάτι - Current Media [" + Format(t + 1, "00000") + "]");
    app.Form4.Text1.setText("[" + Format(t + 1, "00000") + "] - [" + Format(f.List2.ListCount(), "00000") + "]");
    f.List2.setListIndex(t);
    f.List2.setSelected(t, true);
    for (ListBox& column : f.List3_0) {
        // A column may hold fewer rows than the track list.
        if (t < column.ListCount()) {
            column.setSelected(t, true);
            column.setListIndex(t);
        }
    }
}

void Playback::Clear_Track_Selection() {
    Form1& f = app.Form1;
    for (int i = 0; i < f.List2.ListCount(); ++i) {
        f.List2.setSelected(i, false);
        for (ListBox& column : f.List3_0) {
            if (i < column.ListCount()) column.setSelected(i, false);
        }
    }
}

void Playback::Step_Track() {
    // StepCount is read at the click, so a queued step uses the count as it was then.
    const int steps = app.state.StepCount;
    asTrackStart([this, steps] { repeatStep(LastStepDirection, steps); });
}

void Playback::repeatStep(int direction, int steps) {
    switch (direction) {
        case -2: stepBack(steps); break;
        // Directions follow LastStepDirection: -1 is one back, 0 one forward, and any other value
        // does nothing.
        case -1: stepOne(1); break;
        case 0: stepOne(0); break;
        case 1: stepForward(steps); break;
        default: break;
    }
}

}  // namespace tarvolin
