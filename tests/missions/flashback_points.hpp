// Points on the flashback soldiers, read from their art (they are drawn at
// more than one size): the middle of the head zone, a chest point below it,
// and a point on the outline off the body, in the scene's coordinates.
#pragma once

#include "scene_fixture.hpp"

namespace scenetest {

class FlashbackTest : public ChapterTest {
protected:
    static rt::Point headOf(const rt::Ptr<rt::Clip>& fig) {
        const rt::Rect r = ShotModel::body(*fig)->at("head")->getBounds(fig.get());
        return pointOn(fig, r.x + r.width / 2, r.y + r.height / 2);
    }
    static rt::Point chestOf(const rt::Ptr<rt::Clip>& fig) {
        const rt::Rect r = ShotModel::body(*fig)->at("head")->getBounds(fig.get());
        return pointOn(fig, r.x + r.width / 2, r.bottom() + r.height * 1.4);
    }
    // A point inside the figure's outline beside its body.
    static rt::Point besideOf(const rt::Ptr<rt::Clip>& fig) {
        const rt::Rect o = fig->at("alarm")->getBounds(fig.get());
        return pointOn(fig, o.x + o.width * 0.05, o.y + o.height * 0.8);
    }
};

}  // namespace scenetest
