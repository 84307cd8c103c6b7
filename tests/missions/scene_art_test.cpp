// Every name the scenes reach exists in the art: the backdrops' zones and
// placed effects, the figures' states with their bodies, heads and
// animation lengths, the covers, the effects, and the HUD's lesson pages.
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "missions/chapter1/baydoor_gunman.hpp"
#include "shell/shot_model.hpp"
#include "scene_fixture.hpp"

using namespace scenetest;

namespace {

const char* const kChapter1[] = {"bg_lot",      "bg_cafe",     "bg_court",    "bg_laundry",
                                 "bg_briefcase", "bg_hospital", "bg_safehouse", "bg_barn"};
// Every scene whose values the zone test reads, and every scene whose
// figures have the shared states (the first two baydoor phases' gunmen too).
const char* const kEveryScene[] = {"bg_lot",       "bg_cafe",      "bg_court",   "bg_laundry",  "bg_briefcase",
                                   "bg_hospital",  "bg_safehouse", "bg_barn",    "bg_baydoor_a", "bg_baydoor",
                                   "bg_baydoor2", "bg_flash_fence", "bg_flash_fence2", "bg_tracks", "bg_captain",
                                   "bg_apartment", "bg_flash_range", "bg_flash_factory",
                                   "bg_flash_patrol", "bg_tanks", "bg_flash_school",
                                   "bg_garage", "bg_trailer", "bg_suicide", "bg_fountain",
                                   "bg_flash_railway", "bg_flash_warehouse", "bg_flash_warehouse2",
                                   "bg_bridge", "bg_runway", "bg_bank", "bg_parkade",
                                   "bg_creek", "bg_subway", "bg_cellphone", "bg_field",
                                   "bg_skybar", "bg_highway",
                                   "bg_driveway", "bg_marshland"};
const char* const kFigureScenes[] = {"bg_lot",      "bg_cafe", "bg_court",     "bg_laundry", "bg_briefcase",
                                     "bg_hospital", "bg_safehouse", "bg_barn", "bg_baydoor_a", "bg_baydoor", "bg_captain",
                                     "bg_garage", "bg_parkade", "bg_creek", "bg_subway"};

class SceneArt : public SceneTest {
protected:
    rt::Ptr<ShotModel> make(const std::string& cls) {
        auto s = scenes::make(cls, game.get()).as<ShotModel>();
        if (s) host(s);
        return s;
    }
    static bool hasSymbol(const std::string& name) { return rt::SymbolLibrary::instance().find(name) != nullptr; }
};

TEST_F(SceneArt, TheArtLoadsAndEveryInstanceNamesASymbol) { EXPECT_TRUE(rt::art::validate().empty()); }

TEST_F(SceneArt, EveryZoneAndPlacedEffectTheValuesNameIsInTheBackdrop) {
    for (const char* cls : kEveryScene) {
        SCOPED_TRACE(cls);
        auto scene = make(cls);
        ASSERT_TRUE(scene);
        const shot::Settings& s = scene->settings();
        auto need = [&](const std::string& name) {
            if (!name.empty()) {
                EXPECT_TRUE(scene->getChildByName(name) || scene->field(name)) << name;
            }
        };
        if (!s.maskInTarget) need(s.bodyMask);  // else a path inside each target
        need(s.shapeMask);
        for (auto& sf : s.surfaces) {
            need(sf.zone);
            need(sf.placed);
            need(sf.below);
            need(sf.placedAt);
            for (auto& sym : {sf.impact, sf.dust})
                if (!sym.empty()) {
                    EXPECT_TRUE(hasSymbol(sym)) << sym;
                }
        }
        if (!s.blood.newSpray) need(s.blood.spray);
        need(s.blood.puff);
        if (s.blood.splat == shot::Blood::Splat::Placed) need(s.blood.placedSplat);
        for (auto& p : s.placements) {
            EXPECT_TRUE(hasSymbol(p.symbol)) << p.symbol;
            need(p.below);
            need(p.above);
        }
        // Zones are invisible; they are hit-tested by their shapes.
        for (const char* z : {"noHit", "hitter", "glass", "sparker"})
            if (auto zone = scene->getChildByName(z)) {
                EXPECT_FALSE(zone->visible()) << z;
            }
    }
}

TEST_F(SceneArt, EveryFigureHasItsStatesWithABodyAndAHead) {
    // Figures without a head zone: a head shot kills them as a body shot does.
    const std::set<std::string> headless = {"bg_cafe_t2"};
    // The frames of "panic", "death" and "head" where a figure's scene wants
    // them elsewhere than 2, 3, 4.
    struct States {
        int panic, death, head;
    };
    const std::map<std::string, States> moved = {
        {"bg_hospital_t2", {3, 2, 2}}, {"bg_hospital_t3", {3, 2, 4}}, {"bg_cabin_t2", {9, 10, 11}},
        {"bg_garage_t1", {2, 3, 3}},
        {"bg_creek_t1", {2, 3, 3}}, {"bg_subway_t1", {3, 4, 5}}};
    for (const char* cls : kFigureScenes) {
        auto scene = make(cls);
        for (auto& fig : scene->targetArray) {
            SCOPED_TRACE(fig->className());
            const bool head = !headless.count(fig->className());
            const auto m = moved.find(fig->className());
            const States st = m == moved.end() ? States{2, 3, 4} : m->second;
            for (const char* label : {"panic", "death", "head"}) ASSERT_TRUE(fig->hasLabel(label)) << label;
            EXPECT_EQ(fig->frameOf("panic"), st.panic);
            EXPECT_EQ(fig->frameOf("death"), st.death);
            EXPECT_EQ(fig->frameOf("head"), st.head);
            for (int f : {1, st.panic, st.death, st.head}) {
                fig->showFrame(f);
                auto body = ShotModel::body(*fig);
                ASSERT_TRUE(body) << "frame " << f;
                // The alive and alarmed bodies hold the head zone (a figure
                // hidden from view has no body to hit at all).
                if ((f == 1 || f == st.panic) && body->numChildren() > 0) {
                    EXPECT_EQ(static_cast<bool>(body->find("head")), head) << "frame " << f;
                }
            }
            fig->showFrame(1);
        }
    }
}

TEST_F(SceneArt, DeathsEndOnFrame150AndAlarmsRunPastTheFramesTheRulesRead) {
    for (const char* cls : kChapter1) {
        auto scene = make(cls);
        for (auto& placed : scene->targetArray) {
            // A fresh figure on the stage, away from the scene's rules.
            auto fig = rt::Clip::make(placed->className());
            h->stage()->addChild(fig);
            SCOPED_TRACE(std::string(cls) + " " + fig->className());
            fig->showFrame(2);
            h->frames(125);
            EXPECT_GE(ShotModel::bodyFrame(*fig), 120);
            for (const char* kill : {"death", "head"}) {
                fig->showFrame(kill);
                h->frames(200);
                EXPECT_EQ(ShotModel::bodyFrame(*fig), 150) << kill;
            }
        }
    }
}

// The baydoor gunmen fire at their body's frame F while alarmed, and the
// rules loop them back to R: their alarmed bodies reach F, hold a "hurt"
// stretch before it, and keep the head zone.
TEST_F(SceneArt, TheBaydoorGunmenReachTheirFireFrames) {
    for (auto [sym, fireFrame] : {std::pair{"bg_baydoor_t1", 85}, {"bg_baydoor_t2", 110}, {"bg_parkade_t3", 110},
                                  {"bg_parkade_t1", 75}, {"bg_parkade_t2", 80}, {"bg_parkade_t4", 115}}) {
        SCOPED_TRACE(sym);
        auto fig = rt::Clip::make(sym);
        fig->showFrame(2);
        auto body = ShotModel::body(*fig);
        ASSERT_TRUE(body->hasLabel("hurt"));
        EXPECT_LT(body->frameOf("hurt"), fireFrame - 20);
        EXPECT_GT(body->totalFrames(), fireFrame);
        EXPECT_TRUE(body->find("head"));
    }
}

// The pop-up gunman's routine stops where his own update and the scene's
// rules read it, and his two looks each hold a body with a head.
TEST_F(SceneArt, ThePopUpGunmanAndTheBossStopOnTheFramesTheCodeReads) {
    auto g = rt::Clip::make("bg_baydoor2_t1");
    ASSERT_TRUE(g.as<bg_baydoor2_t1>()) << "the symbol builds the gunman's class";
    g.as<bg_baydoor2_t1>()->remove();  // his own routine off: the art alone
    h->stage()->addChild(g);
    for (int look : {1, 2}) {
        g->showFrame(look);
        auto body = ShotModel::body(*g);
        ASSERT_TRUE(body);
        EXPECT_EQ(body->totalFrames(), 580);
        EXPECT_TRUE(body->find("head"));
        for (int stop : {195, 285, 480, 580}) {
            body->playFrom(stop - 1);
            h->frames(3);
            EXPECT_EQ(body->currentFrame(), stop);
        }
        for (int back : {325, 390}) {
            body->playFrom(back - 1);
            h->frames(2);
            EXPECT_GE(body->currentFrame(), 160);
            EXPECT_LT(body->currentFrame(), 176);
        }
    }
    auto boss = rt::Clip::make("bg_baydoor2_t3");
    h->stage()->addChild(boss);
    EXPECT_TRUE(ShotModel::body(*boss)) << "his body on his run";
    boss->playFrom(43);
    h->frames(2);
    EXPECT_LT(boss->currentFrame(), 40) << "the run loops back into his hittable frames";
    for (int stop : {150, 260, 265}) {
        boss->playFrom(stop - 1);
        h->frames(3);
        EXPECT_EQ(boss->currentFrame(), stop);
    }
}

// The fence's props: a can shows its hit at "death"; the bird perches on 1,
// flies off at "panic" and falls at "death" and "headshot" (both frame 3),
// where its body lands from its frame 20 on; its two puffs and feathers.
TEST_F(SceneArt, TheFencesCansAndBird) {
    auto can = rt::Clip::make("tar_can");
    ASSERT_TRUE(can->hasLabel("death"));
    EXPECT_NE(can->frameOf("death"), 1);
    auto bird = rt::Clip::make("t_bird");
    EXPECT_EQ(bird->frameOf("panic"), 2);
    EXPECT_EQ(bird->frameOf("death"), 3);
    EXPECT_EQ(bird->frameOf("headshot"), 3);
    for (int f : {1, 2, 3}) {
        bird->showFrame(f);
        ASSERT_TRUE(ShotModel::body(*bird)) << f;
        EXPECT_TRUE(ShotModel::body(*bird)->find("head")) << f;
    }
    EXPECT_GT(ShotModel::body(*bird)->totalFrames(), 20);
    auto scene = make("bg_flash_fence2");
    for (const char* fx : {"puff1", "puff2", "feathers"}) EXPECT_TRUE(scene->field(fx)) << fx;
    EXPECT_EQ(scene->field("feathers")->className(), "birdHitClip");
}

TEST_F(SceneArt, WalkersMoveTheirLegs) {
    for (const char* sym : {"bg_court_t1", "bg_subway_t2", "bg_subway_t3", "bg_subway_t4", "bg_subway_t5"}) {
        SCOPED_TRACE(sym);
        auto fig = rt::Clip::make(sym);
        h->stage()->addChild(fig);
        auto leg = ShotModel::body(*fig)->at("legFront");
        const double r = leg->rotation();
        h->frames(15);
        EXPECT_NE(leg->rotation(), r);
    }
    auto guard = rt::Clip::make("bg_laundry_t3");
    ASSERT_GE(guard->totalFrames(), 5);
    guard->showFrame(5);
    EXPECT_TRUE(ShotModel::body(*guard)->find("head"));
    EXPECT_TRUE(ShotModel::body(*guard)->find("legFront"));
}

TEST_F(SceneArt, TheAimMarkHoldsItsCaptionAndCountsTheHold) {
    auto scene = make("bg_lot");
    auto aim = scene->field("aim");
    ASSERT_TRUE(aim);
    EXPECT_GE(aim->totalFrames(), 144);
    EXPECT_EQ(aim->currentFrame(), 1);
    EXPECT_TRUE(aim->find<rt::TextField>("txt_aimhere"));
}

TEST_F(SceneArt, TheEffects) {
    for (const char* sym : {"shotBullet", "shotHitClip", "shotHitImpact", "glassHitImpact", "fx_glassDust", "bloodSpray",
                            "bloodPuff", "fx_dustUp", "fx_sparker", "fx_impactEarth", "bloodSplat", "trail_mc"})
        EXPECT_TRUE(hasSymbol(sym)) << sym;
    auto spray = rt::Clip::make("bloodSpray");
    ASSERT_EQ(spray->totalFrames(), 8);
    for (int f = 1; f <= 8; ++f) {
        spray->showFrame(f);
        EXPECT_TRUE(spray->find<rt::Clip>("main")) << f;
    }
    // The burst at the player rests on frame 1 and comes back there.
    auto impact = rt::Clip::make("fx_impactEarth");
    h->stage()->addChild(impact);
    h->frames(2);
    EXPECT_EQ(impact->currentFrame(), 1);
    impact->play();
    h->frames(impact->totalFrames() + 2);
    EXPECT_EQ(impact->currentFrame(), 1);
    EXPECT_FALSE(impact->isPlaying());
}

// The HUD is the play screens' art; the lessons of the tutorial and the
// laundry's armoury hint need these pages of its `tutorial` child.
TEST_F(SceneArt, TheHudHasTheLessonPages) {
    if (!hasSymbol("hudClip")) GTEST_SKIP() << "no hudClip in the art yet";
    auto hud = rt::Clip::make("hudClip");
    for (const char* c : {"headshot", "trophyDing", "danger", "buttons.fire", "ender.bonusAcc", "ender.bonusHead", "ender.blocker"})
        EXPECT_TRUE(hud->find(c)) << c;
    auto tut = hud->find<rt::Clip>("tutorial");
    ASSERT_TRUE(tut);
    ASSERT_GE(tut->totalFrames(), 8);
    const std::vector<std::pair<int, std::vector<const char*>>> pages = {
        {2, {"txt_drag", "txt_invx", "txt_invy", "invx", "invy", "btn_invx", "btn_invy"}},
        {3, {"txt_zoomin", "txt_zoom"}},
        {4, {"txt_zoomin", "txt_zoom"}},
        {5, {"img_layout", "img_layout.txt_shoot"}},
        {8, {"txt_distance", "btn_rifle"}}};
    for (auto& [frame, names] : pages) {
        tut->showFrame(frame);
        for (const char* n : names) EXPECT_TRUE(tut->find(n)) << "tutorial frame " << frame << ": " << n;
    }
    tut->showFrame(2);
    EXPECT_GE(tut->at<rt::Clip>("invx")->totalFrames(), 2);
    EXPECT_GE(tut->at<rt::Clip>("invy")->totalFrames(), 4);
    tut->showFrame(5);
    EXPECT_GE(tut->at<rt::Clip>("img_layout")->totalFrames(), 2);
    EXPECT_GE(hud->at<rt::Clip>("danger")->totalFrames(), 51);
}

// Every person a scene places, in every registered scene, is drawn at a size
// a player can aim at: as large in the scene (stage units, scope unzoomed)
// as the people of every other mission, from the far figures of the subway
// to the near ones of the cafe. A figure drawn at another size than it is
// placed at (a person-sized clip placed at a seventh) falls outside.
TEST_F(SceneArt, EveryPlacedPersonHasOneSizeOnScreenAcrossTheStory) {
    const std::set<std::string> notPeople = {"t_bird"};
    // Bystanders a scene places far behind its target, whom the player must
    // not shoot: the creek's passer-by, a subway figure placed at a quarter.
    const std::set<std::pair<std::string, std::string>> farBystanders = {{"bg_creek", "targets2"}};
    // The larger side of the body as it first shows (crouched gunmen are
    // wide, standing ones tall) and of its head zone.
    constexpr double kBodyMin = 55, kBodyMax = 190, kHeadMin = 10, kHeadMax = 34;
    int people = 0;
    for (const std::string& cls : scenes::names()) {
        auto scene = make(cls);
        if (!scene) continue;
        for (const rt::Ptr<rt::Clip>& fig : scene->targetArray) {
            if (!fig || notPeople.count(fig->className())) continue;
            if (farBystanders.count({cls, fig->name()})) continue;
            auto body = ShotModel::body(*fig);
            auto head = body ? body->find("head") : nullptr;
            if (!head) continue;
            SCOPED_TRACE(cls + ": " + fig->name() + " (" + fig->className() + ")");
            ++people;
            const rt::Rect b = body->getBounds(scene.get());
            const rt::Rect hd = head->getBounds(scene.get());
            const double bodySide = std::max(b.width, b.height), headSide = std::max(hd.width, hd.height);
            EXPECT_GE(bodySide, kBodyMin);
            EXPECT_LE(bodySide, kBodyMax);
            EXPECT_GE(headSide, kHeadMin);
            EXPECT_LE(headSide, kHeadMax);
        }
        scene->remover();
    }
    EXPECT_GT(people, 30) << "the story's people are all measured";
}

}  // namespace

// The brawl's rounds, played on their own: a landed punch runs to the
// round-end frame, a blocked tap and an unanswered attack stop on the check
// frame, and the animation resumed there comes back to a new landing window
// before it stands on a check frame again.
TEST_F(SceneArt, BrawlRoundsLeadWhereTheFightExpects) {
    const int lo[] = {240, 60, 151}, hi[] = {285, 86, 167}, check[] = {343, 269, 319}, end[] = {427, 360, 500};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r + 1);
        auto anim = rt::Clip::make("bouncer_round" + std::to_string(r + 1));
        h->stage()->addChild(anim);
        auto runTo = [&](auto stop) {
            for (int i = 0; i < 1000 && !stop(); ++i) h->frames(1);
            return stop();
        };
        anim->playFrom("punch");
        EXPECT_GT(anim->currentFrame(), check[r]) << "the punch follows the check frame";
        ASSERT_TRUE(runTo([&] { return anim->currentFrame() == end[r] && !anim->isPlaying(); }));
        anim->playFrom("blocked");
        EXPECT_GE(anim->currentFrame(), end[r] + 1) << "past every tap that counts";
        ASSERT_TRUE(runTo([&] { return anim->currentFrame() == check[r] && !anim->isPlaying(); }));
        anim->play();  // resumed on the check frame
        h->frames(1);
        bool window = false;
        ASSERT_TRUE(runTo([&] {
            window = window || (anim->currentFrame() > lo[r] && anim->currentFrame() < hi[r]);
            return anim->currentFrame() == check[r];
        }));
        EXPECT_TRUE(window) << "a new landing window before the next check";
        anim->removeFromParent();
    }
    EXPECT_TRUE(hasSymbol("bg_bouncer"));
    auto screen = rt::Clip::make("bg_bouncer");
    for (const char* child : {"main", "loadScreen", "loadScreen.objective.txt", "deathClip", "ender", "menuClip",
                              "menuClip.img", "menuClip.touchOut", "menuClip.touchHome", "pauser", "pauser.btn_unpause",
                              "btn_pause"})
        EXPECT_TRUE(screen->find(child)) << child;
    EXPECT_EQ(screen->at<rt::Clip>("deathClip")->totalFrames(), 220);
    EXPECT_GE(screen->at<rt::Clip>("loadScreen")->totalFrames(), 150);
    auto ender = screen->at<rt::Clip>("ender");
    ender->showFrame(2);
    for (const char* child : {"txt_title", "txt_btn0", "txt_btn2", "mainMenu", "retry", "rifle", "btn_hint",
                              "img_picture", "gunPick", "hint"})
        EXPECT_TRUE(ender->find(child)) << "fail layout: " << child;
    EXPECT_FALSE(ender->find("cont"));
    ender->showFrame(3);
    for (const char* child : {"txt_title", "txt_desc1", "txt_desc4", "txt_btn3", "moneyEarn", "moneyTotal", "cont",
                              "img_bonus", "img_picture", "gunPick"})
        EXPECT_TRUE(ender->find(child)) << "win layout: " << child;
    EXPECT_FALSE(ender->find("btn_hint")) << "the win page has no hint box";
}
