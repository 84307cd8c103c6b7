// The armoury as the end screen opens it over a mission that lends a
// loadout: it sets its scratch list gunSaver to [1], then writes its scope
// memory into the first element. A loan must come back whatever it left.
#pragma once

#include "play/play_screen_base.hpp"
#include "runtime/rt.hpp"
#include "state/global_state.hpp"

namespace testsupport {

inline void useScribblingArmoury() {
    PlayScreenBase::setArmouryMaker([](the_game*) {
        globalVar::gunSaver = {1};
        globalVar::gunSaver[0] = 5;
        auto a = rt::make<rt::Node>();
        a->setName("armouryStandIn");
        return a;
    });
}

}  // namespace testsupport
