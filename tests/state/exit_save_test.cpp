// The save at a normal exit: the state written when it changed since the
// last save (or the read), nothing written when it did not or when the run
// holds no save at all.
#include <filesystem>

#include "state/state_fixture.hpp"

using namespace state_test;

namespace {

TEST_F(StateTest, ANormalExitSavesWhatChangedSinceTheLastSaveAndNothingElse) {
    // A run without a save writes none: a first save would offer CONTINUE.
    globalVar::load();
    globalVar::local = "it";
    EXPECT_FALSE(globalVar::saveIfChanged());
    EXPECT_TRUE(std::filesystem::is_empty(h.dataDir()));

    globalVar::saveShared();
    restart();
    struct Change {
        const char* what;
        std::function<void()> make;
        std::function<bool()> kept;  // after a restart
    };
    const Change changes[] = {
        {"nothing", [] {}, [] { return true; }},
        {"the sound switched off on the title", [] { globalVar::soundsOn = false; }, [] { return !globalVar::soundsOn; }},
        {"the language changed", [] { globalVar::local = "gr"; }, [] { return globalVar::local == "gr"; }},
        {"a trophy awarded (a store-2 field)",
         [] { globalVar::trophyArray[3] = 1; },
         [] { return globalVar::trophyArray[3] == 1; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const bool changes = std::string(c.what) != "nothing";
        c.make();
        h.clearLog();
        EXPECT_EQ(globalVar::saveIfChanged(), changes);
        EXPECT_EQ(h.logged("GLOBAL VAR - > the state changed since the last save; it is saved at the exit"), changes);
        EXPECT_FALSE(globalVar::saveIfChanged()) << "saved twice";
        restart();
        EXPECT_TRUE(c.kept());
        // What a load corrects (nothing, for a save this run wrote) is no change.
        EXPECT_FALSE(globalVar::saveIfChanged());
    }
}

}  // namespace
