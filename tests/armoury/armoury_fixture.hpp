// The armoury tests' fixture: the application started to its hub, the
// armoury opened over it as an opener does (built with the screen manager,
// at (0, 0), the topmost child, the opener's back key given up), and taps
// on the armoury's controls by name.
#pragma once

#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <string>

#include "armoury/armoury_screen.hpp"
#include "armoury/catalogue.hpp"
#include "runtime/events/stage_entry.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace armourytest {

// An opener as the hub and the play screens are one: it gives up its back
// key while the armoury is open and takes it again when the armoury hands
// it back.
class Opener : public MenuScreen {
public:
    explicit Opener(the_game* main) : MenuScreen(main) { setName("opener"); }
    void remover() override {}
    void addKeypress() override { ++handBacks; }
    int handBacks = 0;
};

class ArmouryTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startToHub();
        globalVar::tutrifle = false;  // the tutorial's own tests set it
    }

    // The armoury over an opener on the hub, on its overview; the hub's
    // back key given up as the hub gives it up to its child screens.
    rt::Ptr<rifles> open() {
        rt::Ptr<MenuScreen> hub = main()->level_select_screen.handle();
        rt::stage()->removeListenersOf(hub.get());
        if (!opener) {
            opener = rt::make<Opener>(main());
            hub->addChild(opener);
        }
        a = rt::make<rifles>(main());
        a->setPosition(0, 0);
        opener->addChild(a);
        h->frames(1);
        return a;
    }
    void tap(const std::string& control) {
        h->tap(a->at(control));
        h->frames(1);
    }
    int page() const { return a->currentFrame(); }
    std::string textOf(const std::string& path) const { return a->at<rt::TextField>(path)->text(); }
    bool shows(const std::string& path) const {
        auto n = a->find(path);
        return n && n->visible();
    }
    void own(armoury::Kind kind, int n) { armoury::owned(kind, n) = true; }

    rt::Ptr<rifles> a;
    rt::Ptr<Opener> opener;
};

}  // namespace armourytest
