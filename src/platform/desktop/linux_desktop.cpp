/*
 * Implements the Desktop services for a Linux session by handing work to GIO, the autostart and
 * trash helpers, session calls and the front end's hooks, with built-in fallbacks. openUrl applies
 * the isOpenable whitelist first, then tries the URL hook and falls back to GIO's default
 * application. revealFile falls back to openUrl on the file's folder. Most failing calls leave
 * their reason in lastError_.
 */
#include "platform/desktop/linux_desktop.h"

#include <gio/gio.h>

#include "platform/desktop/autostart.h"
#include "platform/desktop/session_calls.h"
#include "platform/desktop/trash.h"
#include "platform/mpv/mpv_beep.h"
#include "platform/open_rules.h"

namespace tarvolin {

namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool launchDefault(const std::string& uri, std::string* error) {
    GError* gerror = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &gerror)) return true;
    if (error) *error = (gerror && gerror->message) ? gerror->message : "No application opens it";
    if (gerror) g_error_free(gerror);
    return false;
}

// Examples: "/music/a.mp3" gives "/music", "/a.mp3" gives "/", and "a.mp3" gives "" so that
// revealFile does not try to open a folder.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

bool LinuxDesktop::openUrl(const std::string& urlOrPath) {
    lastError_.clear();
    if (!isOpenable(urlOrPath)) {
        lastError_ = "Refused: " + urlOrPath;
        return false;
    }
    // A local path becomes a file:// URI; a file:// URL is passed on as it is.
    std::string url = urlOrPath;
    if (startsWith(urlOrPath, "/")) url = fileUri(urlOrPath);
    if (url.empty()) {
        lastError_ = "Not a local path: " + urlOrPath;
        return false;
    }
    // The toolkit's opener needs a helper (xdg-open) that a bare system may
    // lack or that finds no program for the URL; the desktop's default
    // application for it is asked then, at once or once the helper has
    // ended in failure. Only when that fails too is the failure told.
    if (hooks_.openUrl) {
        // The callback may run after this desktop is gone, so it holds a weak reference and
        // returns early once alive_ has been released, before touching this.
        std::weak_ptr<char> alive = alive_;
        auto failed = [this, alive, url, target = urlOrPath](const std::string& reason) {
            if (alive.expired()) return;
            std::string fallback;
            // If GIO's default application opens the URL, the hook's failure is not reported at
            // all.
            if (launchDefault(url, &fallback)) return;
            lastError_ = reason + "; " + fallback;
            openFailed.raise(target, lastError_);
        };
        // A hook that cannot even start falls through to launchDefault at once, which sets
        // lastError_ itself.
        if (hooks_.openUrl(url, failed)) return true;
    }
    return launchDefault(url, &lastError_);
}

bool LinuxDesktop::revealFile(const std::string& path) {
    std::string reason;
    // The file manager's reason is kept only for a path with no slash; otherwise openUrl writes
    // its own error.
    if (showItemInFileManager(path, &reason)) return true;
    const std::string folder = folderOf(path);
    if (folder.empty()) {
        lastError_ = reason;
        return false;
    }
    return openUrl(folder);
}

bool LinuxDesktop::moveToTrash(const std::string& path, std::string* error) {
    return trashFile(path, error);
}

bool LinuxDesktop::autostartExists() { return autostartEntryExists(); }

bool LinuxDesktop::setAutostart(bool on, const std::string& executable, int* err, std::string* errText,
                                AutostartFailure* failedAt) {
    AutostartError error;
    const bool ok = on ? writeAutostartEntry(executable, &error) : removeAutostartEntry(&error);
    if (err) *err = error.err;
    if (errText) *errText = error.text;
    if (failedAt) *failedAt = error.step;
    // On success lastError_ keeps whatever an earlier call left in it.
    if (!ok) lastError_ = error.text;
    return ok;
}

void LinuxDesktop::setClipboardText(const std::string& text) {
    if (hooks_.setClipboardText) {
        hooks_.setClipboardText(text);
    } else {
        clipboard_ = text;
    }
}

std::string LinuxDesktop::clipboardText() {
    return hooks_.clipboardText ? hooks_.clipboardText() : clipboard_;
}

void LinuxDesktop::beep(int freq, int ms) {
    // The hook sounds only when libmpv could not play the tone.
    if (tarvolin::beep(freq, ms)) return;
    if (hooks_.beep) hooks_.beep(freq, ms);
}

ScreenSize LinuxDesktop::screenSize() { return hooks_.screenSize ? hooks_.screenSize() : ScreenSize{}; }

// An empty hook counts as yes.
bool LinuxDesktop::keepsWindowsOnTop() { return !hooks_.keepsWindowsOnTop || hooks_.keepsWindowsOnTop(); }

bool LinuxDesktop::powerOff() {
    std::string reason;
    if (requestPowerOff(&reason)) return true;
    lastError_ = reason;
    return false;
}

}  // namespace tarvolin
