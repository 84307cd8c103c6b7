// The bank siege and its four kinds: the placement tick every 6 s (none
// while paused) and what each draw places, the gunmen wearing the police
// strength down (35 and 70 shots), the walker's escape giving its
// placement back, the hostage groups saved, executed or fleeing, a finished
// target giving its spot back once, the win 3000 ms after the last kill
// with trophy 12, a fail dropping a pending win, the HUD held on the
// sniper screen at every zoom, and the tear-down.
#include "missions/chapter4/bank_scene.hpp"
#include "scene_fixture.hpp"

using namespace scenetest;

namespace {

// Holds the hosted scene that a test plays. SetUp() gives each test a fresh one with gametype 1,
// and tests that run several cases call start() again so that counters, lists and spots begin
// anew. Figures come from direct place() calls, not from the timer.
class Bank : public ChapterTest {
protected:
    rt::Ptr<bg_bank> scene;
    void SetUp() override {
        ChapterTest::SetUp();
        start();
    }
    // Leaves a running scene whose placement timer is stopped. The frame rate goes back to 48
    // because a test may have left it at 0 for a pause, and lock_creek is set so that a win can be
    // seen to clear it.
    void start(int gametype = 1) {
        if (scene) scene->remover();
        rt::setFrameRate(48);
        globalVar::gametype = gametype;
        globalVar::lock_creek = true;
        scene = host(rt::make<bg_bank>(game.get()));
        h->frames(1);
        scene->placeTimer->stop();  // the tests place by hand
    }
    // The newest entry of targetArray, cast to the kind the test expects. Call it only after a
    // placement, since the list must not be empty.
    template <class K>
    rt::Ptr<K> last() {
        return scene->targetArray.back().as<K>();
    }
    // Groups are kept in hostageArray, apart from the gunmen and walkers, so last() does not find
    // them.
    rt::Ptr<bg_bank_t4> group() { return scene->hostageArray.back(); }
    void shoot(const rt::Ptr<rt::Clip>& c, double x, double y) { shootAt(*scene, pointOn(c, x, y)); }
    // Aims on the figure's centre line, at 0.85 of the chest offset from its origin.
    void killAt(const rt::Ptr<rt::Clip>& c) { shoot(c, 0, kChestY * 0.85); }
    int playedOut(const std::function<bool()>& done, int max = 6000) { return until(done, max); }
};

// SetUp() stopped the placement timer, so the scene is built again here to let it run. The checks
// at 5900 and 6100 ms bracket the tick at 6 s. The 12 s at frame rate 0 then cover two more ticks:
// both log CONFIRMED, but neither passes the frame rate test, so nothing is placed.
TEST_F(Bank, TheFirstPlacementComes6sAfterTheStageAndNoneWhilePaused) {
    scene->remover();
    scene = host(rt::make<bg_bank>(game.get()));
    EXPECT_EQ(scene->money, 910);
    h->ms(5900);
    EXPECT_TRUE(scene->targetArray.empty() && scene->hostageArray.empty());
    h->ms(200);
    EXPECT_EQ(scene->enemyPlaced, bg_bank::kPlacements - 1) << "every list has a spot at the first tick";
    EXPECT_TRUE(h->logged(" ######### PLACE ENEMY FRAME RATE IS > 10"));
    const size_t confirmed = h->logCount(" ######### PLACE ENEMY CONFIRMED");
    const size_t above = h->logCount("FRAME RATE IS > 10");
    rt::setFrameRate(0);
    h->ms(12000);
    EXPECT_EQ(scene->enemyPlaced, bg_bank::kPlacements - 1);
    EXPECT_EQ(h->logCount(" ######### PLACE ENEMY CONFIRMED"), confirmed + 2);
    EXPECT_EQ(h->logCount("FRAME RATE IS > 10"), above);
}

TEST_F(Bank, EachDrawPlacesItsKindOnItsListsSpot) {
    // One draw and what it must give: list and kind go into place() and enemyPlaced is the count
    // before it. The sign of scaleX is the way the figure faces; takesSpot is false for the
    // walker, who uses no standing place.
    struct Case {
        int list, kind, enemyPlaced;
        const char* cls;
        double y, scaleX;
        int spot;
        bool takesSpot;
    };
    const Case cases[] = {
        {0, 0, 15, "bg_bank_t1", -8, 1.3, 1, true},
        {1, 1, 15, "bg_bank_t2", -8, -1.3, 2, true},
        {2, 2, 15, "bg_bank_t3", 251, -1.3, 5, false},   // a walker while more than 10 remain
        {3, 2, 10, "bg_bank_t1", 251, 1.3, 4, true},     // then a gunman instead
        {2, 3, 15, "bg_bank_t4", 251, -1.3, 3, true},    // a group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.list) + "/" + std::to_string(c.kind));
        start();
        scene->enemyPlaced = c.enemyPlaced;
        // A copy taken before the draw, so that the list sizes can be compared afterwards.
        const auto before = scene->spots;
        scene->place(c.list, c.kind);
        EXPECT_EQ(scene->enemyPlaced, c.enemyPlaced - 1);
        rt::Ptr<bank::Kind> k = c.kind == 3 ? rt::Ptr<bank::Kind>(group()) : last<bank::Kind>();
        ASSERT_TRUE(k);
        EXPECT_EQ(k->className(), c.cls);
        EXPECT_DOUBLE_EQ(k->y(), c.y);
        EXPECT_DOUBLE_EQ(k->scaleX(), c.scaleX);
        EXPECT_DOUBLE_EQ(k->scaleY(), 1.3);
        EXPECT_EQ(k->spot, c.spot);
        EXPECT_LT(scene->getChildIndex(k), scene->getChildIndex(scene->cover)) << "below the cover";
        // Spots 1 to 4 stand for lists 0 to 3. The walker's spot 5 has no list, so the drawn list
        // is looked at instead and must be unchanged. The group on list 2 has spot 3, thus index
        // 2, and that list is one shorter.
        const auto& list = scene->spots[static_cast<size_t>(c.spot <= 4 ? c.spot - 1 : c.list)];
        const auto& was = before[static_cast<size_t>(c.spot <= 4 ? c.spot - 1 : c.list)];
        EXPECT_EQ(list.size() + (c.takesSpot ? 1 : 0), was.size());
        if (c.takesSpot) {
            EXPECT_DOUBLE_EQ(k->x(), k->currentSpot);
            EXPECT_EQ(std::count(list.begin(), list.end(), k->currentSpot), 0) << "the spot left its list";
            // The HUD has an alert for each quarter: 1 and 2 for the upper row, 3 and 4 for the
            // lower, the higher of each pair for x above 0. A gunman at y -8 with a positive x
            // plays "spot2".
            const int alert = (c.y < 0 ? 1 : 3) + (k->x() > 0 ? 1 : 0);
            EXPECT_TRUE(scene->bankHud->at<rt::Clip>("spot" + std::to_string(alert))->isPlaying());
        } else {
            EXPECT_DOUBLE_EQ(k->x(), -500);
            EXPECT_FALSE(scene->targetArray.back().as<bg_bank_t3>()->moveLeft);
        }
    }
    // While a group is live a group draw gives a gunman on the upper right list.
    start();
    // Counted as a difference, because the group placed in the loop above may have sounded too.
    const int sounds = plays("hostageGroundSound");
    scene->place(3, 3);
    EXPECT_TRUE(scene->hostageOn);
    EXPECT_EQ(plays("hostageGroundSound"), sounds + 1);
    scene->place(3, 3);
    EXPECT_EQ(scene->hostageArray.size(), 1u);
    EXPECT_EQ(last<bank::Kind>()->className(), "bg_bank_t1");
    EXPECT_EQ(last<bank::Kind>()->spot, 1);
    // A list without a free spot places nothing.
    scene->spots[1].clear();
    const int placed = scene->enemyPlaced;
    scene->place(1, 0);
    EXPECT_EQ(scene->enemyPlaced, placed);
}

TEST_F(Bank, EachGunmanKindUsesUpThePoliceStrengthOnItsOwn) {
    struct Case {
        int kind, shots;
    };
    for (const Case c : {Case{0, 35}, Case{1, 70}}) {
        SCOPED_TRACE(c.kind);
        start();
        scene->place(0, c.kind);
        int shots = 0, last = scene->police, firstShotAfter = 0, frames = 0;
        // A shot is seen as a drop in police from one frame to the next. The limit of 20000 frames
        // ends the loop if the strength never runs out.
        while (!scene->fail && frames < 20000) {
            h->frames(1);
            ++frames;
            if (scene->police < last) {
                if (shots == 0) firstShotAfter = frames;
                ++shots;
                last = scene->police;
            }
        }
        EXPECT_TRUE(scene->fail);
        EXPECT_EQ(shots, c.shots);
        EXPECT_LE(scene->police, 0);
        // The first shot has a window, not a fixed frame: 171 to 262 for kind 0 and 111 to 202 for
        // kind 1, the same spread begun 60 frames earlier.
        EXPECT_GE(firstShotAfter, c.kind == 0 ? 171 : 111);
        EXPECT_LE(firstShotAfter, c.kind == 0 ? 262 : 202);
        EXPECT_EQ(scene->bankHud->at<rt::Clip>("police")->currentFrame(), 1) << "frames below 1 show frame 1";
        // The int named last hides the fixture's last() in this scope, so the gunman is taken from
        // the list, where he is the only entry.
        auto g = scene->targetArray.front().as<bank::Kind>();
        EXPECT_TRUE(g->removed()) << "at the fail every target vanishes and freezes";
        EXPECT_FALSE(g->visible());
    }
}

TEST_F(Bank, AKilledGunmanFiresNoMoreAndGivesHisSpotBackOnceWhenHisDeathIsOver) {
    scene->place(0, 0);
    auto g = last<bg_bank_t1>();
    const size_t free = scene->spots[0].size();
    killAt(g);
    ASSERT_TRUE(ShotModel::isDead(*g));
    EXPECT_EQ(scene->enemy, bg_bank::kPlacements - 1);
    EXPECT_TRUE(ShotModel::shows(*g, "death"));
    const int police = scene->police;
    playedOut([&] { return scene->targetArray.empty(); });
    EXPECT_TRUE(scene->targetArray.empty()) << "finished, removed and out of the list";
    EXPECT_FALSE(g->parent());
    EXPECT_TRUE(g->removed());
    EXPECT_EQ(scene->spots[0].size(), free + 1);
    EXPECT_EQ(scene->spots[0].back(), g->currentSpot);
    h->frames(30);
    EXPECT_EQ(scene->spots[0].size(), free + 1) << "given back once";
    EXPECT_EQ(scene->police, police);
}

// A placement lowers enemyPlaced from 15 to 14 and an escape raises it to 15 again, while enemy
// falls only by a kill. A killed walker therefore leaves both at 14, an escaped one both at 15.
TEST_F(Bank, AnEscapedWalkerGivesItsPlacementBackAKilledOneDoesNot) {
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed);
        start();
        scene->place(0, 2);  // from x 530, walking left
        auto w = last<bg_bank_t3>();
        ASSERT_TRUE(w->moveLeft);
        h->frames(10);
        EXPECT_LT(w->x(), 530);
        if (killed) {
            killAt(w);
            ASSERT_TRUE(ShotModel::isDead(*w));
        }
        playedOut([&] { return scene->targetArray.empty(); });
        EXPECT_TRUE(scene->targetArray.empty());
        EXPECT_EQ(scene->enemyPlaced, bg_bank::kPlacements - (killed ? 1 : 0));
        EXPECT_EQ(scene->enemy, bg_bank::kPlacements - (killed ? 1 : 0));
        if (!killed) { EXPECT_LE(w->x(), -bg_bank_t3::kEscapeX + 1e-9); }
    }
}

TEST_F(Bank, HostageGroupsAreSavedExecutedOrFlee) {
    enum class Shot { Taker, Hostage, None, Panic };
    // The counts start at 3 hostages and 15 enemies. Only the taker's death lowers enemy and keeps
    // the placement used; in the other cases one hostage is lost and the placement returns.
    struct Case {
        Shot shot;
        int hostages, enemy, enemyPlaced;
        int hostageFrame;
    };
    const Case cases[] = {
        {Shot::Taker, 3, 14, 14, 4},    // saved
        {Shot::Hostage, 2, 15, 15, 3},  // shot: the taker flees and his placement comes back
        {Shot::None, 2, 15, 15, 2},     // executed at his body's frame 555; he flees
        {Shot::Panic, 2, 15, 15, 2},    // the group panics: the hostage dies, he flees
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shot));
        start();
        scene->place(0, 3);
        auto g = group();
        ASSERT_TRUE(scene->hostageOn);
        switch (c.shot) {
            case Shot::Taker: shoot(g, -20, -20); break;
            case Shot::Hostage: shoot(g, 16, -20); break;
            case Shot::Panic: shoot(g, 40, -80); break;
            case Shot::None: break;
        }
        // A shot ends the hostage state at once, before the group has played out. Without a shot
        // it lasts until the execution has run its course.
        if (c.shot != Shot::None) { EXPECT_FALSE(scene->hostageOn); }
        if (c.shot == Shot::Panic) {
            EXPECT_EQ(g->targets()->currentFrame(), 2);
            EXPECT_TRUE(g->panic);
            shoot(g, 40, -80);  // a second near hit does nothing more
        }
        playedOut([&] { return scene->hostageArray.empty(); }, 1500);
        EXPECT_EQ(g->hostage()->currentFrame(), c.hostageFrame);
        EXPECT_TRUE(scene->hostageArray.empty());
        EXPECT_EQ(scene->hostage, c.hostages);
        EXPECT_EQ(scene->enemy, c.enemy);
        EXPECT_EQ(scene->enemyPlaced, c.enemyPlaced);
        EXPECT_EQ(scene->spots[0].size(), 6u) << "the spot came back";
        EXPECT_FALSE(scene->hostageOn);
    }
}

// The trophy needs both gametype 1 and all 3 hostages, so each of the last two cases breaks one
// condition. Trophy and won are cleared per case, or an earlier win would show through.
TEST_F(Bank, TheWinComes3sAfterTheLastKillWithTrophy12OnlyWithEveryHostage) {
    struct Case {
        int gametype, hostages, trophy;
    };
    for (const Case c : {Case{1, 3, 1}, Case{1, 2, 0}, Case{2, 3, 0}}) {
        SCOPED_TRACE(std::to_string(c.gametype) + "/" + std::to_string(c.hostages));
        globalVar::trophyArray[bg_bank::kTrophy] = 0;
        globalVar::won = 0;
        start(c.gametype);
        scene->hostage = c.hostages;
        // With enemy at 1 the next kill is the last one. This has to follow start(), which builds
        // a scene with its own counts.
        scene->enemy = 1;
        scene->place(0, 0);
        killAt(last<bank::Kind>());
        EXPECT_EQ(scene->enemy, 0);
        EXPECT_TRUE(scene->winTimer->running());
        h->ms(2900);
        EXPECT_FALSE(scene->win);
        rt::setFrameRate(0);  // paused: the win comes all the same
        h->ms(200);
        EXPECT_TRUE(scene->win);
        EXPECT_EQ(globalVar::trophyArray[bg_bank::kTrophy], c.trophy);
        EXPECT_FALSE(globalVar::lock_creek);
        EXPECT_EQ(globalVar::won, 1);
    }
    // A fail in the wait stands: no win follows, the lock stays, nothing is paid.
    start();
    scene->enemy = 1;
    scene->place(0, 0);
    killAt(last<bank::Kind>());
    ASSERT_TRUE(scene->winTimer->running());
    // The scene notices the spent strength on its next frame, while the win is still pending. The
    // 5000 ms that follow outlast the 3000 ms wait.
    scene->police = 0;
    h->frames(1);
    EXPECT_TRUE(scene->fail);
    h->ms(5000);
    EXPECT_FALSE(scene->win);
    EXPECT_TRUE(globalVar::lock_creek);
}

// The HUD undoes the scene's shift and the zoom. With the scene at -240, 90 and zoom 2 it sits at
// 120, -45 with scale 0.5.
TEST_F(Bank, TheHudKeepsItsPlaceOnTheSniperScreenAtEveryZoom) {
    for (double zoom : {1.0, 2.0, 3.5}) {
        SCOPED_TRACE(zoom);
        screen->zoomNum = zoom;
        scene->setPosition(-240, 90);
        h->frames(1);
        EXPECT_NEAR(scene->bankHud->x(), 240 / zoom, 1e-9);
        EXPECT_NEAR(scene->bankHud->y(), -90 / zoom, 1e-9);
        EXPECT_NEAR(scene->bankHud->scaleX(), 1 / zoom, 1e-12);
    }
    EXPECT_EQ(scene->bankHud->at<rt::TextField>("enemy")->text(), "15");
    EXPECT_EQ(scene->bankHud->at<rt::TextField>("hostage")->text(), "3");
    EXPECT_EQ(scene->bankHud->at<rt::Clip>("police")->currentFrame(), 70);
    // Off the sniper screen it moves and zooms with the scene.
    start(2);
    screen->zoomNum = 2;
    scene->setPosition(-240, 90);
    h->frames(1);
    EXPECT_DOUBLE_EQ(scene->bankHud->x(), 0);
    EXPECT_DOUBLE_EQ(scene->bankHud->scaleX(), 1);
}

// Places a gunman, a walker and a group; last() then gives the walker. The pointers are taken
// before remover(), because it empties both lists.
TEST_F(Bank, TheTearDownRemovesEveryKindTheCoverAndTheHud) {
    scene->place(0, 0);
    scene->place(1, 2);
    scene->place(2, 3);
    auto g = last<bank::Kind>();
    auto grp = group();
    auto hud = scene->bankHud, cover = scene->cover;
    scene->remover();
    for (const rt::Ptr<bank::Kind>& k : {g, rt::Ptr<bank::Kind>(grp)}) {
        EXPECT_TRUE(k->removed());
        EXPECT_FALSE(k->parent());
    }
    EXPECT_FALSE(hud->parent());
    EXPECT_FALSE(cover->parent());
    EXPECT_TRUE(scene->targetArray.empty());
    EXPECT_TRUE(scene->hostageArray.empty());
}

}  // namespace
