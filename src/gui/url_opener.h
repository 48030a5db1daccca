#pragma once
// The desktop's URL opener (xdg-open), run so that its real result is
// known: it tells whether a program took the page, file or folder only when
// it ends (exit status 3: no program handles it), long after it has
// started. A failure is handed to the caller's callback on this thread.
#include <functional>
#include <string>

#include <QObject>

namespace tarvolin {

class UrlOpener final : public QObject {
public:
    explicit UrlOpener(QObject* parent = nullptr) : QObject(parent) {}
    // An opener still running is ended; its callback never runs.
    ~UrlOpener() override;

    // Starts the opener (found on PATH) for url. failed runs later, on this
    // thread, with the reason, when the opener cannot be run or ends in
    // failure.
    void open(const std::string& url, std::function<void(const std::string& reason)> failed);
};

}  // namespace tarvolin
