// What the chapter-1 scenes do alike, one row a scene: a near miss startles
// the mark into his panic state, where he stands until the mission is lost
// at his own body frame; continue opens the next briefing (or, after the
// chapter's last mission, the hub).
#include "missions/chapter1/baydoor_scene.hpp"
#include "missions/chapter1/briefcase_scene.hpp"
#include "missions/chapter1/fence_scene.hpp"
#include "missions/chapter1/tracks_scene.hpp"
#include "missions/chapter1/cafe_scene.hpp"
#include "missions/chapter1/court_scene.hpp"
#include "missions/chapter1/laundry_scene.hpp"
#include "missions/chapter1/tutorial_scene.hpp"
#include "scene_fixture.hpp"

using namespace scenetest;

namespace {

using Maker = rt::Ptr<ShotModel> (*)(the_game*);
template <class Scene>
rt::Ptr<ShotModel> make(the_game* g) {
    return rt::make<Scene>(g);
}

class Chapter1 : public ChapterTest {
protected:
    rt::Ptr<ShotModel> open(Maker maker) { return scene = host(maker(game.get())); }
    rt::Ptr<ShotModel> scene;
};

// The passers-by far to the sides and the mark in the open.
void clearTheStreet(ShotModel& s) {
    s.field("targets2")->setX(-2000);
    s.field("targets3")->setX(2000);
    s.field("targets4")->setX(2000);
    s.field("targets1")->setX(-200);
}

struct NearMissRow {
    const char* what;
    Maker maker;
    int framesFirst;               // frames played before the shot
    void (*prepare)(ShotModel&);   // or null
    double dx;                     // the shot beside the mark's chest
    int loseFrame;                 // his panic body frame at the loss
};
const NearMissRow kNearMisses[] = {
    {"cafe", make<bg_cafe>, 0, nullptr, -35, 110},
    {"court", make<bg_court>, 10, nullptr, 30, 120},
    {"briefcase", make<bg_briefcase>, 0, clearTheStreet, 32, 100},
};

TEST_F(Chapter1, ANearMissStopsTheMarkAndLosesAtHisFrame) {
    for (const NearMissRow& c : kNearMisses) {
        SCOPED_TRACE(c.what);
        restart();
        open(c.maker);
        h->frames(c.framesFirst);
        if (c.prepare) c.prepare(*scene);
        auto mark = scene->field("targets1");
        shootAt(*scene, pointOn(mark, c.dx, kChestY));
        ASSERT_EQ(mark->currentFrame(), 2);
        for (auto& other : scene->targetArray)
            if (!other.is(mark)) { EXPECT_EQ(other->currentFrame(), 1); }  // nobody else was hit
        const double x = mark->x();
        until([&] { return scene->fail; });
        EXPECT_EQ(ShotModel::bodyFrame(*mark), c.loseFrame);
        EXPECT_DOUBLE_EQ(mark->x(), x);
        EXPECT_FALSE(scene->win);
    }
}

struct ContinueRow {
    const char* what;
    Maker maker;
    const char* panel;  // the next briefing's class, or null for the hub
};
const ContinueRow kContinues[] = {
    {"tutorial", make<bg_lot>, "bg_cafe_panel"},
    {"cafe", make<bg_cafe>, "bg_court_panel"},
    {"court", make<bg_court>, "bg_laundry_panel"},
    {"laundry", make<bg_laundry>, "bg_briefcase_panel"},
    {"briefcase", make<bg_briefcase>, "bg_baydoor_panel"},
    {"baydoor", make<bg_baydoor2>, "bg_flash_fence_panel"},
    {"fence", make<bg_flash_fence2>, "bg_tracks_panel"},
    {"tracks", make<bg_tracks>, "bg_hospital_panel"},
};

TEST_F(Chapter1, ContinueOpensTheNextBriefing) {
    for (const ContinueRow& c : kContinues) {
        SCOPED_TRACE(c.what);
        restart();
        open(c.maker)->nextMission();
        if (c.panel) {
            ASSERT_EQ(globalVar::panelArray.size(), 1u);
            EXPECT_EQ(globalVar::panelArray[0]->className(), c.panel);
            EXPECT_TRUE(game->panel_screen);
        } else {
            EXPECT_TRUE(globalVar::panelArray.empty());
            EXPECT_TRUE(game->level_select_screen);
        }
    }
}

}  // namespace
