// The skybar: the door kicked in at the first touch of the aim pad, the five
// routines with their fire frames and their ends, the hit points and the
// danger meter on 15 and 40 hits, the sniper screen's restarts and the fifth
// man's one-time extension, wounds by pistol variant, the blood, trophy 16
// for a first hit on the fifth man, the first-win rule and the tear-down.
#include "missions/chapter5/skybar_scene.hpp"
#include "shell/screen_manager.hpp"
#include "story_scene_fixture.hpp"

using namespace scenetest;

namespace {

class Skybar : public StorySceneTest<bg_skybar, 2> {
protected:
    std::vector<rt::Ptr<rt::Clip>> all() const {
        return {scene->targets1, scene->targets2, scene->targets3, scene->targets4, scene->targets5};
    }
    // A point on a man's head or chest wherever his routine has taken him.
    rt::Point on(const rt::Ptr<rt::Clip>& man, bool head) {
        auto body = ShotModel::body(*man);
        auto part = body->find("fig");
        const double dx = part ? part->x() : 0, dy = part ? part->y() : 0;
        return scene->globalToLocal(body->localToGlobal({dx, dy + (head ? kHeadY : kChestY)}));
    }
    void shoot(const rt::Ptr<rt::Clip>& man, bool head) { shootAt(*scene, on(man, head)); }
    int meter() { return screen->hud->at<rt::Clip>("danger")->currentFrame(); }
    void touch() { screen->touchActive = true; }
    void killAll() {
        for (auto& t : all()) shoot(t, true);
    }
    void waitForVerdict() {
        until([&] { return scene->win || scene->death; }, 400);
    }
    // Only man `index` awake, the rest dead and done.
    void onlyAwake(size_t index) {
        for (size_t i = 0; i < 5; ++i)
            if (i != index) ShotModel::setDead(*all()[i], true);
        all()[index]->showFrame(2);
    }
};

TEST_F(Skybar, TheMenWaitBehindTheDoorInTheirOrderBetweenTheCovers) {
    ASSERT_EQ(scene->targetArray.size(), 5u);
    const auto men = all();
    for (size_t i = 0; i < men.size(); ++i) {
        EXPECT_TRUE(scene->targetArray[i].is(men[i]));
        EXPECT_EQ(men[i]->currentFrame(), 1);
        EXPECT_EQ(ShotModel::health(*men[i]), bg_skybar::kHealth);
    }
    const auto at = [&](const char* f) { return scene->getChildIndex(scene->field(f)); };
    EXPECT_LT(at("targets1"), at("cover2"));
    EXPECT_LT(at("cover2"), at("targets2"));
    EXPECT_LT(at("targets2"), at("targets3"));
    EXPECT_LT(at("targets3"), at("targets4"));
    EXPECT_LT(at("targets4"), at("targets5"));
    EXPECT_LT(at("targets5"), at("cover"));
    EXPECT_LT(at("cover"), at("intro"));
    EXPECT_LT(at("intro"), at("impact"));
    EXPECT_EQ(scene->hitCount, bg_skybar::kPistolHits);
    EXPECT_EQ(scene->objective, game->myXML.text("obj/line", 26));
    EXPECT_EQ(scene->objective, "• CLEAR THE SKYBAR");
}

// Nothing moves until a finger is on the aim pad; then the door plays, the
// view jolts down at its frame 15, and at frame 35 every man still waiting
// wakes, once.
TEST_F(Skybar, TheDoorGoesInAtTheFirstTouchAndTheMenWakeAtItsFrame35) {
    h->frames(300);
    EXPECT_EQ(scene->intro->currentFrame(), 1);
    for (auto& t : all()) EXPECT_EQ(t->currentFrame(), 1);
    EXPECT_EQ(scene->hitCount, bg_skybar::kPistolHits) << "no time limit while the door is shut";
    touch();
    h->frames(1);
    until([&] { return scene->intro->currentFrame() > bg_skybar::kDoorJolt; }, 100);
    EXPECT_GT(game->y(), bg_skybar::kJoltY - 5) << "jolted to 360, easing back";
    EXPECT_FALSE(scene->doorKick);
    for (auto& t : all()) EXPECT_EQ(t->currentFrame(), 1);
    screen->touchActive = false;  // the door plays on without the finger
    until([&] { return scene->doorKick; }, 100);
    EXPECT_GE(scene->intro->currentFrame(), bg_skybar::kDoorOpen);
    for (auto& t : all()) EXPECT_EQ(t->currentFrame(), 2);
}

// A shot before the door opens is resolved against the waiting men: with
// pistol variant 1 a body hit wakes the man at once from his "hurt", and
// the kick later leaves him where he is; variant 2 kills with one body hit,
// a head hit kills with either.
TEST_F(Skybar, WoundsAndKillsByPistolVariantAlsoBeforeTheDoorOpens) {
    struct Case {
        int pistol;
        bool head;
        bool dead;
    };
    for (const Case c : {Case{1, false, false}, Case{2, false, true}, Case{1, true, true}}) {
        SCOPED_TRACE(testing::Message() << "pistol " << c.pistol << (c.head ? " head" : " body"));
        restartAs(2);
        globalVar::pistol = c.pistol;
        start();
        EXPECT_EQ(scene->power, c.pistol);
        shoot(scene->targets2, c.head);
        EXPECT_EQ(ShotModel::isDead(*scene->targets2), c.dead);
        if (c.dead) {
            EXPECT_TRUE(ShotModel::shows(*scene->targets2, c.head ? "head" : "death"));
            continue;
        }
        EXPECT_EQ(scene->targets2->currentFrame(), 2);
        auto body = ShotModel::body(*scene->targets2);
        EXPECT_EQ(body->currentFrame(), body->frameOf("hurt"));
        touch();
        until([&] { return scene->doorKick; }, 100);
        EXPECT_GT(body->currentFrame(), body->frameOf("hurt") + 30) << "not sent back by the kick";
        EXPECT_TRUE(ShotModel::body(*scene->targets2).is(body));
        shoot(scene->targets2, false);
        EXPECT_TRUE(ShotModel::isDead(*scene->targets2)) << "the second body hit kills";
    }
}

// A shot on the barman's legs behind the bar alarms him and counts nothing:
// his "panic" leads straight into his routine, so he is awake before the
// door opens, and a living man's alarm never stops his routine.
TEST_F(Skybar, AShotBehindTheBarAlarmsTheBarmanIntoHisRoutine) {
    fire(*scene, -165, -60);  // his left leg
    h->frames(1);
    EXPECT_EQ(globalVar::mhits, 0);
    EXPECT_FALSE(ShotModel::isDead(*scene->targets1));
    EXPECT_EQ(ShotModel::health(*scene->targets1), bg_skybar::kHealth);
    EXPECT_EQ(scene->targets1->currentFrame(), 2);
    auto body = ShotModel::body(*scene->targets1);
    h->frames(20);
    scene->targets1->showFrame("panic");
    EXPECT_EQ(scene->targets1->currentFrame(), 2);
    EXPECT_TRUE(ShotModel::body(*scene->targets1).is(body)) << "the same routine plays on";
    EXPECT_TRUE(body->isPlaying());
}

// Each gunman costs one hit point at each of his fire frames, then his
// routine's end kills the player on the pistol screen: every body back on
// its frame 1 and the update off. The fifth man never fires, yet his end
// kills too.
TEST_F(Skybar, EachGunmanFiresAtHisFramesAndHisRoutinesEndKillsThePlayer) {
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        restartAs(2);
        onlyAwake(i);
        const auto& r = bg_skybar::kRoutines[i];
        auto body = ShotModel::body(*all()[i]);
        std::vector<int> hitAt;
        int left = scene->hitCount;
        until([&] {
            if (scene->hitCount < left) {
                hitAt.push_back(body->currentFrame());
                left = scene->hitCount;
            }
            return scene->death;
        }, 300);
        EXPECT_EQ(hitAt, r.fire);
        EXPECT_EQ(scene->hitCount, bg_skybar::kPistolHits - static_cast<int>(r.fire.size()));
        ASSERT_TRUE(scene->death);
        EXPECT_FALSE(scene->running());
        EXPECT_FALSE(scene->fail) << "the play screen fails the mission after its killed sequence";
        for (auto& t : all()) EXPECT_EQ(ShotModel::bodyFrame(*t), 1);
    }
}

// On the sniper screen the gunmen start over from "start" where their
// routines end (targets3 at 152), round after round; the fifth man's
// routine is sent back once from frame 100 to 30, and his frame 195 still
// kills.
TEST_F(Skybar, OnTheSniperScreenTheGunmenStartOverAndTheFifthManRunsLonger) {
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        restartAs(1);
        EXPECT_EQ(scene->hitCount, bg_skybar::kSniperHits);
        onlyAwake(i);
        const auto& r = bg_skybar::kRoutines[i];
        auto body = ShotModel::body(*all()[i]);
        int restarts = 0, prev = 0;
        const int fires = static_cast<int>(r.fire.size());
        until([&] {
            const int f = body->currentFrame();
            if (f < prev) {
                EXPECT_EQ(prev + 1, r.sniperEnd) << "sent back in the update that saw the end";
                EXPECT_LE(f, body->frameOf("start") + 1);
                ++restarts;
            }
            prev = f;
            return restarts == 2;
        }, 600);
        EXPECT_EQ(restarts, 2);
        EXPECT_FALSE(scene->death);
        EXPECT_EQ(scene->hitCount, bg_skybar::kSniperHits - 2 * fires) << "every round fires again";
    }
    restartAs(1);
    onlyAwake(bg_skybar::kFifth);
    auto body = ShotModel::body(*scene->targets5);
    int sentBack = 0, prev = 0;
    const int n = until([&] {
        const int f = body->currentFrame();
        if (f < prev && !scene->death) {
            EXPECT_EQ(prev + 1, bg_skybar::kExtendAt);
            EXPECT_LE(f, bg_skybar::kExtendTo + 1);
            ++sentBack;
        }
        prev = f;
        return scene->death;
    }, 600);
    EXPECT_EQ(sentBack, 1);
    EXPECT_TRUE(scene->death);
    EXPECT_EQ(scene->loopNum, 0);
    EXPECT_GT(n, 195 + 60) << "the extension buys him 70 frames";
}

// Every fire frame costs one point: the meter shows floor(left / N x 50) + 1
// after each hit, the last hit kills; a hit while the impact still plays
// only counts.
TEST_F(Skybar, TheMeterCountsDownOn15HitsAnd40OnTheSniperScreen) {
    for (int gametype : {2, 1}) {
        SCOPED_TRACE(gametype);
        restartAs(gametype);
        const int n = gametype == 1 ? bg_skybar::kSniperHits : bg_skybar::kPistolHits;
        ASSERT_EQ(scene->hitCount, n);
        std::vector<int> frames;
        for (int i = 0; i < n; ++i) {
            EXPECT_FALSE(scene->death);
            scene->hitFunction();
            frames.push_back(meter());
            h->frames(1);
        }
        EXPECT_TRUE(scene->death);
        EXPECT_EQ(frames.front(), (n - 1) * 50 / n + 1);
        EXPECT_EQ(frames.back(), 1);
        if (gametype == 2) {
            EXPECT_EQ(frames, (std::vector<int>{47, 44, 41, 37, 34, 31, 27, 24, 21, 17, 14, 11, 7, 4, 1}));
        }
    }
    restartAs(2);
    const double x0 = scene->x();
    scene->hitFunction();
    EXPECT_EQ(scene->x(), x0 - 20);
    h->frames(1);
    ASSERT_TRUE(scene->field("impact")->isPlaying());
    const double moved = scene->x();
    audio().clearRecords();
    scene->hitFunction();
    EXPECT_EQ(scene->x(), moved);
    EXPECT_EQ(audio().plays("impactEarthSound"), 0);
    EXPECT_EQ(scene->hitCount, bg_skybar::kPistolHits - 2);
}

// Blood at every body hit, on the dead too: a new spray on top, a new puff
// just below the man, a new splat below him but for the barman; a shot on
// the dead counts nothing. A shot through the windows leaves a hole below
// the barman.
TEST_F(Skybar, BloodPuffAndSplatBelowTheManAndHolesInTheWindows) {
    globalVar::pistol = 2;
    start();
    shoot(scene->targets2, false);
    ASSERT_TRUE(ShotModel::isDead(*scene->targets2));
    auto kids = [&](const char* cls) {
        std::vector<rt::Ptr<rt::Node>> out;
        for (auto& c : scene->children())
            if (c->className() == cls) out.push_back(c);
        return out;
    };
    ASSERT_EQ(kids("bloodSpray").size(), 1u);
    EXPECT_EQ(scene->getChildIndex(kids("bloodSpray")[0]), static_cast<int>(scene->numChildren()) - 1) << "on top";
    EXPECT_DOUBLE_EQ(kids("bloodSpray")[0]->scaleX(), 0.3);
    ASSERT_EQ(kids("bloodPuff").size(), 1u);
    ASSERT_EQ(kids("bloodSplat").size(), 1u);
    EXPECT_EQ(scene->getChildIndex(kids("bloodSplat")[0]) + 1, scene->getChildIndex(scene->targets2));
    EXPECT_LT(scene->getChildIndex(kids("bloodPuff")[0]), scene->getChildIndex(scene->targets2));
    const int hits = globalVar::mhits, kills = globalVar::kills;
    shoot(scene->targets2, false);
    EXPECT_EQ(globalVar::mhits, hits);
    EXPECT_EQ(globalVar::kills, kills);
    EXPECT_EQ(kids("bloodPuff").size(), 2u) << "the dead bleed again";
    shoot(scene->targets1, false);
    EXPECT_EQ(kids("bloodSplat").size(), 2u) << "the barman leaves no splat";
    EXPECT_EQ(kids("bloodPuff").size(), 3u);
    // A shot through the windows, and one through a man in front of them:
    // each leaves a hole below the barman.
    const size_t holes = kids("glassHitImpact").size();
    fire(*scene, 0, -300);
    h->frames(1);
    ASSERT_EQ(kids("glassHitImpact").size(), holes + 1);
    EXPECT_EQ(scene->getChildIndex(kids("glassHitImpact").back()) + 1, scene->getChildIndex(scene->targets1));
    EXPECT_DOUBLE_EQ(kids("glassHitImpact").back()->scaleY(), 1);
    shoot(scene->targets5, true);
    EXPECT_TRUE(ShotModel::isDead(*scene->targets5));
    EXPECT_EQ(kids("glassHitImpact").size(), holes + 2);
}

// Trophy 16: the attempt's first hit on the fifth man (a wound will do),
// on the pistol screen, once.
TEST_F(Skybar, Trophy16ForAFirstHitOnTheFifthManOnThePistolScreen) {
    struct Case {
        const char* name;
        int gametype;
        bool woundFirst;  // targets5 wounded first, else targets1 hit first
        int before;       // the trophy's count before
        bool awarded;
    };
    for (const Case c : {Case{"a wound first", 2, true, 0, true}, Case{"the barman first", 2, false, 0, false},
                         Case{"sniper screen", 1, true, 0, false}, Case{"assault rifle", 3, true, 0, false},
                         Case{"already earned", 2, true, 1, false}}) {
        SCOPED_TRACE(c.name);
        restartAs(c.gametype);
        globalVar::pistol = 1;
        start();
        globalVar::trophyArray[bg_skybar::kTrophy] = c.before;
        if (c.woundFirst)
            shoot(scene->targets5, false);
        else
            shoot(scene->targets1, true);
        EXPECT_EQ(scene->achGot, c.woundFirst);
        killAll();
        waitForVerdict();
        ASSERT_TRUE(scene->win);
        EXPECT_EQ(globalVar::trophyArray[bg_skybar::kTrophy], c.awarded ? 1 : c.before);
    }
}

// The win waits for every death animation: 150 for the gunmen, 125 for the
// fifth man. A first win pays, counts and reports; a later one does not,
// and both clear the highway's lock.
TEST_F(Skybar, TheWinWaitsForEveryFallAndOnlyTheFirstPays) {
    globalVar::lock_highway = true;
    start();
    EXPECT_EQ(scene->money, 780);
    globalVar::won = 30;
    killAll();
    until([&] { return ShotModel::bodyFrame(*scene->targets5) == bg_skybar::kFifthDeathOver; }, 400);
    until([&] { return scene->win; }, 400);
    ASSERT_TRUE(scene->win);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(ShotModel::bodyFrame(*all()[i]), bg_skybar::kDeathOver);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets5), bg_skybar::kFifthDeathOver);
    EXPECT_FALSE(globalVar::lock_highway);
    EXPECT_EQ(globalVar::won, 31);
    EXPECT_TRUE(analyticsGot("mission_win"));
    EXPECT_FALSE(scene->running());
    start();
    EXPECT_EQ(scene->money, 0);
    killAll();
    waitForVerdict();
    EXPECT_TRUE(scene->win);
    EXPECT_EQ(globalVar::won, 31);
}

// The tear-down takes the covers and the men off, leaving the bodies where
// they are, and keeps the door and the impact; a retry starts afresh.
TEST_F(Skybar, TheTearDownTakesOffTheCoversAndTheMen) {
    touch();
    until([&] { return scene->doorKick; }, 100);
    h->frames(10);
    auto old = scene;
    auto t1 = old->targets1;
    const int f = ShotModel::bodyFrame(*t1);
    auto cover2 = old->field("cover2");
    old->remover();
    EXPECT_TRUE(old->targetArray.empty());
    EXPECT_FALSE(t1->parent());
    EXPECT_FALSE(cover2->parent());
    EXPECT_FALSE(old->cover);
    EXPECT_EQ(ShotModel::bodyFrame(*t1), f) << "the body is not reset";
    EXPECT_TRUE(old->intro->parent());
    EXPECT_TRUE(old->field("impact"));
    start();
    EXPECT_FALSE(scene->doorKick);
    EXPECT_FALSE(scene->achGot);
    EXPECT_EQ(scene->intro->currentFrame(), 1);
}

}  // namespace
