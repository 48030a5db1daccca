#pragma once
// One running program per data folder. The first program on a folder holds
// a lock on the file tarvolin.lock in it for its whole run (flock: the
// system lets go of it when the process ends, however it ends, so a lock
// left behind never blocks) and listens on a local socket named after that
// file. A later start on the same folder finds the lock held, asks the
// first over the socket to bring its window forward, and ends without
// touching a file; when the first cannot be reached, it says so in a box.
#include <functional>
#include <string>

#include <QObject>

class QLocalServer;

namespace tarvolin {

class DataFolderClaim final : public QObject {
public:
    // folder: the program's data folder (AppFolder).
    explicit DataFolderClaim(const std::string& folder);
    ~DataFolderClaim() override;
    DataFolderClaim(const DataFolderClaim&) = delete;
    DataFolderClaim& operator=(const DataFolderClaim&) = delete;

    // What a start on the folder comes to.
    enum class Outcome {
        First,        // the lock is this program's (or no lock can be had there): it runs
        Forwarded,    // the first program has brought its window forward
        Unreachable,  // the lock is held, but nobody answers for it
    };
    // Takes the lock, or asks its holder to come forward. A holder that is
    // ending is waited for, up to waitMs, and then this start is the first.
    Outcome claim(int waitMs = 10000);
    // The box a start that could not reach the first program shows.
    void tellUnreachable() const;

    // While this program is the first: how a later start brings its window
    // forward (false when it is ending and shows nothing). Requests that
    // came before it is set are served when it is.
    void onLaterStart(std::function<bool()> bringForward);

    // The lock file's name in the folder.
    static const char* lockName() { return "tarvolin.lock"; }
    // The local socket of the program holding the lock file open as fd.
    static std::string socketPathFor(int fd);

private:
    bool takeLock();
    bool listen();
    // Asks the holder of the lock; "ok", "ending", or "" for no answer.
    std::string askHolder(int waitMs) const;
    void serve();

    std::string folder_;
    int fd_ = -1;
    bool held_ = false;
    QLocalServer* server_ = nullptr;
    std::function<bool()> bringForward_;
    int waiting_ = 0;
};

}  // namespace tarvolin
