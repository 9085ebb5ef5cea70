#pragma once
// A private X server for a test that plays the game in a real window: started on a display
// of its own (one per process, so parallel test runs never share it), stopped when the test
// ends. ready() is false when there is no Xvfb or it did not come up.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class XvfbServer {
public:
    // `base`: the first of 200 display numbers this test may take.
    explicit XvfbServer(int base) : display_(":" + std::to_string(base + static_cast<int>(getpid() % 200))) {
        if (!std::filesystem::exists("/usr/bin/Xvfb")) return;
        std::vector<std::string> args = {"/usr/bin/Xvfb", display_, "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        if (pid_ < 0) return;
        const std::filesystem::path socket = "/tmp/.X11-unix/X" + display_.substr(1);
        for (int i = 0; i < 300 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ready_ = std::filesystem::exists(socket);
    }
    ~XvfbServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool ready() const { return ready_; }
    const std::string& display() const { return display_; }  // ":N"

private:
    std::string display_;
    pid_t pid_ = -1;
    bool ready_ = false;
};
