/*
 * Builds what the warehouse stages share: a settings block completed with the caller's figures,
 * and a snowfall kept as a list of flakes. A scene adds the snow once its figures stand, so that
 * it lies on top, calls fall() at each update and clear() when it is taken down. After clear() the
 * list is empty and fall() does nothing.
 */
#include "missions/chapter3/warehouse_yard.hpp"

#include <cmath>
#include <numbers>

namespace yard {

shot::Settings settings(std::vector<shot::Placement> figures) {
    shot::Settings s(shot::Preset::ChapterOne);
    s.distActual = 8.2;
    s.wind = 0;
    s.ambience = "ambience_war1";
    s.ambienceAt = 0;
    s.trailOpacity = 0.5;
    s.blood = blood();
    s.placements = std::move(figures);
    shot::Placement cover1 = shot::cover("bg_flash_warehouse_c1", 216, 217);
    cover1.field = "cover1";
    s.placements.push_back(shot::clip("bg_flash_warehouse_c2", "cover2", -1, 47));
    s.placements.push_back(cover1);
    s.surfaces = {dustBurst()};
    s.rulesBeforeTrail = true;
    s.hintNum = kHint;
    return s;
}

shot::Surface dustBurst() {
    shot::Surface s;
    s.zone = "hitter";
    s.placed = "dust";
    s.placedTurnFrom = -45;
    s.placedTurnSpan = 90;
    s.placedAt = "cover2";
    return s;
}

shot::Blood blood() {
    shot::Blood b;
    b.sprayFromZero = true;
    b.puffs = {{"puff1", shot::Blood::Puff::Restack::AtTarget},
               {"puff2", shot::Blood::Puff::Restack::AtTargetThenSwap}};
    b.scale = 0.3;
    b.alpha = 0.8;
    return b;
}

// Each flake starts above the view, with its own size, speed, opacity and
// turn rate (independent draws).
std::vector<Flake> addSnowAndFog(rt::Node& scene) {
    std::vector<Flake> flakes;
    flakes.reserve(kFlakes);
    for (int i = 0; i < kFlakes; ++i) {
        Flake f;
        f.clip = rt::Clip::make("flake_mc");
        f.clip->setX(-960 + 1920 * rt::random());
        // Starting heights spread from -640 up to -1920, so the snow sets in gradually: at speed 2
        // the highest flake needs 640 updates to come down to -640.
        f.clip->setY(-640 - 1280 * rt::random());
        const double s = 0.2 + 0.8 * rt::random();
        f.clip->setScaleX(s);
        f.clip->setScaleY(s);
        // The size caps the speed: a flake of scale 0.2 falls at 2 to 4 an update, one of scale 1
        // at 2 to 12.
        f.speed = 2 + rt::random() * 10 * s;
        f.clip->setAlpha((5 + std::floor(5 * rt::random())) * 0.1);
        // In degrees per update, between -pi and 0, as fall() converts it to radians; a full swing
        // takes at least 115 updates.
        f.k = -std::numbers::pi + std::numbers::pi * rt::random();
        scene.addChild(f.clip);
        flakes.push_back(std::move(f));
    }
    rt::Ptr<rt::Clip> fog = rt::Clip::make("fx_fog2");
    fog->setName("fog");
    scene.addChild(fog);
    return flakes;
}

void fall(std::vector<Flake>& flakes) {
    for (Flake& f : flakes) {
        rt::Clip& c = *f.clip;
        f.rad += f.k * std::numbers::pi / 180;
        // The cosine swings between -1 and 1, so with the drift x changes by -1.2 to 0.8 an
        // update.
        c.setX(c.x() - (std::cos(f.rad) + wind2));
        c.setY(c.y() + f.speed);
        if (c.y() >= kFloor) c.setY(-kFloor);
        // The second test must be an else: a flake just put at -750 would meet it and be sent
        // straight back to 750.
        if (c.x() >= kSide)
            c.setX(-kSide);
        else if (c.x() <= -kSide)
            c.setX(kSide);
    }
}

void clear(std::vector<Flake>& flakes) {
    for (Flake& f : flakes)
        if (f.clip) f.clip->removeFromParent();
    flakes.clear();
}

}  // namespace yard
