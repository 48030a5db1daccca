#include "gui/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>

namespace tarvolin {

namespace {

// A later start's request, and the first program's answers.
const char* const kForward = "forward";
const char* const kComing = "ok";
const char* const kEnding = "ending";

}  // namespace

DataFolderClaim::DataFolderClaim(const std::string& folder)
    : folder_(folder.empty() || folder.back() == '/' ? folder : folder + "/") {}

DataFolderClaim::~DataFolderClaim() {
    // The lock goes with the handle, and the socket with the server.
    if (fd_ >= 0) ::close(fd_);
}

std::string DataFolderClaim::socketPathFor(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {};
    // The session's own runtime folder, which only its user can enter; the
    // temporary folder without one. The name comes from the lock file, so
    // every path that reaches the folder finds the same program.
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir()) folder = QDir::tempPath();
    return folder.toStdString() + "/tarvolin-" + std::to_string(::getuid()) + "-" + std::to_string(st.st_dev) + "-" +
           std::to_string(st.st_ino);
}

bool DataFolderClaim::takeLock() {
    const std::string path = folder_ + lockName();
    // Made by the first start; only opened by the later ones. A folder the
    // program may not write in is locked through a handle for reading.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st {};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) return false;
    int r;
    do {
        r = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    held_ = r == 0;
    return held_;
}

DataFolderClaim::Outcome DataFolderClaim::claim(int waitMs) {
    if (takeLock()) {
        listen();
        return Outcome::First;
    }
    // No lock can be had on this folder (it cannot be read, or its file
    // system has no locks): the program runs as it would without one.
    if (fd_ < 0 || errno != EWOULDBLOCK) return Outcome::First;
    const std::string answer = askHolder(waitMs);
    if (answer == kComing) return Outcome::Forwarded;
    if (answer == kEnding) {
        // The first is saving on its way out: this start takes its place.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (std::chrono::steady_clock::now() < until) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                listen();
                return Outcome::First;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    return Outcome::Unreachable;
}

std::string DataFolderClaim::askHolder(int waitMs) const {
    const QString name = QString::fromStdString(socketPathFor(fd_));
    QDeadlineTimer deadline(waitMs);
    // The first program may still be on its way to listening.
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(name);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) break;
        if (deadline.hasExpired()) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A desktop that keeps windows from taking the focus lets the first one
    // do so with the token the desktop gave this start.
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    socket.write(QByteArray(kForward) + (token.isEmpty() ? QByteArray() : " " + token) + "\n");
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return {};
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return {};
    }
    return socket.readLine().trimmed().toStdString();
}

void DataFolderClaim::tellUnreachable() const {
    const QString folder = QString::fromStdString(folder_);
    QMessageBox::warning(nullptr, QStringLiteral("tarvolin"),
                         QStringLiteral("Το tarvolin τρέχει ήδη με τον φάκελο δεδομένων \"%1\" αλλά δεν απαντά. "
                                        "Το δεύτερο άνοιγμα τερματίζεται.\n"
                                        "tarvolin is already running with the data folder \"%1\" but does not "
                                        "answer. This second start ends.")
                             .arg(folder));
}

bool DataFolderClaim::listen() {
    const QString name = QString::fromStdString(socketPathFor(fd_));
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a first program that was killed is this lock's.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) return false;
    connect(server_, &QLocalServer::newConnection, this, [this] { serve(); });
    return true;
}

void DataFolderClaim::serve() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) return;
            const QList<QByteArray> words = socket->readLine().trimmed().split(' ');
            if (words.value(0) != kForward) {
                socket->disconnectFromServer();
                return;
            }
            bool coming = true;
            if (bringForward_) {
                if (words.size() > 1 && QGuiApplication::platformName().startsWith("wayland"))
                    qputenv("XDG_ACTIVATION_TOKEN", words[1]);
                coming = bringForward_();
            } else {
                // Still starting: the window comes forward once it is up.
                ++waiting_;
            }
            socket->write(QByteArray(coming ? kComing : kEnding) + "\n");
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}

void DataFolderClaim::onLaterStart(std::function<bool()> bringForward) {
    bringForward_ = std::move(bringForward);
    if (waiting_ > 0 && bringForward_) {
        waiting_ = 0;
        bringForward_();
    }
}

}  // namespace tarvolin
