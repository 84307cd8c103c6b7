// Runs a program for the command-line and window tests.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace process {

struct Outcome {
    int code = -1;    // the exit code (-1: no normal exit)
    std::string out;  // standard output and error together
};

inline Outcome run(const std::string& command) {
    Outcome r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// As run, but a program that hangs is stopped after `seconds` (exit code
// 124 from timeout(1)), so a hang fails its test with the output so far.
inline Outcome runWithin(int seconds, const std::string& command) {
    return run("timeout -k 10 " + std::to_string(seconds) + " " + command);
}

}  // namespace process
