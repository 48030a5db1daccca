#pragma once
// Sound servers for tests of what the program does when the desktop's sound
// server misbehaves: a real PulseAudio server of the test's own (a null
// sink, no sound device needed), which the test can stop and resume as a
// suspend or a Bluetooth switch does, and a server that takes connections
// and never answers. Clients reach either through PULSE_SERVER=address().
#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace tarvolin {

class PulseServer {
public:
    // Starts `pulseaudio` (tools/packages-test.txt); running() tells whether
    // it came up, why() why not.
    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool running() const { return pid_ > 0; }
    const std::string& why() const { return why_; }
    std::string address() const { return "unix:" + socket_; }
    void stop();    // SIGSTOP
    void resume();  // SIGCONT
    // `pactl list sink-inputs` of the server: the streams playing.
    std::string sinkInputs() const;

private:
    TempDir dir_;
    std::string socket_;
    pid_t pid_ = 0;
    std::string why_;
};

class DeafSoundServer {
public:
    DeafSoundServer();
    ~DeafSoundServer();
    DeafSoundServer(const DeafSoundServer&) = delete;
    DeafSoundServer& operator=(const DeafSoundServer&) = delete;

    std::string address() const { return "unix:" + socket_; }

private:
    TempDir dir_;
    std::string socket_;
    int listener_ = -1;
    std::atomic<bool> quit_{false};
    std::vector<int> held_;
    std::thread thread_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::unique_ptr<std::string> old_;
};

}  // namespace tarvolin
