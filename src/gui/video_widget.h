#pragma once
// The player control's picture: an OpenGL window that draws an mpv handle
// through libmpv's render API, embedded in the widget, with a thin control
// bar of its own under the picture (play/pause and position). The bar is
// hidden when the player's uiMode is "none"; the player's `enabled` False
// disables the bar only.
//
// The picture is a window of its own in a window container, not an OpenGL
// widget: an OpenGL widget makes Qt compose its whole top-level window
// through OpenGL at every repaint, which without a GPU driver takes the
// program's thread for a while at every frame of a film. It exists only
// while the player has a film to show; until then, and once the film is let
// go, a black area stands in its place, and the OpenGL stack is not loaded
// at all before the first film. The picture's window is shown only inside a
// window the display shows already: on Wayland, one shown before its window
// was on the screen was never exposed, and the film went on unseen.
//
// The film is drawn on a thread of the picture's own, which owns the OpenGL
// context and libmpv's render context: it draws libmpv's frames straight
// into the picture's window and shows them there. Without a GPU driver a
// frame takes a while to draw, and the program's thread takes no part in
// it: it only tells the drawing thread where and what to draw (the window's
// exposure and size, whether libmpv has video). The render context is made
// once the window is first exposed: a file loaded before plays on without a
// picture and gets it then (the engine moves its video over). The program's
// thread waits for the drawing thread only while the picture's window is
// being destroyed, until the frame being drawn into it is done.
//
// Nothing here waits for libmpv's core: what the picture needs to know (a
// film, video to draw) comes from the engine's observed values, a frame is
// drawn without waiting for its time to show, and a picture whose film has
// gone is let go only once the engine has moved the video off its render
// context.
//
// Order of destruction: the render context must go before the mpv core. The
// drawing thread holds a client handle of its own on the core, which keeps
// the core until the render context is freed, however the engine goes.
// release() lets the drawing thread free everything and end; the destructor
// waits for that (its OpenGL calls must be over before the display
// connection closes) until two seconds after release(), and no longer: a
// core that never answers keeps the thread, which then goes on its own.
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <thread>

struct mpv_handle;
class QPushButton;
class QSlider;
class QTimer;

namespace tarvolin {

class MpvEngine;
class Player;

class MpvPicture final : public QWindow {
    Q_OBJECT
public:
    // `owner`: the widget whose top-level window the picture shows in.
    MpvPicture(Player& player, QWidget* owner);
    ~MpvPicture() override;

    // Sets the render context up on the player's mpv handle, when it has one
    // and the picture none yet (again and again: the handle is made by the
    // engine's first file, and refuses a second render context while the
    // picture before this one still holds its own).
    void attach();
    // Lets the drawing thread free the render context and end, without
    // waiting for it (idempotent).
    void release();
    // Draws no film any more, and frees the render context once the engine
    // has moved the video off it; then `gone` runs. Not once released.
    void retire(std::function<void()> gone);
    bool retiring() const { return retiring_; }
    // Tells the drawing thread whether libmpv has video to draw: without, the
    // picture is black (the file ended or was let go).
    void followVideo();
    // Draws new frames only every ms (0: every frame as soon as libmpv has
    // it): a window showing many small pictures lets them show fewer frames.
    void setFrameInterval(int ms);
    // Frames drawn by libmpv so far (for tests).
    int framesDrawn() const;
    bool rendering() const { return rendering_ && !released_; }
    QWidget* owner() const { return owner_; }

protected:
    void exposeEvent(QExposeEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;

private:
    struct Drawing;
    // Tells the drawing thread the window's exposure and size.
    void followWindow();
    // The engine whose handle the render context is made on, while it is the
    // player's.
    MpvEngine* engine() const;

    Player& player_;
    QWidget* owner_;
    std::shared_ptr<Drawing> drawing_;
    std::thread thread_;
    mpv_handle* handle_ = nullptr;  // the engine's, whose core is drawn
    bool released_ = false;
    bool retiring_ = false;
    bool rendering_ = false;
    std::function<void()> gone_;
};

class VideoWidget final : public QWidget {
    Q_OBJECT
public:
    VideoWidget(Player& player, QWidget* parent = nullptr);
    ~VideoWidget() override;

    // Lets the picture's render context go, and makes no picture any more.
    void release();
    // The picture, or null while the player shows no film, and where the
    // platform has no OpenGL (the player then plays without a picture).
    MpvPicture* picture() const { return picture_; }
    // What shows in the picture's place: its container, or the black area.
    QWidget* pictureArea() const { return container_ ? container_ : black_; }
    // The frame interval of the picture (MpvPicture::setFrameInterval),
    // also of one made later.
    void setFrameInterval(int ms);
    static bool openGLAvailable();
    QWidget* controlBar() const { return bar_; }
    // Reads uiMode and enabled from the player.
    void syncFromModel();
    // The bar's controls take the focus from a click only.
    void leaveTabRound();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void refreshPosition();
    // Makes the picture when the player has a film to show and the widget
    // is on the screen; lets it go when the player has none.
    void followFilm();
    bool playerHasFilm() const;
    // Listens to the player's engine (a test may give the player another).
    void followEngine();
    // Puts the picture in the black area's place once the display shows
    // the widget's window.
    void showPictureWhenExposed();
    void pictureGone();

    Player& player_;
    MpvEngine* engine_ = nullptr;  // listened to
    int engineListenId_ = 0;
    QPointer<QWindow> topLevel_;  // watched for its exposure
    MpvPicture* picture_ = nullptr;
    QWidget* container_ = nullptr;  // holds picture_
    QWidget* black_;  // in the picture's place while there is none
    bool released_ = false;
    int frameIntervalMs_ = 0;
    int barPlaying_ = -1;  // what the play/pause button shows (-1: nothing yet)
    unsigned barInk_ = 0;  // and the colour it is drawn in
    QWidget* bar_;
    QPushButton* playPause_;
    QSlider* position_;
    QTimer* poll_;
    int listenId_ = 0;
    bool userDragging_ = false;
};

}  // namespace tarvolin
