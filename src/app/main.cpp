// tarvolin: the program's entry point. Builds the services on Qt, libmpv,
// TagLib and the desktop, the Program on its program folder, a window for
// each of its forms, and runs the start-up; SIGTERM, SIGINT and the end of
// the desktop session run the program's own shutdown once.
#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <iostream>
#include <link.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/command_line.h"
#include "app/help_page.h"
#include "app/program.h"
#include "app/unattended_shutdown.h"
#include "gui/program_views.h"
#include "gui/qt_dialogs.h"
#include "gui/qt_message_loop.h"
#include "gui/qt_tray.h"
#include "gui/single_instance.h"
#include "gui/url_opener.h"
#include "platform/desktop/linux_desktop.h"
#include "platform/mpv/mpv_engine.h"
#include "platform/tags/library_folder.h"
#include "platform/tags/tag_media.h"

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int sig) {
    const char c = static_cast<char>(sig);
    [[maybe_unused]] const ssize_t n = write(signalPipe[1], &c, 1);
}

void installSignalHandlers() {
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction sa {};
    sa.sa_handler = &onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
// The test build's leak checker runs once main has returned. By then closing
// the display has unloaded the GL driver that the GL library loaded on its
// own, and what the driver's own variables still held would be reported as
// lost, with no library left to name it by. Every library loaded by the end
// of the run stays loaded until the process ends.
void keepLibrariesLoaded() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void keepLibrariesLoaded() {}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered = tarvolin::answerCommandLine(argc, argv, std::cout)) return *answered;
    // Qt's GTK platform theme starts GTK inside the application object, and
    // GTK would put an empty second "tarvolin" of its own on the
    // accessibility bus, where a screen reader finds it beside the real
    // windows. Qt's own bridge speaks for the program; GTK's is kept out for
    // that moment only, so that what the program opens keeps its own.
    const char* atBridge = std::getenv("NO_AT_BRIDGE");
    const std::optional<std::string> userAtBridge = atBridge ? std::optional<std::string>(atBridge) : std::nullopt;
    setenv("NO_AT_BRIDGE", "1", 1);
    QApplication app(argc, argv);
    if (userAtBridge) setenv("NO_AT_BRIDGE", userAtBridge->c_str(), 1);
    else unsetenv("NO_AT_BRIDGE");
    QApplication::setApplicationName("tarvolin");
    QApplication::setOrganizationName("tarvolin");
    // The installed desktop entry, by which the desktop knows the windows.
    QGuiApplication::setDesktopFileName("org.tarvolin.tarvolin");
    // The program lives on in the tray with every window hidden; it ends
    // when its own shutdown says so.
    QApplication::setQuitOnLastWindowClosed(false);
    installSignalHandlers();

    using namespace tarvolin;
    const std::string executable = QCoreApplication::applicationFilePath().toStdString();

    QtMessageLoop loop;
    QtDialogs shownDialogs;
    // A shutdown from a signal or the session's end shows no dialog.
    UnattendedDialogs dialogs(shownDialogs);
    MpvEngineFactory engines(loop);
    engines.setVideoOutput("libmpv");
    TagMediaReader media;
    DesktopHooks hooks;
    // The opener's own result is waited for: a failure is told, or another
    // way to open is tried.
    UrlOpener opener;
    hooks.openUrl = [&opener](const std::string& url, DesktopHooks::OpenFailure failed) {
        opener.open(url, std::move(failed));
        return true;
    };
    hooks.setClipboardText = [](const std::string& text) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    };
    hooks.clipboardText = [] { return QGuiApplication::clipboard()->text().toStdString(); };
    // The room the windows have: the screen less the desktop's panels. The
    // windows place themselves from its corner.
    hooks.screenSize = [] {
        ScreenSize s;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            s.widthPixels = screen->availableGeometry().width();
            s.heightPixels = screen->availableGeometry().height();
        }
        return s;
    };
    hooks.beep = [](int, int) { QApplication::beep(); };
    // Wayland compositors keep no client window above the others.
    hooks.keepsWindowsOnTop = [] { return !QGuiApplication::platformName().startsWith("wayland"); };
    LinuxDesktop desktop(hooks);
    QtTray tray;

    Services services{loop, dialogs, engines, media, desktop, tray,
                      [&media](const std::string& folder) -> std::unique_ptr<PlaylistCollection> {
                          return std::make_unique<LibraryFolder>(folder, &media);
                      },
                      [](const std::string& path) { return readPlaylistFile(path); },
                      executable};
    // One running program per data folder: a later start brings the first
    // one's window forward and ends here, having touched no file.
    const std::string appFolder = defaultAppFolder(executable);
    DataFolderClaim claim(appFolder);
    if (const auto outcome = claim.claim(); outcome != DataFolderClaim::Outcome::First) {
        if (outcome == DataFolderClaim::Outcome::Unreachable) claim.tellUnreachable();
        return outcome == DataFolderClaim::Outcome::Forwarded ? 0 : 1;
    }
    Program program(services, appFolder);
    dialogs.setProgram(&program);
    // Help works in a portable copy too.
    provideHelpPage(program.AppFolder(), QCoreApplication::applicationDirPath().toStdString());

    // The windows go before the program: their video widgets free their
    // render contexts before the players' mpv handles are destroyed.
    std::vector<std::unique_ptr<FormView>> views = createViews(program);
    shownDialogs.setParentWindow(views.front()->window());
    shownDialogs.setFileWork(&program.fileWork());

    // The normal shutdown, run once whatever asks for it: the main window's
    // QueryUnload, as closing it does (the program never cancels it), which
    // ends the loop once everything is saved. An operation under way (the
    // start-up's load included) ends first. Asked for by a signal or the
    // session's end, it waits on no dialog: one already open is closed.
    bool shutDown = false;
    auto shutdown = [&](int unloadMode) {
        if (shutDown || loop.quitRequested()) return;
        shutDown = true;
        shutDownUnattended(program, dialogs, unloadMode);
    };
    QSocketNotifier signals(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signals, &QSocketNotifier::activated, [&] {
        char c = 0;
        while (read(signalPipe[0], &c, 1) == 1) {
        }
        shutdown(3);
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, [&](QSessionManager&) { shutdown(2); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] { shutdown(2); });

    // A program that defines no shutdown of its own ends when its main
    // window is closed.
    if (!program.Form1.QueryUnload.connected())
        program.Form1.QueryUnload = [&loop](int&, int) { loop.quit(); };

    // Start-up is the main window's Load; a program without one just shows
    // the window.
    if (program.Form1.Load.connected()) program.Form1.Load.raise();
    else program.Form1.Show();

    claim.onLaterStart([&] { return bringForward(program, views); });

    int rc = 0;
    if (!loop.quitRequested()) rc = QApplication::exec();
    for (auto& v : views) v->releaseVideo();
    views.clear();
    keepLibrariesLoaded();
    return rc;
}
