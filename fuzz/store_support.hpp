// The save-store targets' part: the game's state loaded from the data folder
// as a start does, its invariants checked, saved back (which may move a
// damaged file aside), and loaded and checked again.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "runtime/store/store.hpp"
#include "state/global_state.hpp"
#include "support/state_invariants.hpp"

namespace fuzz {

inline void expectSound(const char* when) {
    const auto faults = testsupport::stateFaults();
    if (faults.empty()) return;
    std::fprintf(stderr, "state fault %s: %s\n", when, faults.front().c_str());
    std::abort();
}

// Every file of the data folder removed, the stores closed first.
inline void emptyDataFolder(const std::string& dir) {
    rt::store::closeAll();
    rt::store::setDataDir(dir);
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(e.path(), ec);
}

inline void loadSaveLoad() {
    globalVar::resetForTests();
    globalVar::load();
    expectSound("after the load");
    globalVar::saveShared();
    expectSound("after the save");
    rt::store::setDataDir(rt::store::dataDir());  // the stores read again from the disk
    globalVar::resetForTests();
    globalVar::load();
    expectSound("after the second load");
    globalVar::resetForTests();
}

}  // namespace fuzz
