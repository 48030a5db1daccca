// Areas of the real windows over a whole Program: the video window's player
// fills the window, and the album art goes from both windows with the file
// that is let go.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <string>

#include "gui_program.h"

namespace tarvolin {
namespace {

using testing::guiApp;
using testing::GuiProgram;

// Pixels of a widget's picture close to the colour c.
int pixelsLike(QWidget* w, QColor c) {
    const QImage img = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue()) < 60) ++n;
        }
    return n;
}

TEST(WindowAreas, TheVideoWindowsPlayerFillsTheClientArea) {
    guiApp();
    GuiProgram gp;
    Form2& form = gp.program.Form2;
    // The saved size, 9000 twips high and 6000 wide.
    gp.program.state.VideoWidth = 9000;
    gp.program.state.VideoHeight = 6000;
    form.Show();
    gp.loop.DoEvents();
    QWidget* player = gp.view(form).widget("WindowsMediaPlayer1");
    ASSERT_NE(player, nullptr);
    QWidget* client = player->parentWidget();
    EXPECT_EQ(client->size(), QSize(400, 600));
    EXPECT_EQ(player->geometry(), client->rect());

    // The user resizes the window: the model keeps its player to the size
    // the form's design leaves; the picture still fills the window.
    gp.view(form).window()->resize(500, 333);
    gp.loop.DoEvents();
    EXPECT_EQ(client->size(), QSize(500, 333));
    EXPECT_EQ(player->geometry(), client->rect());
    EXPECT_LT(form.WindowsMediaPlayer1.Width() / 15, 500);
    // Smaller than the design's caption allowance: the model's player stays
    // empty from one size to the next, the picture still fills the window.
    for (QSize small : {QSize(12, 30), QSize(14, 33)}) {
        gp.view(form).window()->resize(small);
        gp.loop.DoEvents();
        EXPECT_EQ(player->geometry(), client->rect()) << small.width();
    }
    EXPECT_EQ(form.WindowsMediaPlayer1.Width(), 0);
}

TEST(WindowAreas, LettingGoOfThePlayingFileEmptiesTheAlbumArtOfBothWindows) {
    guiApp();
    GuiProgram gp;
    Program& p = gp.program;
    // A red picture beside the track.
    const std::string folder = gp.dir.path() + "/album/";
    std::filesystem::create_directories(folder);
    QImage art(64, 64, QImage::Format_RGB32);
    art.fill(Qt::red);
    ASSERT_TRUE(art.save(QString::fromStdString(folder + "Folder.jpg")));
    const std::string track = folder + "track.mp3";
    p.collection.d.InfoFile = track;
    p.collection.d.CurrentFile = track;
    p.media.Show_Album_Art();
    p.Form1.Show();
    p.Form4.Show();
    gp.loop.DoEvents();
    QWidget* main = gp.view(p.Form1).widget("Picture1");
    QWidget* compact = gp.view(p.Form4).widget("Picture1", 0);
    ASSERT_TRUE(main && compact);
    // The picture's file is read away from the window's thread.
    for (int i = 0; i < 500 && pixelsLike(compact, Qt::red) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        gp.loop.DoEvents();
    }
    EXPECT_GT(pixelsLike(main, Qt::red), main->width() * main->height() / 2);
    EXPECT_GT(pixelsLike(compact, Qt::red), compact->width() * compact->height() / 2);

    std::int32_t failed = 0;
    p.media.Operate_On_Playing_File(track, failed, "never_existed_non_existing.mp3");
    gp.loop.DoEvents();
    EXPECT_EQ(pixelsLike(main, Qt::red), 0);
    EXPECT_EQ(pixelsLike(compact, Qt::red), 0);
}

// A picture file that does not answer (a pipe no one writes to yet, as a
// hung share's file) holds neither the window nor its thread: it shows once
// it can be read.
TEST(WindowAreas, AnAlbumArtFileThatDoesNotAnswerLeavesTheWindowServed) {
    guiApp();
    GuiProgram gp;
    Program& p = gp.program;
    p.Form1.Show();
    gp.loop.DoEvents();
    const std::string art = gp.dir.path() + "/Folder.jpg";
    ASSERT_EQ(::mkfifo(art.c_str(), 0600), 0);
    // Its readers are let go after two seconds, for a while: an empty picture.
    std::thread writer([art] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        for (int i = 0; i < 100; ++i) {
            const int fd = ::open(art.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const auto begun = std::chrono::steady_clock::now();
    p.media.showAlbumArt(art);
    gp.loop.DoEvents();
    const auto held = std::chrono::steady_clock::now() - begun;
    writer.join();
    EXPECT_LT(held, std::chrono::seconds(1))
        << std::chrono::duration_cast<std::chrono::milliseconds>(held).count() << " ms";
    EXPECT_EQ(p.Form1.Picture1.Picture(), art);
}

}  // namespace
}  // namespace tarvolin
