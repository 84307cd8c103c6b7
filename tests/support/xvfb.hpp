// A private virtual X server for one test. `Xvfb -displayfd` picks a free
// display number itself and writes it back, so tests running side by side
// never race for one (as `xvfb-run -a` does, whose clean-up also fails under
// load), and the server lives exactly as long as this object.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace xvfb {

inline bool installed() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

class Server {
public:
    // screen: "WIDTHxHEIGHTxDEPTH". Waits up to waitMs for the server to be
    // ready; display() is empty when it did not start.
    explicit Server(const std::string& screen = "1280x1024x24", int waitMs = 60000) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            pid_ = -1;
            close(fds[0]);
            return;
        }
        // The server writes its display number and a newline once it listens.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, waitMs) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~Server() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    const std::string& display() const { return display_; }
    // "env DISPLAY=:N " to put before a command line.
    std::string env() const { return "env DISPLAY=" + display_ + " "; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace xvfb
