#include "gui/url_opener.h"

#include <QProcess>

#include <memory>
#include <utility>

namespace tarvolin {

namespace {

// What an exit status of xdg-open means.
std::string openerStatusText(int status) {
    switch (status) {
        case 1: return "xdg-open: wrong use (1)";
        case 2: return "xdg-open: the file does not exist (2)";
        case 3: return "xdg-open: no program opens it (3)";
        case 4: return "xdg-open: the program that opens it failed (4)";
        default: return "xdg-open: ended with status " + std::to_string(status);
    }
}

}  // namespace

UrlOpener::~UrlOpener() {
    for (QProcess* p : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        // Ending it leaves a program it started running; nothing is told.
        p->disconnect();
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(1000);
        }
        delete p;
    }
}

void UrlOpener::open(const std::string& url, std::function<void(const std::string& reason)> failed) {
    auto* process = new QProcess(this);
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({QString::fromStdString(url)});
    // Its output goes where the program's own goes, never into a buffer
    // that a program it runs in the foreground could fill for hours.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    auto told = std::make_shared<bool>(false);
    auto tell = [process, failed, told](const std::string& reason) {
        if (*told) return;
        *told = true;
        process->deleteLater();
        if (!reason.empty() && failed) failed(reason);
    };
    connect(process, &QProcess::finished, this, [tell](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit) {
            tell("xdg-open: crashed");
        } else {
            tell(code == 0 ? std::string() : openerStatusText(code));
        }
    });
    connect(process, &QProcess::errorOccurred, this, [tell, process](QProcess::ProcessError error) {
        // Only a start that failed ends it here; finished follows the rest.
        if (error == QProcess::FailedToStart) tell("xdg-open: " + process->errorString().toStdString());
    });
    process->start();
}

}  // namespace tarvolin
