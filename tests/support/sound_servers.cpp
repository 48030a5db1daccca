/*
 * Starts and stops sound servers as child processes or threads, for tests that point clients at
 * them. PulseServer spawns pulseaudio with its own environment and folders, then waits for the
 * socket file before reporting it running; on failure why() holds the reason and every later call
 * does nothing. stop and resume freeze and thaw the process by signal. DeafSoundServer accepts
 * connections on a background thread and holds them unanswered until it is destroyed. ScopedEnv
 * saves a variable's value and puts it back, or removes it, when it goes.
 */
#include "support/sound_servers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace tarvolin {

namespace {

// Returns all the command's standard output, or "" when popen fails.
std::string runAndRead(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

}  // namespace

PulseServer::PulseServer() {
    const std::string run = dir_.makeDir("run");
    // The runtime folder is made accessible to the owner only.
    chmod(run.c_str(), 0700);
    socket_ = run + "native";
    // A home and runtime folder of its own, no session bus, a null sink and
    // anonymous clients on one socket; nothing of the machine's sound setup.
    std::vector<std::string> env = {"HOME=" + run, "XDG_RUNTIME_DIR=" + run, "XDG_CONFIG_HOME=" + run + "config",
                                    "PATH=/usr/bin:/bin"};
    std::vector<std::string> args = {"pulseaudio",
                                     "-n",
                                     "--daemonize=no",
                                     "--exit-idle-time=-1",
                                     "--disable-shm=yes",
                                     "--log-target=stderr",
                                     "--log-level=0",
                                     "-L",
                                     "module-null-sink sink_name=tests",
                                     "-L",
                                     "module-native-protocol-unix auth-anonymous=1 socket=" + socket_};
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // The child's standard error goes to /dev/null despite its verbose logging to stderr.
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid_, "pulseaudio", &quiet, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    // posix_spawnp returns the error number itself rather than setting errno.
    if (rc != 0) {
        pid_ = 0;
        why_ = "pulseaudio could not be started (tools/packages-test.txt): " + std::string(std::strerror(rc));
        return;
    }
    // Checks every 20 ms for up to 20 s; returns as soon as the socket file appears, and stops
    // early if the child has already exited.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        if (std::filesystem::exists(socket_)) return;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) break;
        usleep(20000);
    }
    why_ = "pulseaudio did not open its socket";
    // On timeout or early exit pid_ ends at 0, so running() is false and the destructor does
    // nothing.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = 0;
}

PulseServer::~PulseServer() {
    if (pid_ <= 0) return;
    // SIGCONT comes first so a server left frozen by stop() can act on SIGTERM; waitpid then reaps
    // it.
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

void PulseServer::stop() {
    if (pid_ > 0) kill(pid_, SIGSTOP);
}

void PulseServer::resume() {
    if (pid_ > 0) kill(pid_, SIGCONT);
}

std::string PulseServer::sinkInputs() const {
    // The address is quoted for the shell, and 2>&1 brings pactl's errors back in the string too.
    return runAndRead("PULSE_SERVER='" + address() + "' pactl list sink-inputs 2>&1");
}

DeafSoundServer::DeafSoundServer() {
    socket_ = dir_.file("native");
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket_.c_str());
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener_, 64);
    // Takes every connection and keeps it, saying nothing.
    thread_ = std::thread([this] {
        while (!quit_) {
            pollfd p{listener_, POLLIN, 0};
            // The 100 ms timeout lets the loop see quit_ at least that often, so the destructor's
            // join waits about that long at most.
            if (poll(&p, 1, 100) > 0) {
                const int fd = accept(listener_, nullptr, nullptr);
                // Accepted sockets are never read or written, so a client waits for a reply that
                // never comes.
                if (fd >= 0) held_.push_back(fd);
            }
        }
    });
}

DeafSoundServer::~DeafSoundServer() {
    quit_ = true;
    // Joining first means the thread no longer touches held_ or the listener when they are closed.
    thread_.join();
    for (int fd : held_) close(fd);
    close(listener_);
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
    // The old value is copied before setenv can change the string getenv pointed to; a null old_
    // means the variable was unset.
    if (const char* old = std::getenv(name_.c_str())) old_ = std::make_unique<std::string>(old);
    setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (old_) setenv(name_.c_str(), old_->c_str(), 1);
    else unsetenv(name_.c_str());
}

}  // namespace tarvolin
