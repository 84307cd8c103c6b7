/*
 * Gives practice scenes their starting shot settings and the effects shown at an impact. A scene
 * takes practiceSettings, overrides what differs and hands the result to the shot model;
 * plateSparks and blast then run during play, when a hit is judged. Their random parts are drawn
 * anew at each call.
 */
#include "practice/practice_scene.hpp"

#include "shell/explosion.hpp"
#include "shell/screen_manager.hpp"

namespace practice {

shot::Settings practiceSettings(const std::string& objectivePath, int objectiveLine) {
    shot::Settings s(shot::Preset::ChapterOne);
    s.kind = shot::Kind::Instant;
    s.instantClip = "shotBullet";
    s.ambience = "ambience_field1";
    // A practice scene counts the attempt only; the play screen folds it into
    // its weapon's totals when the player leaves.
    s.lifetimeCounts = false;
    s.killPhoto = false;
    s.headPath.clear();
    s.blood = shot::Blood::none();
    s.objectivePath = objectivePath;
    s.objectiveLine = objectiveLine;
    s.enemyCount = 100;
    s.bonusArray = 100;
    s.hintNum = -1;
    return s;
}

std::vector<shot::Surface> steelAndDust(double sparkScale, double dustScale) {
    shot::Surface sparks;
    sparks.zone = "sparker";
    sparks.impact = "fx_sparker";
    sparks.scale = sparkScale;
    sparks.tilt = 70;
    shot::Surface dust;
    dust.zone = "duster";
    dust.impact = "fx_dustUp";
    dust.scale = dustScale;
    dust.tilt = 40;
    // The order is fixed, sparks at index 0 and dust at 1, because callers change an entry by
    // index.
    return {sparks, dust};
}

void PracticeScene::effect(const std::string& symbol, const rt::Point& at, double rotation, double sx, double sy) {
    rt::Ptr<rt::Clip> c = rt::Clip::make(symbol);
    c->setPosition(at.x, at.y);
    c->setRotation(rotation);
    c->setScaleX(sx);
    c->setScaleY(sy);
    addChild(c);
    c->playFrom(1);
}

void PracticeScene::plateSparks(const rt::Point& at, double scale, const rt::Point& from, const Ricochet& r) {
    effect("fx_sparker", at, -70 + rt::random() * 140, scale, scale);
    if (rt::randomInt(3) != 0) return;
    // Only the x scale varies: base 0.4 and spread 0.8 give 0.4 up to 1.2, while r.y is used as it
    // is.
    const double sx = r.base + rt::random() * r.spread;
    effect("ric_clip", from, -120 + rt::random() * 100, sx, r.y);
}

void PracticeScene::blast(double x, double y, double scale, double joltY) {
    rt::Sound("boom").play();
    if (rt::Ptr<rt::Clip> f = hud("flasher")) f->playFrom(2);
    explode(x, y, scale, y, "cover");
    if (main_class) main_class->setPosition(538 + rt::random() * 60, joltY);
    // The shared transform is zeroed even when no channel is playing; the channel gets it only
    // where one exists.
    ambTransform.volume = 0;
    if (ambChannel) ambChannel->setSoundTransform(ambTransform);
}

}  // namespace practice
