// The end-screen tests' fixture: the application started headless to its
// title screen, which is then taken down, and a small play screen of its own
// that hosts a fixture scene, a HUD with the real end screen `ender`, the
// kill photo and the end screen wired as a play screen wires them.
#pragma once

#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "play/end_screen.hpp"
#include "play/kill_photo.hpp"
#include "runtime/device/device.hpp"
#include "runtime/display/capture.hpp"
#include "runtime/sound/sound.hpp"
#include "runtime/store/store.hpp"
#include "runtime/testing/harness.hpp"
#include "shell/analytics.hpp"
#include "shell/mission_scene.hpp"
#include "shell/play_screen.hpp"
#include "shell/screen_manager.hpp"
#include "shell/startup.hpp"
#include "shell/supplies_overlay.hpp"
#include "state/global_state.hpp"

namespace endtest {

// A story scene that does nothing; its end-screen members are set by the test.
class FixtureScene : public MissionScene {
public:
    explicit FixtureScene(the_game* main) : MissionScene(main) {
        setClassName("bg_fixture");
        money = 150;
        bonusArray = 3;
        totalHeadshots = 1;
        hintNum = 3;
    }
    void bulletPlace() override {}
    void endCode() override {}
    void remover() override {}
};

// A play screen reduced to what the end screen and the kill photo need.
class FixtureScreen : public PlayScreen {
public:
    FixtureScreen(the_game* main, rt::Ptr<MissionScene> scene, EndScreenSettings settings, KillPhoto::Delays delays)
        : PlayScreen(main), scene(std::move(scene)) {
        setClassName("fixture_screen");
        setName("fixture_screen");
        gamePlay = true;
        action = "aiming";
        addChild(this->scene);
        hud = rt::make<rt::Clip>();
        hud->setName("hud");
        auto ender = rt::Clip::make("endScreenClip");
        ender->setName("ender");
        hud->addChild(ender);
        auto count = rt::Clip::make("fx_count");
        count->setName("count");
        hud->addChild(count);
        addChild(hud);
        photo = std::make_unique<KillPhoto>(*this, delays);
        photo->addBadge();
        EndScreen::Hooks hooks;
        hooks.halt = [this] { ++halts; };
        hooks.dropKeypress = [this] { removeKeypress(); };
        hooks.goToMenu = [this] { ++menus; };
        hooks.restartMission = [this] {
            ++retries;
            // What the stores held when the rebuild would start.
            if (auto v = rt::store::Store::open("Orrinvale")->getAs<int64_t>("money")) savedMoneyAtRetry = static_cast<int>(*v);
        };
        hooks.continueMission = [this] { ++continues; };
        end = std::make_unique<EndScreen>(*this, this->scene, *photo, std::move(settings), std::move(hooks));
        addEventListener(rt::Ev::EnterFrame, "fixture.update", [this](rt::Event&) {
            if (this->scene->win && gamePlay) end->showWin();
            if (this->scene->fail && gamePlay) end->showFail();
            end->update();
        });
    }
    ~FixtureScreen() override { removeKeypress(); }

    void hudButtons() override {
        ++armings;
        end->arm();
    }
    bool launchRifle() override {
        ++rifles;
        return true;
    }
    void remover() override {
        photo->remover();
        end->remover();
        removeKeypress();
        removeEventListener(rt::Ev::EnterFrame, "fixture.update");
    }
    void addKeypress() override {
        rt::stage()->addEventListener(rt::Ev::KeyDown, this, "fixture.back", [this](rt::Event& e) {
            if (e.keyCode != rt::key::Back) return;
            e.consume();
            if (end->shown()) end->backKey();
        });
    }
    void removeKeypress() {
        if (auto st = rt::stage()) st->removeEventListener(rt::Ev::KeyDown, this, "fixture.back");
    }
    void rewardBonus() override { end->rewardBonus(); }
    void headshot() override { photo->headshot(slowed); }

    rt::Ptr<MissionScene> scene;
    std::unique_ptr<KillPhoto> photo;
    std::unique_ptr<EndScreen> end;
    bool slowed = false;
    int halts = 0, menus = 0, retries = 0, continues = 0, armings = 0, rifles = 0;
    std::optional<int> savedMoneyAtRetry;
};

inline void loadFixtureArt() {
    static bool done = false;
    if (done) return;
    done = true;
    rt::art::loadString(R"({"symbols": {"fx_count": {"frames": 100, "actions": {"1": "stop", "100": "stop"}}}})",
                        "end_screen_fixture.json");
}

class EndScreenTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadFixtureArt();
        rt::device::scriptVideo(rt::device::VideoOutcome::Skipped);
        startToTitle();
        main()->remove_splash();
        h->frames(1);
    }
    void TearDown() override {
        rt::setStageCapturer(nullptr);
        screen.reset();
        GameFixture::TearDown();
    }

    // A fresh screen on a fresh scene (the previous one taken down).
    rt::Ptr<FixtureScreen> open(EndScreenSettings settings = EndScreenSettings::sniper(),
                                KillPhoto::Delays delays = KillPhoto::Delays::sniper()) {
        close();
        scene = rt::make<FixtureScene>(main());
        screen = rt::make<FixtureScreen>(main(), scene, std::move(settings), delays);
        if (main()->trophyDing)
            main()->insertBelow(screen, main()->trophyDing);
        else
            main()->addChild(screen);
        screen->addKeypress();
        return screen;
    }
    void close() {
        if (!screen) return;
        screen->remover();
        screen->removeFromParent();
        screen.reset();
    }
    // The scene wins (or fails) and the end screen opens in the next frame.
    void win() {
        scene->win = true;
        h->frames(1);
    }
    void fail() {
        scene->fail = true;
        h->frames(1);
    }
    // Frames until the entry animation has passed its frame 50.
    void throughCredit() { h->frames(52); }

    rt::Ptr<rt::Clip> ender() const { return screen->end->ender(); }
    rt::Ptr<rt::Clip> clip(const std::string& path) const { return ender()->find<rt::Clip>(path); }
    std::string text(const std::string& path) const {
        auto t = ender()->find<rt::TextField>(path);
        return t ? t->text() : std::string("<missing " + path + ">");
    }
    std::string creditShown() const { return ammo()->at<rt::TextField>("moneyAnim.anim.money")->text(); }
    void touch(const std::string& path) {
        auto n = ender()->at(path);
        const rt::Point p = h->pointOn(n);
        h->touchBegin(0, p.x, p.y);
        h->touchEnd(0, p.x, p.y);
    }
    std::optional<int> savedInt(const std::string& key) const {
        auto v = saved<int64_t>(key);
        return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
    }
    rt::Ptr<FixtureScene> scene;
    rt::Ptr<FixtureScreen> screen;
};

}  // namespace endtest
