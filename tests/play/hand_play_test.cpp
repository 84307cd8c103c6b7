// The pistol and assault-rifle screens played on the test range by the
// scripts a player's gestures make (the format of --script): the aiming
// finger on the touch pad, the second finger on the buttons. The same
// scripts play in the window (docs/play-screens.md).
#include <SDL.h>

#include <filesystem>

#include "hand_fixture.hpp"
#include "runtime/backend/sdl/input_map.hpp"
#include "runtime/backend/headless/headless_host.hpp"
#include "runtime/backend/script.hpp"
#include "test_range.hpp"

namespace handtest {
namespace {

std::string scriptPath(const char* name) {
    return (std::filesystem::path(__FILE__).parent_path() / name).string();
}

struct PlayRow {
    const char* script;
    Screen screen;
    int gametype;
    int shots;  // rounds the script fires
};
const PlayRow kPlays[] = {
    {"pistol_range.script", Screen::Pistol, 2, 4},
    {"rifle_range.script", Screen::Rifle, 3, 3},
};

struct HandPlay : HandScreens {};

TEST_F(HandPlay, ScriptsPlayTheRangeHeadless) {
    for (const PlayRow& c : kPlays) {
        SCOPED_TRACE(std::string(c.script) + " " + std::to_string(c.gametype));
        restart();
        loadTestRangeArt();
        auto range = rt::make<test_range>(main());
        openOn(range, c.screen, c.gametype);
        rt::HeadlessHost host(h->runtime());
        const std::string path = scriptPath(c.script);
        rt::script::run(rt::script::load(path), host, path);
        EXPECT_EQ(range->bulletPlaces, c.shots);
        // The first figure is down; the others stand.
        EXPECT_NE(range->targets[0]->currentFrame(), 1);
        EXPECT_EQ(range->targets[2]->currentFrame(), 1);
        EXPECT_GE(globalVar::mhits, 1);
        // Reloaded by hand and lowered at the end.
        EXPECT_EQ(screen->mag, screen->magCap - (c.screen == Screen::Pistol ? 1 : 0));
        EXPECT_FALSE(screen->touchActive);
        EXPECT_FALSE(h->logged("ERROR"));
    }
}

// In the window the mouse is the aiming finger and a held Space puts a
// second finger on the topmost visible control named "fire": both screens
// play that way.
TEST_F(HandPlay, MouseAimsAndSpaceFires) {
    struct Row {
        Screen screen;
        int gametype;
    };
    for (const Row& c : {Row{Screen::Pistol, 2}, Row{Screen::Pistol, 4}, Row{Screen::Rifle, 3}}) {
        SCOPED_TRACE(c.gametype);
        restart();
        ready(c.screen, c.gametype);
        rt::InputMapper map;
        map.setSecondFingerNode("fire");
        rt::InputRouter& router = h->runtime().input();
        auto mouse = [&](Uint32 type, int x, int y) {
            SDL_Event e{};
            e.type = type;
            if (type == SDL_MOUSEMOTION) {
                e.motion.x = x;
                e.motion.y = y;
            } else {
                e.button.x = x;
                e.button.y = y;
                e.button.button = SDL_BUTTON_LEFT;
            }
            EXPECT_TRUE(map.handle(e, router));
        };
        auto space = [&](Uint32 type) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = SDLK_SPACE;
            EXPECT_TRUE(map.handle(e, router));
        };
        EXPECT_TRUE(rt::topmostVisibleNamed("fire").is(screen->hud->at("buttons.fire")));
        mouse(SDL_MOUSEBUTTONDOWN, 568, 420);
        EXPECT_TRUE(screen->touchActive);
        mouse(SDL_MOUSEMOTION, 520, 400);
        framesUntil([&] { return screen->action == "aiming"; }, 100);
        space(SDL_KEYDOWN);
        space(SDL_KEYUP);
        EXPECT_EQ(scene->points.size(), 1u);
        EXPECT_TRUE(screen->touchActive);
        mouse(SDL_MOUSEBUTTONUP, 520, 400);
        EXPECT_FALSE(screen->touchActive);
    }
}

}  // namespace
}  // namespace handtest
