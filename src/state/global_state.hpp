// globalVar: the single record of the game's state, one per run. Every
// screen, panel and scene reads and writes its fields directly by name
// (globalVar::money). The persistent fields are loaded once, at the first use
// (start-up's test of `local`), from the two save stores "Orrinvale" and
// "Orrinvale_2", and written back to both at the save points.
//
// The fields, their types, start (new-game) values, stores, what NEW GAME
// does with them and their valid values are the table in
// global_state_fields.inc; each is declared here from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core.hpp"

class MissionScene;   // play/mission_scene.hpp
class BriefingPanel;  // shell/briefing_panel.hpp

struct globalVar {
#define ORR_FIELD(type, name, start, store, newGame, valid) static inline type name = start;
#include "state/global_state_fields.inc"
#undef ORR_FIELD

    // Hand-over slots: the next scene for a play screen, the next panel for
    // the panel host (at most one element each; not saved).
    static inline std::vector<rt::Ptr<MissionScene>> missionArray;
    static inline std::vector<rt::Ptr<BriefingPanel>> panelArray;

    // A field by its (composed) name: "gun" + n + "h", "item" + n + "o",
    // "lock_" + key, "score_" + game ... Throws rt::Error naming a field that
    // does not exist or has another type.
    static bool& flag(const std::string& name);
    static int& integer(const std::string& name);
    static double& real(const std::string& name);
    static std::string& text(const std::string& name);
    static std::vector<int>& list(const std::string& name);

    // Adds `by` to a counter (money, the statistics, achGot, masterTime ...),
    // stopping at the bounds of int instead of wrapping.
    static void add(int& counter, int64_t by = 1);

    // The load at first use, once per run (start-up calls it when it tests
    // `local`; the saves and NEW GAME call it too).
    static void ensureLoaded();
    // Reads both stores now, as the first use does: store 1's fields (its
    // new-game values when it holds no save), then store 2's, which decides
    // the keys both hold; every value is checked (a missing, mistyped or
    // invalid one takes the new-game value) and an older save is updated.
    // When a store cannot be read, every field takes its new-game value and
    // nothing is saved until a save point can read both (docs/saves.md); a
    // store holding keys without its save marker is kept aside, under its
    // name + ".unmarked", by the first save that writes over it.
    static void load();
    // Writes both stores, whole, in one transaction. A failed write is
    // logged; the state in memory stays and the next save writes it all.
    // While the stores have not been read, it reads them first: when they
    // hold a save, that save is loaded (it is more than this run's state,
    // which began from a new game) and written back; otherwise this run's
    // state is written. When they still cannot be read, nothing is written.
    static void saveShared();
    // Writes store 2 alone, as above.
    static void saveShared_2();
    // A normal exit (the window closed, SIGTERM, SIGINT, the end of a
    // scripted run): when the run holds a save and its state differs from
    // what the stores last wrote or read (settings changed on the title,
    // trophies awarded since the last save point), saves it as saveShared
    // does, through the same writer. A run without a save writes none: a
    // first save would offer CONTINUE for a game never begun. True when it
    // saved.
    static bool saveIfChanged();
    // NEW GAME on the title screen: adds the counters into the career
    // totals, saves, resets the progress, empties both stores and saves
    // again, so that the stores hold the reset state.
    static void newGame();
    // The title screen's update of a save of the earlier layout (medal lists
    // of 27 mission rows, 41 trophies) to the 35 rows and 46 trophies; the
    // load already runs it. Afterwards, whatever the save held, every medal
    // list has 35 entries and the trophy list 46.
    static void updateOldSave();
    // The language code to use in a file name: `local` when it is one of
    // the eight codes, "en" for anything else ("na" included).
    static std::string languageFileCode();
    // Every field at its start value, the hand-over slots empty; the state
    // counts as loaded, so it is never loaded again (tests).
    static void resetForTests();

private:
    static inline bool loaded_ = false;
};
