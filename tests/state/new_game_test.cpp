// NEW GAME, the fields by composed name and the language code of file names.
#include "state_fixture.hpp"

using namespace state_test;
using state::Form;
using state::kStore1;
using state::kStore2;

namespace {

// The unnamed namespace keeps this helper local to its file, so another test file can define the
// same name without a clash at link time.
bool startsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

// What the title screen's NEW GAME resets: the twelve counters (after adding
// them into their career totals), `won`, every lock, the eight medal lists,
// the pistol and assault-rifle variants, the HUD opacity, the starting rifle
// and scope, `gameBeat` and the nine best scores. Everything else stays.
const std::set<std::string> kCounters = {"shots",       "hits",       "headshots", "kills", "sniperShots", "sniperHits",
                                         "pistolShots", "pistolHits", "arShots",   "arHits", "wins",       "fails"};
// The test's own list of what NEW GAME resets, kept apart from the code under test. A new field
// whose name starts with `lock_` or `score_` is expected to be reset without being listed here;
// any other must be added to `named` or `kCounters`.
bool resetByNewGame(const std::string& name) {
    static const std::set<std::string> named = {"won",      "pistol",      "m4",          "hudAlpha",
                                                "gun1h",    "scope1h",     "gameBeat",    "bonusHead",
                                                "bonusAcc", "bonusHead_2", "bonusAcc_2",  "bonusHead_3",
                                                "bonusAcc_3", "bonusHead_4", "bonusAcc_4"};
    return named.count(name) || kCounters.count(name) || startsWith(name, "lock_") || startsWith(name, "score_");
}

TEST_F(StateTest, NewGameAddsTheTotalsResetsTheProgressAndKeepsTheRest) {
    globalVar::saveShared();
    const auto before = setEveryFieldToAnotherValue();
    globalVar::newGame();
    const auto& fs = state::fields();
    // Looks up the value from before NEW GAME by name. `std::get<int>` throws for a field of
    // another type, so this serves integer fields only.
    auto valueBefore = [&](const std::string& name) {
        for (size_t i = 0; i < fs.size(); ++i)
            if (fs[i].name == name) return std::get<int>(before[i]);
        // A misspelt name ends the test with an error instead of comparing against a made-up
        // value.
        throw std::runtime_error("no field " + name);
    };
    int resets = 0;
    for (size_t i = 0; i < fs.size(); ++i) {
        const std::string name = fs[i].name;
        SCOPED_TRACE(name);
        if (resetByNewGame(name)) {
            ++resets;
            EXPECT_EQ(show(fs[i].get()), show(fs[i].newGame));
        } else if (startsWith(name, "k_") && kCounters.count(name.substr(2))) {
            // The total must take in the counter before the counter is cleared: `k_shots` becomes
            // the old `k_shots` plus the old `shots`. In the opposite order it would gain nothing.
            EXPECT_EQ(std::get<int>(fs[i].get()), valueBefore(name) + valueBefore(name.substr(2)));
        } else if (name == "gameSaved") {
            EXPECT_TRUE(globalVar::gameSaved);
        } else {
            // Run-only fields are included, so NEW GAME must leave them alone too.
            EXPECT_EQ(show(fs[i].get()), show(before[i]));
        }
    }
    // 36 locks, 8 medal lists, 12 counters, 9 best scores and 7 single fields make 72. The sum
    // catches a renamed field that no longer matches its name or prefix and would otherwise be
    // checked as one that stays.
    EXPECT_EQ(resets, 36 + 8 + 12 + 9 + 7);
    EXPECT_EQ(globalVar::money, valueBefore("money"));
}

TEST_F(StateTest, AfterNewGameTheStoresHoldTheResetStateWithWhatItKeeps) {
    setEveryFieldToAnotherValue();
    globalVar::saveShared();
    // A key that no field owns goes with the emptying.
    auto s1 = onDisk(kStore1);
    s1->set("stale", true);
    ASSERT_TRUE(s1->flush());
    restart();
    globalVar::newGame();
    // No save is asked for between NEW GAME and the restart, so `newGame()` itself has to write
    // the stores for the comparison below to hold.
    const auto afterNewGame = snapshot();
    restart();
    const auto& fs = state::fields();
    for (size_t i = 0; i < fs.size(); ++i) {
        if (fs[i].form != Form::none) {
            EXPECT_EQ(show(fs[i].get()), show(afterNewGame[i])) << fs[i].name;
        }
    }
    EXPECT_TRUE(globalVar::gameSaved);
    // The extra key would have made this 164, so the count proves that the store was emptied and
    // not just written over.
    EXPECT_EQ(onDisk(kStore1)->keys().size(), 163u);
    EXPECT_EQ(onDisk(kStore2)->keys().size(), 23u);
    EXPECT_EQ(onDisk(kStore2)->getAs<bool>("gameSaved"), true);
}

TEST_F(StateTest, FieldsAreReachedByTheirComposedNames) {
    // Every member of the equipment families, each its own field.
    std::set<const bool*> family;
    // The set holds addresses, so two names leading to the same field would count once. 21 rifles,
    // 10 scopes and 9 items with two flags each give 49.
    for (int n = 1; n <= 21; ++n) family.insert(&globalVar::flag("gun" + std::to_string(n) + "h"));
    for (int n = 1; n <= 10; ++n) family.insert(&globalVar::flag("scope" + std::to_string(n) + "h"));
    for (int n = 1; n <= 9; ++n) {
        family.insert(&globalVar::flag("item" + std::to_string(n) + "h"));
        family.insert(&globalVar::flag("item" + std::to_string(n) + "o"));
    }
    EXPECT_EQ(family.size(), 49u);
    // Distinct addresses alone would not notice two swapped names, so some are compared with the
    // member itself.
    EXPECT_EQ(&globalVar::flag("gun5h"), &globalVar::gun5h);
    EXPECT_EQ(&globalVar::flag("gun21h"), &globalVar::gun21h);
    EXPECT_EQ(&globalVar::flag("scope10h"), &globalVar::scope10h);
    EXPECT_EQ(&globalVar::flag("item9o"), &globalVar::item9o);
    EXPECT_EQ(&globalVar::flag("item3h"), &globalVar::item3h);
    EXPECT_EQ(&globalVar::flag("lock_flash_warehouse"), &globalVar::lock_flash_warehouse);
    EXPECT_EQ(&globalVar::integer("score_killhouse"), &globalVar::score_killhouse);
    EXPECT_EQ(&globalVar::integer("money"), &globalVar::money);
    EXPECT_EQ(&globalVar::real("senPistol"), &globalVar::senPistol);
    EXPECT_EQ(&globalVar::text("local"), &globalVar::local);
    EXPECT_EQ(&globalVar::list("bonusAcc_3"), &globalVar::bonusAcc_3);
    // The accessors return references, so writing through one changes the field.
    globalVar::flag("gun7h") = true;
    EXPECT_TRUE(globalVar::gun7h);

    struct Bad {
        std::function<void()> use;
        std::string name;
    };
    // The refused names cover numbers just past the end of a family, fields asked for as the wrong
    // type, and `missionArray`, which exists as a member but is not in the field table.
    for (const auto& b : std::vector<Bad>{{[] { globalVar::flag("gun22h"); }, "gun22h"},
                                          {[] { globalVar::flag("scope11h"); }, "scope11h"},
                                          {[] { globalVar::flag("item10o"); }, "item10o"},
                                          {[] { globalVar::flag("money"); }, "money"},
                                          {[] { globalVar::integer("hudAlpha"); }, "hudAlpha"},
                                          {[] { globalVar::list("missionArray"); }, "missionArray"},
                                          {[] { globalVar::text(""); }, ""}}) {
        try {
            b.use();
            ADD_FAILURE() << "no error for '" << b.name << "'";
        } catch (const rt::Error& e) {
            // The message must quote the name, because a composed name appears nowhere in the
            // source as a whole.
            EXPECT_NE(std::string(e.what()).find("'" + b.name + "'"), std::string::npos) << e.what();
        }
    }
}

TEST_F(StateTest, OnlyTheEightLanguageCodesNameAFile) {
    // The whole string has to match a code: `en/../../a` starts with one but still gives plain
    // `en`. `na` may be stored as a language, yet it has no files of its own and uses the English
    // ones.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"en", "en"}, {"ch", "ch"}, {"sp", "sp"}, {"ru", "ru"}, {"gr", "gr"}, {"it", "it"}, {"tk", "tk"},
        {"fr", "fr"}, {"na", "en"}, {"de", "en"}, {"", "en"},   {"../x", "en"}, {"EN", "en"}, {"en/../../a", "en"}};
    for (const auto& [local, code] : cases) {
        globalVar::local = local;
        EXPECT_EQ(globalVar::languageFileCode(), code) << local;
    }
}

TEST_F(StateTest, ResetForTestsPutsEveryFieldAtItsStartValue) {
    setEveryFieldToAnotherValue();
    // These two lists lie outside the field table, so they are made non-empty by hand for the
    // checks below to prove anything.
    globalVar::missionArray.resize(1);
    globalVar::panelArray.resize(1);
    globalVar::resetForTests();
    for (const Field& f : state::fields()) EXPECT_EQ(show(f.get()), show(f.newGame)) << f.name;
    EXPECT_TRUE(globalVar::missionArray.empty());
    EXPECT_TRUE(globalVar::panelArray.empty());
    // It counts as loaded: a save point does not read the stores first.
    globalVar::money = 5;
    // If the save read the stores first, `money` would lose its 5 and the load would leave a log
    // line with this prefix.
    globalVar::saveShared();
    EXPECT_EQ(globalVar::money, 5);
    EXPECT_FALSE(h.logged("GLOBAL VAR - >"));
}

}  // namespace
