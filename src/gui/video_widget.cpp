#include "gui/video_widget.h"

#include <QHBoxLayout>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPlatformSurfaceEvent>
#include <QSurfaceFormat>
#include <QWindow>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

#include "forms/design.h"
#include "gui/accessibility.h"
#include "gui/pictures.h"
#include "platform/mpv/mpv_engine.h"
#include "platform/player.h"

namespace tarvolin {

namespace {
void* getProcAddress(void*, const char* name) {
    QOpenGLContext* ctx = QOpenGLContext::currentContext();
    return ctx ? reinterpret_cast<void*>(ctx->getProcAddress(name)) : nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------

// What the program's thread and the drawing thread share. The drawing thread
// makes no libmpv call but the render API's (and, once its render context is
// freed, the destruction of its client handle), and holds the mutex during
// none of them: libmpv's update callback takes it.
struct MpvPicture::Drawing {
    using Clock = std::chrono::steady_clock;

    std::mutex mutex;
    std::condition_variable wake;     // the drawing thread waits on it
    std::condition_variable settled;  // the program's thread waits on it

    // Set by the program's thread.
    QObject* home = nullptr;  // the picture, while it lives: told the outcomes
    QWindow* window = nullptr;
    QOffscreenSurface* offscreen = nullptr;  // the context's surface off the window
    QSurfaceFormat format;
    mpv_handle* client = nullptr;  // owned by the drawing thread once given
    bool makeContext = false;
    bool onWindow = false;  // the window is exposed: draw into it
    QSize pixels;
    bool video = false;  // libmpv has video to draw, and the picture is not retiring
    bool redraw = false;
    int intervalMs = 0;
    bool freeContext = false;
    bool quit = false;
    Clock::time_point deadline;  // how long the destructor waits for the end
    // Set by the drawing thread.
    bool usesWindow = false;  // the context is current on the window
    bool done = false;
    // Set by libmpv's threads.
    bool update = false;
    std::atomic<int> frames{0};

    static void onUpdate(void* self) {
        auto* d = static_cast<Drawing*>(self);
        {
            std::lock_guard<std::mutex> lock(d->mutex);
            d->update = true;
        }
        d->wake.notify_all();
    }

    // Runs `f` on the program's thread, with the picture, if it still lives
    // then. The mutex is held.
    void tell(std::function<void(MpvPicture&)> f) {
        if (!home) return;
        QObject* to = home;
        QMetaObject::invokeMethod(to, [to, f = std::move(f)] { f(*static_cast<MpvPicture*>(to)); },
                                  Qt::QueuedConnection);
    }

    void run();
};

void MpvPicture::Drawing::run() {
    QOpenGLContext gl;
    gl.setFormat(format);
    bool ok = gl.create() && gl.makeCurrent(offscreen);
    mpv_render_context* ctx = nullptr;
    bool framePending = false;  // libmpv has a frame not drawn yet
    bool retired = false;
    Clock::time_point lastFrame;
    std::unique_lock<std::mutex> lock(mutex);
    // The context goes off the window before anything that may wait for the
    // core: the window's thread waits for that while the window is destroyed.
    const auto leaveWindow = [&] {
        if (!usesWindow) return;
        lock.unlock();
        gl.makeCurrent(offscreen);
        lock.lock();
        usesWindow = false;
        settled.notify_all();
    };
    while (ok) {
        if (!onWindow) leaveWindow();  // hidden or about to be destroyed
        if (quit) break;
        if (freeContext) {
            leaveWindow();
            freeContext = false;
            retired = true;
            makeContext = false;
            lock.unlock();
            if (ctx) {
                mpv_render_context_set_update_callback(ctx, nullptr, nullptr);
                mpv_render_context_free(std::exchange(ctx, nullptr));
            }
            lock.lock();
            tell([](MpvPicture& p) {
                p.rendering_ = false;
                if (auto gone = std::exchange(p.gone_, nullptr)) gone();
            });
            continue;
        }
        if (makeContext && onWindow && client && !ctx && !retired) {
            leaveWindow();
            makeContext = false;
            mpv_handle* core = client;
            lock.unlock();
            mpv_opengl_init_params init{};
            init.get_proc_address = &getProcAddress;
            mpv_render_param params[] = {
                {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
                {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init},
                {MPV_RENDER_PARAM_INVALID, nullptr},
            };
            // Refused while the picture before this one still holds its
            // context: the program's thread asks again.
            if (mpv_render_context_create(&ctx, core, params) < 0) ctx = nullptr;
            else mpv_render_context_set_update_callback(ctx, &Drawing::onUpdate, this);
            lock.lock();
            if (ctx) {
                redraw = true;
                tell([](MpvPicture& p) {
                    p.rendering_ = true;
                    p.followVideo();
                    // A file loaded before this moment has no picture here
                    // yet: hand it over (unless the picture goes already).
                    if (MpvEngine* mpv = p.engine(); mpv && !p.retiring_ && !p.released_) mpv->pictureAttached();
                });
            }
            continue;
        }
        if (update) {
            update = false;
            if (!ctx) continue;
            lock.unlock();
            const std::uint64_t what = mpv_render_context_update(ctx);
            lock.lock();
            if (what & MPV_RENDER_UPDATE_FRAME) framePending = true;
            continue;
        }
        const auto due = lastFrame + std::chrono::milliseconds(intervalMs);
        const bool frame = framePending && video && ctx;
        if (onWindow && (redraw || (frame && Clock::now() >= due))) {
            redraw = false;
            framePending = false;
            const bool film = ctx && video;
            const QSize size = pixels;
            usesWindow = true;
            lock.unlock();
            bool drawn = false;
            if (gl.makeCurrent(window)) {
                if (film) {
                    mpv_opengl_fbo fbo{};
                    fbo.fbo = static_cast<int>(gl.defaultFramebufferObject());
                    fbo.w = size.width();
                    fbo.h = size.height();
                    int flip = 1;
                    // Not waiting for the frame's time keeps the thread ready
                    // for the window's requests (hidden, destroyed).
                    int noWait = 0;
                    mpv_render_param params[] = {
                        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                        {MPV_RENDER_PARAM_FLIP_Y, &flip},
                        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noWait},
                        {MPV_RENDER_PARAM_INVALID, nullptr},
                    };
                    drawn = mpv_render_context_render(ctx, params) >= 0;
                } else {
                    // Without video libmpv would draw the last frame it had
                    // again: the picture is black.
                    QOpenGLFunctions* f = gl.functions();
                    f->glBindFramebuffer(GL_FRAMEBUFFER, gl.defaultFramebufferObject());
                    f->glViewport(0, 0, size.width(), size.height());
                    f->glClearColor(0, 0, 0, 1);
                    f->glClear(GL_COLOR_BUFFER_BIT);
                }
                gl.swapBuffers(window);
            }
            lock.lock();
            if (drawn) {
                ++frames;
                lastFrame = Clock::now();
            }
            continue;
        }
        if (frame && onWindow) wake.wait_until(lock, due);
        else wake.wait(lock);
    }
    leaveWindow();
    lock.unlock();
    if (ctx) {
        // Video still shown is taken down first: this may wait for the core.
        mpv_render_context_set_update_callback(ctx, nullptr, nullptr);
        mpv_render_context_free(ctx);
    }
    gl.doneCurrent();
    // No render context is left on the core: its handle may go.
    lock.lock();
    mpv_handle* core = std::exchange(client, nullptr);
    lock.unlock();
    if (core) mpv_destroy(core);
    lock.lock();
    usesWindow = false;
    done = true;
    settled.notify_all();
}

// ---------------------------------------------------------------------------

MpvPicture::MpvPicture(Player& player, QWidget* owner)
    : player_(player), owner_(owner), drawing_(std::make_shared<Drawing>()) {
    setSurfaceType(QWindow::OpenGLSurface);
    // Its swap never waits for the display's refresh: libmpv times the
    // frames.
    QSurfaceFormat f = QSurfaceFormat::defaultFormat();
    f.setSwapInterval(0);
    setFormat(f);
    Drawing& d = *drawing_;
    d.home = this;
    d.window = this;
    d.format = f;
    // Made on the program's thread, as Qt asks; used by the drawing thread.
    d.offscreen = new QOffscreenSurface(owner->screen());
    d.offscreen->setFormat(f);
    d.offscreen->create();
    thread_ = std::thread([d = drawing_] { d->run(); });
}

MpvPicture::~MpvPicture() {
    release();
    Drawing& d = *drawing_;
    std::unique_lock<std::mutex> lock(d.mutex);
    d.home = nullptr;
    // Its OpenGL calls must be over before the display connection closes; a
    // core that never answers keeps it past that moment, and its offscreen
    // surface with it.
    if (d.settled.wait_until(lock, d.deadline, [&d] { return d.done; })) {
        lock.unlock();
        thread_.join();
        delete d.offscreen;
    } else {
        d.settled.wait(lock, [&d] { return !d.usesWindow; });
        thread_.detach();
    }
}

int MpvPicture::framesDrawn() const { return drawing_->frames.load(); }

MpvEngine* MpvPicture::engine() const {
    auto* mpv = dynamic_cast<MpvEngine*>(player_.engine());
    return mpv && handle_ && mpv->nativeHandle() == handle_ ? mpv : nullptr;
}

void MpvPicture::attach() {
    if (released_ || retiring_ || rendering_) return;
    auto* mpv = dynamic_cast<MpvEngine*>(player_.engine());
    auto* handle = mpv ? static_cast<mpv_handle*>(mpv->nativeHandle()) : nullptr;
    if (!handle || (handle_ && handle != handle_)) return;
    Drawing& d = *drawing_;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        if (d.done) return;  // no OpenGL here
        if (!handle_) {
            // A client of its own on the core, which hears none of its events.
            d.client = mpv_create_client(handle, "picture");
            if (!d.client) return;
            for (int id = 1; id < 64; ++id) mpv_request_event(d.client, static_cast<mpv_event_id>(id), 0);
            handle_ = handle;
        }
        d.makeContext = true;
    }
    d.wake.notify_all();
}

void MpvPicture::release() {
    if (released_) return;
    released_ = true;
    Drawing& d = *drawing_;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        d.quit = true;
        d.onWindow = false;
        d.deadline = Drawing::Clock::now() + std::chrono::seconds(2);
    }
    d.wake.notify_all();
}

void MpvPicture::retire(std::function<void()> gone) {
    if (released_ || retiring_) return;
    retiring_ = true;
    followVideo();  // black from now on
    MpvEngine* mpv = engine();
    if (!mpv) {
        release();
        gone();
        return;
    }
    gone_ = std::move(gone);
    QPointer<MpvPicture> self(this);
    mpv->pictureDetaching([self] {
        if (!self || self->released_) return;  // released meanwhile, at the end
        Drawing& d = *self->drawing_;
        {
            std::lock_guard<std::mutex> lock(d.mutex);
            d.freeContext = true;
        }
        d.wake.notify_all();
    });
}

void MpvPicture::followVideo() {
    MpvEngine* mpv = engine();
    const bool video = !retiring_ && mpv && mpv->videoConfigured();
    Drawing& d = *drawing_;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        if (d.video == video) return;
        d.video = video;
        d.redraw = true;
    }
    d.wake.notify_all();
}

void MpvPicture::setFrameInterval(int ms) {
    Drawing& d = *drawing_;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        d.intervalMs = ms;
    }
    d.wake.notify_all();
}

void MpvPicture::followWindow() {
    Drawing& d = *drawing_;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        d.onWindow = isExposed() && !released_;
        d.pixels = size() * devicePixelRatio();
        d.redraw = true;
    }
    d.wake.notify_all();
}

void MpvPicture::exposeEvent(QExposeEvent*) { followWindow(); }

void MpvPicture::resizeEvent(QResizeEvent*) { followWindow(); }

bool MpvPicture::event(QEvent* e) {
    if (e->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(e)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
        // Not a moment longer in the window than the frame being drawn.
        Drawing& d = *drawing_;
        std::unique_lock<std::mutex> lock(d.mutex);
        d.onWindow = false;
        d.wake.notify_all();
        d.settled.wait(lock, [&d] { return !d.usesWindow; });
    }
    return QWindow::event(e);
}

// ---------------------------------------------------------------------------

VideoWidget::VideoWidget(Player& player, QWidget* parent)
    : QWidget(parent), player_(player) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    black_ = new QWidget(this);
    black_->setAutoFillBackground(true);
    QPalette pal = black_->palette();
    pal.setColor(QPalette::Window, Qt::black);
    black_->setPalette(pal);
    black_->setMinimumSize(16, 16);
    layout->addWidget(black_, 1);

    bar_ = new QWidget(this);
    bar_->setObjectName(QString::fromStdString(player.objectName()) + "_bar");
    auto* h = new QHBoxLayout(bar_);
    h->setContentsMargins(2, 1, 2, 1);
    playPause_ = new QPushButton(bar_);
    playPause_->setObjectName(bar_->objectName() + "_play");
    playPause_->setAccessibleName(QString::fromUtf8(design::kPlayPauseName));
    setAccessibleId(playPause_, playPause_->objectName());
    playPause_->setFlat(true);
    playPause_->setFixedSize(22, 20);
    position_ = new QSlider(Qt::Horizontal, bar_);
    position_->setObjectName(bar_->objectName() + "_position");
    position_->setAccessibleName(QString::fromUtf8(design::kPositionName));
    setAccessibleId(position_, position_->objectName());
    position_->setRange(0, 0);
    // The play position is drawn without being set as the bar's value: its
    // value changes would be told to assistive technology once a second
    // beside the window's own position slider's.
    position_->setTracking(false);
    h->addWidget(playPause_);
    h->addWidget(position_, 1);
    layout->addWidget(bar_);

    connect(playPause_, &QPushButton::clicked, this, [this] {
        if (player_.playState() == playstate::Playing) player_.controls.pause();
        else player_.controls.play();
        refreshPosition();
    });
    connect(position_, &QSlider::sliderPressed, this, [this] { userDragging_ = true; });
    connect(position_, &QSlider::sliderReleased, this, [this] {
        userDragging_ = false;
        player_.controls.setCurrentPosition(position_->value());
    });
    connect(position_, &QSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderMove) return;
        QTimer::singleShot(0, this, [this] {
            if (!userDragging_) player_.controls.setCurrentPosition(position_->sliderPosition());
        });
    });

    poll_ = new QTimer(this);
    poll_->setInterval(500);
    connect(poll_, &QTimer::timeout, this, [this] {
        refreshPosition();
        followFilm();
        // An engine that makes its mpv handle only with its first file has
        // one now; a picture whose predecessor held the handle's one render
        // context may have it now.
        if (picture_) picture_->attach();
    });
    poll_->start();

    listenId_ = player_.changed.listen([this](Property what) {
        if (what == Property::UiMode || what == Property::Enabled || what == Property::Visible) syncFromModel();
        if (what == Property::URL || what == Property::PlayState) followFilm();
    });
    syncFromModel();
    followEngine();
}

VideoWidget::~VideoWidget() {
    player_.changed.unlisten(listenId_);
    if (engine_ && engine_ == player_.engine()) engine_->pictureChanged.unlisten(engineListenId_);
    if (topLevel_) topLevel_->removeEventFilter(this);
    release();
}

void VideoWidget::release() {
    released_ = true;
    if (picture_) picture_->release();
}

void VideoWidget::setFrameInterval(int ms) {
    frameIntervalMs_ = ms;
    if (picture_) picture_->setFrameInterval(ms);
}

void VideoWidget::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The window the picture shows in, watched until the display shows it.
    QWindow* top = window()->windowHandle();
    if (top != topLevel_) {
        if (topLevel_) topLevel_->removeEventFilter(this);
        topLevel_ = top;
        if (top) top->installEventFilter(this);
    }
    followFilm();
}

bool VideoWidget::eventFilter(QObject* watched, QEvent* e) {
    if (watched == topLevel_ && e->type() == QEvent::Expose && topLevel_->isExposed())
        QMetaObject::invokeMethod(this, [this] { showPictureWhenExposed(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, e);
}

void VideoWidget::followEngine() {
    auto* mpv = dynamic_cast<MpvEngine*>(player_.engine());
    if (mpv == engine_) return;
    // An engine given up by the player is gone with its listeners.
    engine_ = mpv;
    if (engine_) {
        engineListenId_ = engine_->pictureChanged.listen([this] {
            followFilm();
            if (picture_) picture_->followVideo();
        });
    }
}

bool VideoWidget::playerHasFilm() const {
    auto* mpv = dynamic_cast<MpvEngine*>(player_.engine());
    // A song's cover is a video track too, but no film: a song plays without
    // the picture.
    return !player_.URL().empty() && mpv && mpv->drawsPictures() && mpv->nativeHandle() && mpv->showsFilm();
}

void VideoWidget::followFilm() {
    if (released_) return;
    followEngine();
    const bool film = playerHasFilm();
    if (film && !picture_ && isVisible() && openGLAvailable()) {
        picture_ = new MpvPicture(player_, this);
        picture_->setFrameInterval(frameIntervalMs_);
        // The container owns the picture's window. It takes the black area's
        // place once the window is on the screen.
        container_ = QWidget::createWindowContainer(picture_, this);
        container_->setMinimumSize(16, 16);
        container_->hide();
        picture_->attach();
        showPictureWhenExposed();
    } else if (!film && picture_ && !picture_->retiring()) {
        // The picture stays, black, until libmpv no longer draws on it; a
        // new film then gets a new one.
        picture_->retire([this] { pictureGone(); });
    }
}

void VideoWidget::showPictureWhenExposed() {
    if (released_ || !container_ || !container_->isHidden() || !isVisible()) return;
    if (!topLevel_ || !topLevel_->isExposed()) return;  // the watch calls again
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    delete layout->replaceWidget(black_, container_);
    black_->hide();
    container_->show();
}

void VideoWidget::pictureGone() {
    picture_ = nullptr;
    QWidget* gone = std::exchange(container_, nullptr);
    if (gone && !gone->isHidden()) {
        auto* layout = static_cast<QVBoxLayout*>(this->layout());
        delete layout->replaceWidget(gone, black_);
        black_->show();
    }
    // Not from inside the picture's own call.
    if (gone) gone->deleteLater();
    followFilm();
}

bool VideoWidget::openGLAvailable() {
    static const bool available = [] {
        QOpenGLContext probe;
        return probe.create();
    }();
    return available;
}

void VideoWidget::syncFromModel() {
    bar_->setVisible(player_.uiMode() != "none");
    bar_->setEnabled(player_.enabled());
    refreshPosition();
}

void VideoWidget::leaveTabRound() {
    playPause_->setFocusPolicy(Qt::ClickFocus);
    position_->setFocusPolicy(Qt::ClickFocus);
}

void VideoWidget::refreshPosition() {
    if (!bar_->isVisible()) return;
    // Set only on a change: a new icon repaints the button. The program's
    // own shapes, in the text colour of the bar they sit on.
    const int playing = player_.playState() == playstate::Playing ? 1 : 0;
    const QColor ink = bar_->palette().color(QPalette::WindowText);
    if (playing != barPlaying_ || ink.rgba() != barInk_) {
        barPlaying_ = playing;
        barInk_ = ink.rgba();
        playPause_->setIcon(pictureIcon(playing ? "pause" : "play", ink));
        playPause_->setToolTip(playing ? "Παύση - Pause" : "Αναπαραγωγή - Play");
    }
    if (userDragging_) return;
    const int dur = static_cast<int>(player_.currentMedia.duration());
    const int pos = static_cast<int>(player_.controls.currentPosition());
    QSignalBlocker block(position_);
    position_->setRange(0, std::max(dur, 0));
    position_->setSliderPosition(std::clamp(pos, 0, std::max(dur, 0)));
}

}  // namespace tarvolin
