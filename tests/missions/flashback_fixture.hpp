// Chapter-3 scenes on the test play screen: points on a figure found from
// its own drawing (its body's bounds and head zone), whatever size the art
// draws it, and shots that land on the next update.
#pragma once

#include "scene_fixture.hpp"

namespace scenetest {

class FlashbackTest : public ChapterTest {
protected:
    static rt::Point centreOf(const rt::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
    // In the figure's scene: its head zone's centre, a point of its body
    // `down` of the way from its top (under the head), and a point on the
    // figure's own shape beside its body (a near miss).
    static rt::Point headOf(const rt::Ptr<rt::Clip>& fig) {
        return centreOf(ShotModel::body(*fig)->at("head")->getBounds(fig->parent()));
    }
    static rt::Point bodyOf(const rt::Ptr<rt::Clip>& fig, double down = 0.45) {
        const rt::Rect r = ShotModel::body(*fig)->getBounds(fig->parent());
        return {headOf(fig).x, r.y + r.height * down};
    }
    static rt::Point besideOf(const rt::Ptr<rt::Clip>& fig) {
        const rt::Rect r = fig->getBounds(fig->parent());
        return {r.x + 3, r.y + r.height / 2};
    }
    void kill(ShotModel& scene, const rt::Ptr<rt::Clip>& fig, bool head = false) {
        shootAt(scene, head ? headOf(fig) : bodyOf(fig));
    }
    static int frameOf(const rt::Ptr<rt::Clip>& fig) { return fig->currentFrame(); }
    // Frames until every figure listed lies dead with its death over.
    int untilDeathsEnd(ShotModel& scene, std::initializer_list<rt::Ptr<rt::Clip>> figs) {
        return until([&] {
            for (auto& f : figs)
                if (!(ShotModel::isDead(*f) && ShotModel::bodyFrame(*f) == 150)) return false;
            return true;
        }, 400);
    }
};

}  // namespace scenetest
