// A page, file or folder goes to the desktop's opener, xdg-open, whose
// result is known only when it ends. When it fails (no program for the
// address: status 3) or is missing, the desktop's default application is
// asked through GIO; only when that fails too is the failure told, once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "gui/url_opener.h"
#include "platform/desktop/linux_desktop.h"
#include "support/temp_dir.h"
#include "gui_app.h"

namespace tarvolin {
namespace {

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Row {
    const char* opener;  // xdg-open's exit status, or "" when there is none
    const char* url;
    bool told;           // the failure is told
    const char* by;      // who opened it: "xdg-open", "gio" or ""
};

TEST(UrlOpener, AFailedOpenerFallsBackToTheDesktopsApplicationAndIsToldOnlyWhenThatFailsToo) {
    testing::guiApp();
    TempDir dir;
    // The desktop has a program for https addresses, none for mail.
    const std::string opened = dir.file("opened");
    dir.makeDir("data/applications");
    writeFile(dir.file("data/applications/web.desktop"),
              "[Desktop Entry]\nType=Application\nName=web\nMimeType=x-scheme-handler/https;\n"
              "Exec=/bin/sh -c \"printf 'gio %%s' \\\\\"\\\\$0\\\\\" > '" + opened + "'\" %u\n");
    dir.makeDir("config");
    writeFile(dir.file("config/mimeapps.list"), "[Default Applications]\nx-scheme-handler/https=web.desktop\n");
    dir.makeDir("none");
    ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", dir.file("none").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", dir.file("none").c_str(), 1);
    const std::string bin = dir.makeDir("bin");
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";

    const std::vector<Row> rows = {
        {"0", "https://example.org/a", false, "xdg-open"},
        {"3", "https://example.org/b", false, "gio"},
        {"3", "mailto:someone@example.org", true, ""},
        {"4", "mailto:someone@example.org", true, ""},
        {"", "https://example.org/c", false, "gio"},
        {"", "mailto:someone@example.org", true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("xdg-open ") + (*row.opener ? row.opener : "missing") + ", " + row.url);
        ::unlink(opened.c_str());
        ::unlink((bin + "xdg-open").c_str());
        if (*row.opener) {
            // It opens the address only when it ends well.
            const std::string record = std::string(row.opener) == "0" ? "printf 'xdg-open %s' \"$1\" > '" + opened + "'\n" : "";
            writeFile(bin + "xdg-open", "#!/bin/sh\n" + record + "exit " + row.opener + "\n");
            ::chmod((bin + "xdg-open").c_str(), 0755);
        }
        // Without one of its own, no xdg-open is found at all.
        ::setenv("PATH", (*row.opener ? bin + ":" + path : bin).c_str(), 1);

        UrlOpener opener;
        DesktopHooks hooks;
        hooks.openUrl = [&opener](const std::string& url, DesktopHooks::OpenFailure failed) {
            opener.open(url, std::move(failed));
            return true;
        };
        LinuxDesktop desktop(hooks);
        std::vector<std::string> told;
        desktop.openFailed = [&](const std::string& target, const std::string& reason) {
            told.push_back(target + " (" + reason + ")");
        };
        EXPECT_TRUE(desktop.openUrl(row.url));
        // Until the opener has ended and what it started has written.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000 &&
               (!opener.findChildren<QProcess*>().isEmpty() || (*row.by && readFile(opened).rfind(row.by, 0) != 0))) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        ::setenv("PATH", path.c_str(), 1);

        EXPECT_EQ(told.size(), row.told ? 1u : 0u) << (told.empty() ? "" : told.front());
        if (row.told && !told.empty()) {
            EXPECT_EQ(told.front().rfind(row.url, 0), 0u) << told.front();
        }
        EXPECT_EQ(readFile(opened), *row.by ? std::string(row.by) + " " + row.url : std::string());
    }
}

}  // namespace
}  // namespace tarvolin
