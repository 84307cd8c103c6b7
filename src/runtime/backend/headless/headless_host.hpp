// Headless runs: time is virtual and moves only as the command line (or a
// script) says; drawing goes to the software canvas.
#pragma once

#include "runtime/backend/script.hpp"

namespace rt {

class Runtime;

class HeadlessHost : public script::Host {
public:
    explicit HeadlessHost(Runtime& runtime) : rt_(runtime) {}
    void advance(double ms) override;
    void frames(int n) override;
    void screenshot(const std::string& path) override;

private:
    Runtime& rt_;
};

}  // namespace rt
