// The practice content and the story played in the real window, in a
// private X server: from the title screen's CONTINUE to the hub, each of the
// four mini-games from the games menu for the tier-1 bet and each of the five
// ranges from the ranges page; then chapter 2's hospital and chapter 3's
// range test one after the other from the mission list, through their
// briefings (the range test's notice of its lent rifle). A shot is fired in
// each (the weapon raised on the hand-weapon screens), a picture taken and
// home by the side menu. Every control is tapped by name, so a screen that
// did not open stops the script; the saved store shows the four stakes taken,
// the shots of each weapon and the player's own loadout back.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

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

// Lifts locks of the story save (in either store), e.g. the four range locks.
void lift(const fs::path& file, const std::string& keys) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, ("UPDATE entries SET value = 0 WHERE key IN (" + keys + ")").c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
const char* const kEveryRange = "'lock_hospital', 'lock_barn', 'lock_tracks', 'lock_suicide'";

// The story save copied into the run's data folder; its file.
fs::path storySave(const fs::path& data) {
    fs::create_directories(data);
    const fs::path store = data / "stores.sqlite";
    fs::copy_file(fs::path(__FILE__).parent_path().parent_path() / "state" / "data" / "story_save_reference.sqlite",
                  store);
    return store;
}

// The program in the window with the script; false (the output reported) when it did not run through.
bool playInWindow(const fs::path& dir, const fs::path& data, const std::string& script) {
    const fs::path file = dir / "run.txt";
    std::ofstream(file) << script;
    const xvfb::Server x;
    EXPECT_FALSE(x.display().empty()) << "Xvfb did not start";
    if (x.display().empty()) return false;
    // The display libraries keep a few allocations to the end of the
    // process, hence the leak check off.
    const process::Outcome r = process::runWithin(
        240, x.env() + "ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME=" + dir.string() + " " ORR_BINARY_DIR
             "/orrinvale --windowed --script " + file.string() + " --data-dir " + data.string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("window: "), std::string::npos) << r.out;
    return r.code == 0;
}

void expectPictured(const fs::path& dir, const char* name) {
    auto png = rt::loadPng((dir / (std::string(name) + ".png")).string());
    EXPECT_TRUE(png && png->width() == 1136) << name;
}

struct Item {
    const char* name;
    bool hand;    // on a hand-weapon screen: the weapon raised before the shot
    int waitMs;   // from the start to the shot (a trial's countdown holds the weapon)
};

// From the game's start control (or the range's) to the hub again.
std::string playOne(const Item& it, const fs::path& dir) {
    std::ostringstream s;
    s << "wait " << it.waitMs << "\n";
    if (it.hand) s << "down 1 hud.touchPad\nwait 600\n";
    s << "tap hud.buttons.fire\nwait 300\nscreenshot " << (dir / (std::string(it.name) + ".png")).string() << "\n";
    if (it.hand) s << "up 1\n";
    // Home: the leave countdown runs 100 frames (2.1 s at full pace; a
    // loaded machine drops frames, so it takes longer), then the hub.
    s << "tap hud.menuClip.touchOut\nwait 500\ntap hud.menuClip.touchHome\nwait 4500\n";
    return s.str();
}

TEST(WindowPlay, EveryRangeAndTheFourMiniGamesPlayFromTheHub) {
    if (!xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    const fs::path dir = fs::temp_directory_path() / ("window_play_" + std::to_string(::getpid()));
    const fs::path data = dir / "data";
    fs::remove_all(dir);
    const fs::path store = storySave(data);
    lift(store, kEveryRange);
    const auto before = savedValues(store);

    const Item games[] = {{"classic", false, 5000}, {"killhouse", false, 2000}, {"cans", true, 5000},
                          {"timedM4", true, 5000}};
    const Item ranges[] = {{"range1", false, 4500}, {"range2", false, 4500}, {"range3", false, 4500},
                           {"rangePistol", true, 4500}, {"rangeM4", true, 4500}};
    std::ostringstream run;
    run << "wait 5600\ntap continueGame\nwait 500\n";
    for (const Item& g : games)
        run << "tap games\nwait 500\ntap " << g.name << "Go\nwait 300\ntap deploy_" << g.name << "\n" << playOne(g, dir);
    for (const Item& r : ranges) run << "tap range\nwait 300\ntap " << r.name << "\n" << playOne(r, dir);
    ASSERT_TRUE(playInWindow(dir, data, run.str()));
    for (const Item& g : games) expectPictured(dir, g.name);
    for (const Item& r : ranges) expectPictured(dir, r.name);
    const auto after = savedValues(store);
    EXPECT_EQ(after.at("money"), before.at("money") - 4 * 10) << "the four tier-1 stakes";
    EXPECT_GT(after.at("sniperShots"), before.at("sniperShots"));
    EXPECT_GT(after.at("pistolShots"), before.at("pistolShots"));
    EXPECT_GT(after.at("arShots"), before.at("arShots"));
    fs::remove_all(dir);
}

// Chapter 2's first mission and chapter 3's first, in story order, from the
// mission list of a player who has won up to the range test: each briefing
// read to its card (the range test's with its notice of the lent rifle), the
// mission on the sniper screen, a shot, home by the side menu (the hub
// reopens the list where it was). The loan is given back on the way home:
// the store holds the player's own rifle, scope and items.
TEST(WindowPlay, TheHospitalThenTheRangeTestPlayFromTheMissionList) {
    if (!xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    const fs::path dir = fs::temp_directory_path() / ("window_story_" + std::to_string(::getpid()));
    const fs::path data = dir / "data";
    fs::remove_all(dir);
    const fs::path store = storySave(data);
    lift(store, "'lock_tracks', 'lock_hospital', 'lock_safehouse', 'lock_barn', 'lock_apartment', 'lock_flash_fence', "
                "'lock_flash_range'");
    const auto before = savedValues(store);
    auto scroll = [](int times) {
        std::string s;
        for (int i = 0; i < times; ++i) s += "tap moveDown\nwait 700\n";
        return s;
    };
    // To the mission card: past the chapter card, then to the summary.
    const std::string toCard = "wait 1500\ntap exit\nwait 1500\ntap exit\nwait 1500\n";
    std::ostringstream run;
    run << "wait 5600\ntap continueGame\nwait 500\ntap selectMission\nwait 500\n" << scroll(2);
    run << "tap hospital\nwait 300\ntap hospital_deploy\n" << toCard << "tap execute\n"
        << playOne({"hospital", false, 4500}, dir);
    run << scroll(4) << "tap flash_range\nwait 300\ntap flash_range_deploy\n" << toCard
        << "screenshot " << (dir / "notice.png").string() << "\ntap btn_ok\nwait 1000\ntap execute\n"
        << playOne({"flash_range", false, 4500}, dir);
    ASSERT_TRUE(playInWindow(dir, data, run.str()));
    for (const char* name : {"hospital", "notice", "flash_range"}) expectPictured(dir, name);
    const auto after = savedValues(store);
    EXPECT_EQ(after.at("sniperShots"), before.at("sniperShots") + 2);
    EXPECT_EQ(after.at("gunSelect"), before.at("gunSelect")) << "the lent rifle given back";
    EXPECT_EQ(after.at("scopeSelect"), before.at("scopeSelect"));
    EXPECT_EQ(after.at("item1o"), before.at("item1o"));
    EXPECT_EQ(after.at("item4o"), before.at("item4o"));
    fs::remove_all(dir);
}

}  // namespace
