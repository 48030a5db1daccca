// What the players tell the program besides their states.
#include "playback_fixture.h"

namespace tarvolin {
namespace {

// On a machine without a sound device the program plays on in silence; the
// log box says so once, whichever players find it out.
TEST_F(PlaybackTest, WithoutASoundOutputTheLogBoxSaysSoOnceAndPlayingGoesOn) {
    auto paths = startWithTracks(3, 2);
    h.engines.rules().noSoundOutput = true;
    int files = 0;
    mainPlayer().changed.listen([&](Property p) { files += p == Property::URL; });
    app().playback.Command3_Click(0);
    run(8000);
    // The video window's player finds it out as well.
    app().Form2.WindowsMediaPlayer1.setURL(paths[0]);
    run(1000);
    const std::string said =
        "-> Δεν βρέθηκε έξοδος ήχου: η αναπαραγωγή συνεχίζεται χωρίς ήχο - No sound output found: playback goes "
        "on without sound";
    const std::string text = log();
    std::size_t times = 0;
    for (auto at = text.find(said); at != std::string::npos; at = text.find(said, at + 1)) ++times;
    EXPECT_EQ(times, 1u) << text;
    EXPECT_GE(files, 3) << "files the main player was given";
}

}  // namespace
}  // namespace tarvolin
