// The five practice ranges played from the hub's ranges page on their real
// play screens: plates that fall, the paper target and its close-up, drums
// that explode, the vapour trails, the board, the moving plates, and leaving
// by the side menu for the hub. Shots reach the range as the play screen
// sends them (the point, then bulletPlace), aimed so that they land where
// the test wants them.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "play/play_screen_base.hpp"
#include "play/sniper_screen.hpp"
#include "practice/range.hpp"
#include "shell/bullet_trail.hpp"
#include "shell/explosion.hpp"
#include "shell/scene_factory.hpp"

namespace {

using practice::PracticeRange;

struct RangeRow {
    const char* scene;
    const char* control;  // on the hub's ranges page
    int screen;           // 1 sniper, 2 pistol, 3 assault rifle
    int plates;
    int drums;
    bool trail;
};
const RangeRow kRanges[] = {
    {"range100", "range1", 1, 10, 2, false},    {"range200", "range2", 1, 14, 3, true},
    {"range800", "range3", 1, 13, 4, true},     {"rangeM4", "rangeM4", 3, 13, 3, false},
    {"rangePistol", "rangePistol", 2, 15, 2, false},
};

class Ranges : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startToHub();
        globalVar::lock_hospital = globalVar::lock_barn = false;
        globalVar::lock_tracks = globalVar::lock_suicide = false;
    }

    PlayScreenBase* screen() const {
        if (main()->play_screen) return main()->play_screen.handle().as<PlayScreenBase>().get();
        if (main()->play_screen2) return main()->play_screen2.handle().as<PlayScreenBase>().get();
        if (main()->play_screen3) return main()->play_screen3.handle().as<PlayScreenBase>().get();
        return nullptr;
    }
    rt::Ptr<PracticeRange> range() const {
        PlayScreenBase* s = screen();
        return s && s->bg ? s->bg.as<PracticeRange>() : nullptr;
    }

    // From the hub's ranges page into the range, through its loading screen.
    rt::Ptr<PracticeRange> open(const RangeRow& r) {
        h->tap("range");
        h->tap(r.control);
        h->frames(181);
        return range();
    }

    // A shot aimed so that it lands on the range point q; the frames of its
    // flight run. Returns how many updates it took to land.
    int shootAt(rt::Point q) {
        auto r = range();
        const double n = std::ceil(r->distNumber * r->distActual);
        const bool flies = r->values().kind == shot::Kind::Flying;
        r->tracerX = static_cast<int>(std::lround(flies ? q.x - n * r->wind : q.x));
        r->tracerY = static_cast<int>(std::lround(flies ? q.y + r->distNumber - n : q.y));
        const size_t before = r->tracerArray.size();
        r->bulletPlace();
        int frames = 0;
        while (r->tracerArray.size() > before && frames < 200) {
            h->frames(1);
            ++frames;
        }
        return frames;
    }
    // A range point on a target's hit shape `main`, its centre.
    rt::Point centreOf(const rt::Ptr<rt::Clip>& target) const {
        auto m = target->at("main");
        const rt::Rect b = m->getBounds(range().get());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    // The point a hole in the close-up stands for: the paper centre.
    rt::Point paperCentre() const {
        auto p = range()->paper();
        return range()->globalToLocal(p->localToGlobal({76, 114}));
    }
    std::string board(const char* field) const { return range()->board()->at<rt::TextField>(field)->text(); }
    int count(const rt::Node& parent, const std::string& cls) const {
        int n = 0;
        for (int i = 0; i < parent.numChildren(); ++i)
            if (parent.getChildAt(i)->className() == cls) ++n;
        return n;
    }
    // Leaves by the side menu's home control; true when the hub shows.
    bool leave() {
        h->tap("hud.menuClip.touchOut");
        h->frames(20);
        h->tap("hud.menuClip.touchHome");
        for (int i = 0; i < 150 && !main()->level_select_screen; ++i) h->frames(1);
        return main()->level_select_screen != nullptr;
    }
};

// Each range from the hub: its play screen, its plates, paper and drums;
// a plate struck, the paper hit, a drum blown up, the trail of the far
// ones; and home again by the side menu, the lifetime counts untouched.
TEST_F(Ranges, EachRangePlaysFromTheHubAndTheSideMenuLeavesForTheHub) {
    for (const RangeRow& row : kRanges) {
        SCOPED_TRACE(row.scene);
        restart();
        globalVar::shots = 40;
        globalVar::sniperShots = globalVar::pistolShots = globalVar::arShots = 5;
        auto r = open(row);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->className(), row.scene);
        EXPECT_EQ(screen()->hud->currentFrame(), row.screen == 1 ? 1 : 2);
        EXPECT_TRUE(globalVar::games);
        EXPECT_EQ(r->objective, "\u2022 ENGAGE TARGETS");
        EXPECT_EQ(r->enemyCount, 100);
        EXPECT_EQ(r->plateCount(), row.plates);
        EXPECT_EQ(r->targetArray.size(), static_cast<size_t>(row.plates + 1 + row.drums));
        EXPECT_EQ(r->money, 0);
        // The warm-up shot was counted and taken back: the board reads 0.
        EXPECT_EQ(globalVar::mshots, 0);
        EXPECT_EQ(board("shots"), "0");
        EXPECT_EQ(board("acc"), row.screen == 1 ? "0" : "--");

        // A steel plate falls; sparks fly.
        const int sparks = count(*r, "fx_sparker");
        shootAt(centreOf(r->plate(4)));
        EXPECT_GT(r->plate(4)->currentFrame(), 1);
        EXPECT_TRUE(r->plate(4)->isPlaying());
        EXPECT_GT(count(*r, "fx_sparker"), sparks);
        EXPECT_EQ(globalVar::mhits, 1);

        // The paper target: a hole, in the close-up where the range has one.
        shootAt(paperCentre());
        EXPECT_EQ(globalVar::mhits, 2);
        if (r->img2) {
            EXPECT_DOUBLE_EQ(r->img2->alpha(), 1);
            EXPECT_EQ(count(*r->img2, "rangeHole"), 1);
        } else {
            EXPECT_EQ(count(*r, "rangeHole"), 1);
        }

        // A drum explodes: hidden, a running explosion, the flash, the jolt, silence.
        auto drum = r->drum(0);
        const int booms = plays("boom");
        shootAt(centreOf(drum));
        EXPECT_FALSE(drum->visible());
        ASSERT_EQ(r->bombArray.size(), 1u);
        EXPECT_TRUE(r->bombArray[0]->running());
        EXPECT_EQ(plays("boom"), booms + 1);
        EXPECT_GT(screen()->hud->at<rt::Clip>("flasher")->currentFrame(), 1);
        EXPECT_LT(r->ambTransform.volume, 0.01);
        if (r->img2) {
            EXPECT_DOUBLE_EQ(r->img2->alpha(), 0);
        }
        EXPECT_EQ(globalVar::mhits, 3);

        // Trails: puffs along the flight, drifting away and back into the pool.
        h->frames(60);
        if (row.trail) {
            ASSERT_TRUE(r->trail());
            EXPECT_TRUE(r->trail()->trailArray.empty());
            EXPECT_EQ(r->trail()->trail_pool.capacity(), BulletTrail::kPuffs);
            r->tracerX = 300;
            r->tracerY = -500;
            r->bulletPlace();
            h->frames(10);
            EXPECT_EQ(r->trail()->trailArray.size(), 5u);
            h->frames(120);
            EXPECT_TRUE(r->trail()->trailArray.empty());
            EXPECT_EQ(r->trail()->trail_pool.counter(), BulletTrail::kPuffs);
        } else {
            EXPECT_FALSE(r->trail());
            shootAt({300, -500});
        }
        h->frames(1);
        EXPECT_EQ(board("shots"), "4");
        EXPECT_EQ(board("hits"), "3");
        EXPECT_EQ(board("acc"), "75");

        // Home by the side menu: the four shots fold into the weapon's total
        // (the warm-up shot not among them) and the lifetime count stays.
        ASSERT_TRUE(leave());
        EXPECT_FALSE(static_cast<const rt::Node&>(*r).onStage());
        EXPECT_EQ(r->numChildren(), 0);
        EXPECT_TRUE(r->bombArray.empty()) << "the running explosion stopped with the range";
        EXPECT_EQ(globalVar::shots, 40);
        const int weaponShots = row.screen == 1   ? globalVar::sniperShots
                                : row.screen == 2 ? globalVar::pistolShots
                                                  : globalVar::arShots;
        EXPECT_EQ(weaponShots, 9);
        EXPECT_EQ(globalVar::mshots, 0);
        EXPECT_FALSE(h->find("level_select_screen.mission")) << "a range does not reopen the mission list";
    }
}

// How a sniper range's bullet flies: on range100 onto the aim point whatever
// the rifle; on range800 with drop 8 for 64 frames to 56 below the aim and
// 64 x wind beside it.
TEST_F(Ranges, SniperBulletsLandWhereTheirRangeAndRifleSay) {
    for (int gun : {1, 16}) {
        restart();
        globalVar::gunSelect = gun;
        auto r = open(kRanges[0]);
        r->tracerX = 100;
        r->tracerY = 40;
        r->bulletPlace();
        rt::Ptr<rt::Clip> b = r->tracer;
        for (int i = 0; i < r->distNumber - 1; ++i) h->frames(1);
        EXPECT_DOUBLE_EQ(b->x(), 100);
        EXPECT_DOUBLE_EQ(b->y(), 40 - 1);
        h->frames(1);
        EXPECT_FALSE(b->parent()) << "landed and removed";
    }
    restart();
    globalVar::gunSelect = 1;
    auto r = open(kRanges[2]);
    ASSERT_EQ(r->distNumber, 8);
    const std::set<double> winds = {-0.5, -0.4, -0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3, 0.4};
    EXPECT_TRUE(winds.count(std::round(r->wind * 10) / 10));
    r->tracerX = 0;
    r->tracerY = -400;
    r->bulletPlace();
    rt::Ptr<rt::Clip> b = r->tracer;
    h->frames(63);
    ASSERT_TRUE(b->parent());
    EXPECT_NEAR(b->y(), -400 - 8 + 63, 1e-9);
    EXPECT_NEAR(b->x(), 63 * r->wind, 1e-9);
    EXPECT_EQ(r->tracerArray.size(), 1u);
    h->frames(1);
    EXPECT_TRUE(r->tracerArray.empty());
}

// Two bullets in flight: puffs and a ricochet go to the second, and the
// first still lands before it. With no wind the puffs stay in place.
TEST_F(Ranges, TheTrailFollowsTheLastBulletAndDriftsOnlyWithWind) {
    auto r = open(kRanges[1]);
    r->wind = 0;
    r->tracerX = -300;
    r->tracerY = -500;
    r->bulletPlace();
    auto first = r->tracer;
    h->frames(4);
    r->tracerX = 300;
    r->bulletPlace();
    auto second = r->tracer;
    h->frames(2);
    const auto& puffs = r->trail()->trailArray;
    ASSERT_GE(puffs.size(), 3u);
    EXPECT_NEAR(puffs.back()->x(), 300, 1.0);
    const double x = puffs.front()->x();
    h->frames(5);
    EXPECT_DOUBLE_EQ(puffs.front()->x(), x) << "no wind, no drift";
    for (int i = 0; i < 40 && first->parent(); ++i) h->frames(1);
    EXPECT_FALSE(first->parent());
    EXPECT_TRUE(second->parent()) << "the first lands first";
}

// The built pool gives nothing when it is empty: the range then skips the
// puff, and its bullets fly and land as before.
TEST_F(Ranges, AnEmptyTrailPoolSkipsThePuffAndTheShotStillLands) {
    auto r = open(kRanges[2]);
    SpritePool& pool = r->trail()->trail_pool;
    std::vector<rt::Ptr<rt::Clip>> taken;
    while (auto s = pool.getSprite()) taken.push_back(s);
    ASSERT_EQ(taken.size(), 100u);
    h->clearLog();
    const int hits = globalVar::mhits;
    EXPECT_EQ(shootAt(centreOf(r->plate(2))), static_cast<int>(std::ceil(r->distNumber * r->distActual)));
    EXPECT_TRUE(r->trail()->trailArray.empty());
    EXPECT_EQ(globalVar::mhits, hits + 1);
    EXPECT_FALSE(h->logged("ERROR")) << "no error escaped the update";
    for (auto& s : taken) pool.returnSprite(s);
    shootAt({0, -500});
    EXPECT_FALSE(r->trail()->trailArray.empty());
}

// A point on two targets counts two hits (the accuracy can pass 100); an
// exploded drum stays a target without a second explosion, and on range200
// a shot on it hides the close-up; a point in `noHit` hits nothing but
// still raises dust.
TEST_F(Ranges, OverlapsExplodedDrumsAndTheNoHitZone) {
    auto r = open(kRanges[1]);
    // A plate moved onto the paper target.
    auto plate = r->plate(3);
    const rt::Point c = paperCentre();
    plate->setPosition(c.x, c.y + 8);
    const rt::Point both = r->globalToLocal(plate->at("main")->localToGlobal({0, -17}));
    shootAt(both);
    EXPECT_EQ(globalVar::mshots, 1);
    EXPECT_EQ(globalVar::mhits, 2);
    h->frames(1);
    EXPECT_EQ(board("acc"), "200");
    EXPECT_DOUBLE_EQ(r->img2->alpha(), 1) << "the paper's close-up, shown after the plate hid it";
    plate->setPosition(309, -36);

    auto drum = r->drum(1);
    const rt::Point d = centreOf(drum);
    shootAt(d);
    EXPECT_EQ(r->bombArray.size(), 1u);
    shootAt(paperCentre());
    EXPECT_DOUBLE_EQ(r->img2->alpha(), 1);
    shootAt(d);
    EXPECT_EQ(globalVar::mhits, 5);
    EXPECT_EQ(r->bombArray.size(), 1u) << "no second explosion";
    EXPECT_DOUBLE_EQ(r->img2->alpha(), 0) << "range200: a shot on the spent drum hides the close-up";

    // Below the cover's edge: no target, dust.
    const int dust = count(*r, "fx_dustUp");
    const int hits = globalVar::mhits;
    shootAt({-300, 200});
    EXPECT_EQ(globalVar::mhits, hits);
    EXPECT_EQ(count(*r, "fx_dustUp"), dust + 1);

    // On range800 a spent drum leaves the close-up alone.
    restart();
    r = open(kRanges[2]);
    const rt::Point d8 = centreOf(r->drum(0));
    shootAt(d8);
    shootAt(paperCentre());
    shootAt(d8);
    EXPECT_DOUBLE_EQ(r->img2->alpha(), 1);
}

// The close-up keeps every hole: a steel hit hides it, the next paper hit
// shows it again with all of them.
TEST_F(Ranges, TheCloseUpKeepsEveryHole) {
    auto r = open(kRanges[4]);
    const rt::Point c = paperCentre();
    shootAt(c);
    shootAt({c.x + 4, c.y + 6});
    EXPECT_EQ(count(*r->img2, "rangeHole"), 2);
    EXPECT_EQ(count(*r, "rangeHole"), 2) << "the pistol range also holes the paper itself";
    shootAt(centreOf(r->plate(8)));
    EXPECT_DOUBLE_EQ(r->img2->alpha(), 0);
    shootAt({c.x - 5, c.y});
    EXPECT_DOUBLE_EQ(r->img2->alpha(), 1);
    EXPECT_EQ(count(*r->img2, "rangeHole"), 3);
}

// On the hand-weapon ranges a plate still swinging is not restarted, yet the
// hit counts and sparks; past frame 130 it restarts.
TEST_F(Ranges, AHandRangePlateSwingingIsNotRestartedButTheHitCounts) {
    auto r = open(kRanges[3]);
    auto plate = r->plate(7);
    const rt::Point p = centreOf(plate);
    shootAt(p);
    h->frames(3);
    const int frame = plate->currentFrame();
    ASSERT_GT(frame, 2);
    plate->showFrame(60);  // lying down: its face no longer where it stood
    plate->play();
    const int sparks = count(*r, "fx_sparker");
    shootAt(centreOf(plate));
    EXPECT_EQ(globalVar::mhits, 2);
    EXPECT_GT(plate->currentFrame(), 60) << "not restarted";
    EXPECT_GT(count(*r, "fx_sparker"), sparks);
    plate->showFrame(PracticeRange::kSwingEnd + 1);
    shootAt(centreOf(plate));
    EXPECT_EQ(plate->currentFrame(), 2);
}

// An explosion silences the ambience; it is back in about 1000 frames.
TEST_F(Ranges, AnExplosionSilencesTheAmbienceUntilItFadesBackIn) {
    auto r = open(kRanges[3]);
    shootAt(centreOf(r->drum(2)));
    EXPECT_LT(r->ambTransform.volume, 0.01);
    h->frames(500);
    EXPECT_NEAR(r->ambTransform.volume, 0.5, 0.01);
    EXPECT_TRUE(r->bombArray.empty()) << "the explosion ended by itself";
    h->frames(510);
    EXPECT_DOUBLE_EQ(r->ambTransform.volume, 1);
}

// Every moving plate turns at its bounds and never strays past them by a step.
TEST_F(Ranges, MovingPlatesTurnAtTheirBounds) {
    for (const RangeRow& row : kRanges) {
        SCOPED_TRACE(row.scene);
        restart();
        auto r = open(row);
        for (int f = 0; f < 400; ++f) {
            h->frames(1);
            for (const auto& m : r->values().moving) {
                auto p = r->plate(m.plate);
                const double v = m.prop == practice::MovingPlate::Prop::X   ? p->x()
                                 : m.prop == practice::MovingPlate::Prop::Y ? p->y()
                                                                            : p->rotation();
                ASSERT_GT(v, m.lower - m.step - 1e-9);
                ASSERT_LT(v, m.upper + m.step + 1e-9);
            }
        }
    }
}

// The range's board follows the sniper's view at a constant size.
TEST_F(Ranges, TheSniperBoardSettlesAtTheViewCentre) {
    auto r = open(kRanges[0]);
    h->tap("hud.buttons.zoomer.zoomIn", 1);
    h->frames(150);
    const double z = screen()->zoomNum;
    ASSERT_GT(z, 1);
    EXPECT_NEAR(r->board()->x(), -r->x() / z, 0.5);
    EXPECT_NEAR(r->board()->y(), -r->y() / z, 0.5);
    EXPECT_DOUBLE_EQ(r->board()->scaleX(), 1 / z);
}

// Every name a range reaches is in the art.
TEST_F(Ranges, EveryNameARangeReachesIsInTheArt) {
    for (const RangeRow& row : kRanges) {
        SCOPED_TRACE(row.scene);
        auto r = scenes::make(row.scene, main()).as<PracticeRange>();
        ASSERT_TRUE(r);
        for (const char* n : {"hud.shots", "hud.hits", "hud.acc", "noHit", "sparker", "duster"})
            EXPECT_TRUE(r->find(n)) << n;
        for (int i = 0; i < row.drums; ++i) EXPECT_TRUE(r->drum(i)->find("main"));
        EXPECT_TRUE(r->plate(0)->find("main"));
        EXPECT_GT(r->plate(0)->totalFrames(), PracticeRange::kSwingEnd);
        EXPECT_TRUE(r->paper()->find("main"));
        r->remover();
    }
    for (const char* sym : {"rangeHole", "ric_clip", "fx_sparker", "fx_dustUp", "shotBullet", "trail_mc",
                            "range100_c1", "range200_c1", "range800_c1"})
        EXPECT_TRUE(rt::Clip::make(sym)) << sym;
}

}  // namespace
