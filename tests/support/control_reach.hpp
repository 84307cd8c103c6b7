// Whether a player's press reaches a control: at the centre of the control
// and at the middle of the words of every text drawn on it, the node a press
// there is dispatched to must be the control or a child of it. A label, an
// icon or a cover that takes the press there makes the control dead for a
// player even when a tap by name finds a live corner of it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/rt.hpp"
#include "runtime/testing/harness.hpp"

namespace testsupport {

// The stage point at the middle of a text field's words (its first line).
inline rt::Point wordsMiddle(const rt::TextField& t) {
    const rt::Rect b = t.ownBounds();
    const double w = t.textWidth();
    double x = b.x + b.width / 2;
    if (t.format().align == rt::TextAlign::Left) x = b.x + rt::TextField::kGutter + w / 2;
    if (t.format().align == rt::TextAlign::Right) x = b.x + b.width - rt::TextField::kGutter - w / 2;
    const double y = b.y + rt::TextField::kGutter + std::min(t.textHeight(), t.lineHeight()) / 2;
    return t.localToGlobal({x, y});
}

// Every visible text with words on the stage.
inline void visibleTexts(const rt::Ptr<rt::Node>& n, std::vector<rt::Ptr<rt::TextField>>& out) {
    if (!n->visible()) return;
    if (auto t = n.as<rt::TextField>()) {
        if (!t->text().empty() && t->alpha() > 0) out.push_back(t);
        return;
    }
    for (auto& c : n->children()) visibleTexts(c, out);
}

// The spots of `control` a press does not reach, described; empty when
// every spot reaches it.
inline std::vector<std::string> deadSpots(const rt::Ptr<rt::Node>& control) {
    std::vector<std::string> dead;
    auto describe = [](const rt::Ptr<rt::Node>& t) {
        return t ? "'" + t->name() + "' (" + t->className() + ")" : std::string("nothing");
    };
    auto check = [&](const std::string& what, rt::Point p) {
        const rt::Ptr<rt::Node> t = rt::Runtime::get().input().targetAt(p.x, p.y);
        if (t && control->contains(t)) return;
        std::ostringstream os;
        os << what << " at (" << p.x << ", " << p.y << ") reaches " << describe(t);
        dead.push_back(os.str());
    };
    if (!rt::testing::visibleOnStage(*control)) return {"it is not shown"};
    const rt::Rect b = control->getBounds(nullptr);
    const rt::Point centre{b.x + b.width / 2, b.y + b.height / 2};
    if (control->hitTestPoint(centre.x, centre.y, true))
        check("its centre", centre);
    else
        dead.push_back("its centre is not on its drawing");
    std::vector<rt::Ptr<rt::TextField>> texts;
    visibleTexts(rt::stage(), texts);
    for (auto& t : texts) {
        const rt::Point p = wordsMiddle(*t);
        if (p.x < 0 || p.y < 0 || p.x > rt::kStageWidth || p.y > rt::kStageHeight) continue;
        if (!control->hitTestPoint(p.x, p.y, true)) continue;
        check("the words \"" + t->text() + "\"", p);
    }
    return dead;
}

// Every control of `paths`, found by `find`, is shown and reached at its
// centre and at its words.
inline void expectEveryControlReached(const std::function<rt::Ptr<rt::Node>(const std::string&)>& find,
                                      const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const rt::Ptr<rt::Node> control = find(path);
        if (!control) {
            ADD_FAILURE() << "no control " << path;
            continue;
        }
        std::ostringstream os;
        for (const std::string& d : deadSpots(control)) os << "\n  " << d;
        EXPECT_TRUE(os.str().empty()) << "a press misses " << path << ":" << os.str();
    }
}

// The same, with harness paths.
inline void expectEveryControlReached(const rt::testing::Harness& h, const std::vector<std::string>& paths) {
    expectEveryControlReached([&h](const std::string& p) { return h.find(p); }, paths);
}

// The controls a screen shows in one state, and how a fresh run gets there.
struct ControlsIn {
    const char* what;
    std::function<void()> reach;
    std::vector<std::string> controls;
};

// For each state: a fresh run (`fresh`), the state reached, and every one
// of its controls, found by `find`, reached.
inline void expectEveryStateReached(const std::vector<ControlsIn>& states, const std::function<void()>& fresh,
                                    const std::function<rt::Ptr<rt::Node>(const std::string&)>& find) {
    for (const ControlsIn& s : states) {
        SCOPED_TRACE(s.what);
        fresh();
        s.reach();
        expectEveryControlReached(find, s.controls);
    }
}

}  // namespace testsupport
