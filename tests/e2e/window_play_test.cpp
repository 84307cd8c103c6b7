// The practice content and the story played in the real window, in a
// private X server: from the title screen's CONTINUE to the hub, each of the
// mini-games from the games menu for the tier-1 bet, each of the five
// ranges from the ranges page, and chapter 2's hospital then chapter 3's
// range test from the mission list, a shot fired in each (the weapon raised
// on the hand-weapon screens), a picture taken and home by the side menu.
// Every control is tapped by name, so a screen that did not open stops the
// script; the saved store shows the stakes taken, the shots of each
// weapon and the player's own loadout back after the range test. The script
// waits in frames (48 a second), not in milliseconds: a loaded machine runs
// the window's frames late, and the countdowns and menus count frames.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/backend/headless/canvas.hpp"
#include "support/process.hpp"
#include "support/xvfb.hpp"

namespace {

namespace fs = std::filesystem;

// The saved values of the store `Orrinvale`, by key.
std::map<std::string, int64_t> savedValues(const fs::path& file) {
    std::map<std::string, int64_t> v;
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, value FROM entries WHERE store = 'Orrinvale'", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        v[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

// Lifts locks of the story save (in either store); `keys` is a quoted list.
void lift(const fs::path& file, const std::string& keys) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, ("UPDATE entries SET value = 0 WHERE key IN (" + keys + ")").c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
// The story save's ranges open: the four range locks.
const char* const kEveryRange = "'lock_hospital', 'lock_barn', 'lock_tracks', 'lock_suicide'";

struct Item {
    const char* name;
    bool hand;    // on a hand-weapon screen: the weapon raised before the shot
    int frames;   // from the start to the shot (a trial's countdown holds the weapon)
};

// From the game's start control (or the range's) to the hub again.
std::string playOne(const Item& it, const fs::path& dir) {
    std::ostringstream s;
    s << "frames " << it.frames << "\n";
    if (it.hand) s << "down 1 hud.touchPad\nframes 30\n";
    s << "tap hud.buttons.fire\nframes 15\nscreenshot " << (dir / (std::string(it.name) + ".png")).string() << "\n";
    if (it.hand) s << "up 1\n";
    s << "tap hud.menuClip.touchOut\nframes 24\ntap hud.menuClip.touchHome\nframes 120\n";
    return s.str();
}

// The saved values before and after a script that opens each item from
// the hub (`open` gives the taps from the hub to the item's start), or an
// empty `after` when the script could not run.
struct WindowRun {
    std::map<std::string, int64_t> before, after;
};

WindowRun playInWindow(const char* name, const std::vector<Item>& items,
                       const std::function<std::string(const Item&)>& open, const std::string& locks = kEveryRange) {
    WindowRun w;
    const fs::path dir = fs::temp_directory_path() / (std::string("window_") + name + "_" + std::to_string(::getpid()));
    const fs::path data = dir / "data", store = data / "stores.sqlite", script = dir / "run.txt";
    fs::remove_all(dir);
    fs::create_directories(data);
    fs::copy_file(fs::path(__FILE__).parent_path().parent_path() / "state" / "data" / "story_save_reference.sqlite",
                  store);
    lift(store, locks);
    w.before = savedValues(store);

    std::ostringstream run;
    run << "frames 270\ntap continueGame\nframes 24\n";
    for (const Item& it : items) run << open(it) << playOne(it, dir);
    std::ofstream(script) << run.str();
    {
        const xvfb::Server x;
        EXPECT_FALSE(x.display().empty()) << "Xvfb did not start";
        if (x.display().empty()) return w;
        // The display libraries keep a few allocations to the end of the
        // process, hence the leak check off.
        const process::Outcome r = process::runWithin(
            240, x.env() + "ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME=" + dir.string() + " " ORR_BINARY_DIR
                 "/orrinvale --windowed --script " + script.string() + " --data-dir " + data.string());
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("window: "), std::string::npos) << r.out;
        if (r.code != 0) return w;
    }
    for (const Item& it : items) {
        auto png = rt::loadPng((dir / (std::string(it.name) + ".png")).string());
        EXPECT_TRUE(png && png->width() == 1136) << it.name;
    }
    w.after = savedValues(store);
    fs::remove_all(dir);
    return w;
}

// The three weapons each fired at least once.
void everyWeaponFired(const WindowRun& w) {
    for (const char* weapon : {"sniperShots", "pistolShots", "arShots"})
        EXPECT_GT(w.after.at(weapon), w.before.at(weapon)) << weapon;
}

TEST(WindowPlay, TheMiniGamesForABetFromTheHub) {
    if (!xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    const std::vector<Item> games = {{"classic", false, 240}, {"killhouse", false, 96}, {"cans", true, 216},
                                     {"timedM4", true, 216},  {"ducks", true, 60},      {"kickUps", true, 60},
                                     {"weapon", true, 60},    {"weapon2", false, 96},  {"zombie", true, 60}};
    // Chapter 4 reached: the zombie defence's cover gone.
    const WindowRun w = playInWindow(
        "games", games,
        [](const Item& g) {
            return "tap games\nframes 24\ntap " + std::string(g.name) + "Go\nframes 15\ntap deploy_" + g.name + "\n";
        },
        std::string(kEveryRange) + ", 'lock_garage'");
    ASSERT_FALSE(w.after.empty());
    // The four tier-1 stakes of 10, the ducks' 20, the wave defences' and the
    // zombie defence's 50 each; kick-ups stakes its 20 only if the one shot
    // kicked the ball.
    const int64_t spent = w.before.at("money") - w.after.at("money");
    EXPECT_TRUE(spent == 4 * 10 + 20 + 3 * 50 || spent == 4 * 10 + 2 * 20 + 3 * 50) << spent;
    everyWeaponFired(w);
}

TEST(WindowPlay, EveryRangeFromTheHub) {
    if (!xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    const std::vector<Item> ranges = {{"range1", false, 216},
                                      {"range2", false, 216},
                                      {"range3", false, 216},
                                      {"rangePistol", true, 216},
                                      {"rangeM4", true, 216}};
    const WindowRun w = playInWindow("ranges", ranges, [](const Item& r) {
        return "tap range\nframes 15\ntap " + std::string(r.name) + "\n";
    });
    ASSERT_FALSE(w.after.empty());
    EXPECT_EQ(w.after.at("money"), w.before.at("money")) << "a range costs nothing";
    everyWeaponFired(w);
}

// Chapter 2's first mission, then chapter 3's first, from the mission list
// of a player who has won up to the range test: each briefing to its card
// (the range test's notice of its lent rifle closed), the mission on the
// sniper screen, a shot, home by the side menu (the hub reopens the list
// where it was). The loan is given back on the way home: the store holds the
// player's own rifle, scope and items.
TEST(WindowPlay, TheHospitalThenTheRangeTestFromTheMissionList) {
    if (!xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    auto scroll = [](int times) {
        std::string s;
        for (int i = 0; i < times; ++i) s += "tap moveDown\nframes 34\n";
        return s;
    };
    // Past the chapter card to the mission card.
    const std::string toCard = "frames 72\ntap exit\nframes 72\ntap exit\nframes 72\n";
    const std::vector<Item> missions = {{"hospital", false, 216}, {"flash_range", false, 216}};
    const WindowRun w = playInWindow(
        "story", missions,
        [&](const Item& m) {
            const std::string row(m.name);
            if (row == "hospital")
                return "tap selectMission\nframes 24\n" + scroll(2) + "tap hospital\nframes 15\ntap hospital_deploy\n" +
                       toCard + "tap execute\n";
            return scroll(4) + "tap flash_range\nframes 15\ntap flash_range_deploy\n" + toCard +
                   "tap btn_ok\nframes 48\ntap execute\n";
        },
        "'lock_tracks', 'lock_hospital', 'lock_safehouse', 'lock_barn', 'lock_apartment', 'lock_flash_fence', "
        "'lock_flash_range'");
    ASSERT_FALSE(w.after.empty());
    EXPECT_EQ(w.after.at("sniperShots"), w.before.at("sniperShots") + 2);
    for (const char* own : {"gunSelect", "scopeSelect", "item1o", "item4o"})
        EXPECT_EQ(w.after.at(own), w.before.at(own)) << own << ": the lent loadout given back";
}

}  // namespace
