// The mission registry is the one table of the 35 rows: every briefing panel
// and story scene that is built must carry the registry's values as its own
// constants. Rows whose classes are not built yet are skipped by name, and
// the test says how many.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "frontend/mission_registry.hpp"
#include "missions/briefing_machine.hpp"
#include "shell/shot_model.hpp"
#include "shell/panel_factory.hpp"
#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace {

class RegistryAgrees : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startToTitle();
    }
};

TEST_F(RegistryAgrees, EveryBuiltPanelAndSceneCarriesItsRowsValues) {
    std::vector<std::string> missing;
    int checkedScenes = 0, checkedPanels = 0;
    int rowsNotBuilt = 0;
    for (const MissionRow& row : MissionRegistry::rows()) {
        SCOPED_TRACE("row " + row.key);
        const size_t missingBefore = missing.size();
        // Every lock flag starts set, so each last scene carries its credit.
        for (const MissionRow& r : MissionRegistry::rows()) globalVar::flag(r.nextLock) = true;

        // The briefing panel: its game type and the scene it launches.
        if (!panels::table().knows(row.panelClass())) {
            missing.push_back(row.panelClass());
        } else if (auto panel = panels::table().make(row.panelClass(), main()).as<briefing::BriefingMachine>()) {
            ++checkedPanels;
            const auto& s = panel->settings();
            if (row.brawl()) {
                EXPECT_FALSE(s.gameType.has_value());
            } else {
                ASSERT_TRUE(s.gameType.has_value());
                EXPECT_EQ(*s.gameType, row.gameType);
                EXPECT_EQ(s.sceneClass.value_or(""), row.firstScene());
            }
            EXPECT_EQ(s.cardRow, row.listNum);
        }
        if (!row.middlePanel.empty()) {
            if (!panels::table().knows(row.middlePanel)) {
                missing.push_back(row.middlePanel);
            } else if (auto mid = panels::table().make(row.middlePanel, main()).as<briefing::BriefingMachine>()) {
                ++checkedPanels;
                EXPECT_FALSE(mid->settings().gameType.has_value()) << "a middle panel keeps the game type";
                EXPECT_EQ(mid->settings().sceneClass.value_or(""), row.lastScene());
            }
        }

        // The scenes: credit, next lock, medal row and hint index.
        for (const std::string& cls : row.scenes) {
            if (!scenes::knows(cls)) {
                missing.push_back(cls);
                continue;
            }
            auto scene = scenes::make(cls, main());
            ASSERT_TRUE(scene);
            ++checkedScenes;
            EXPECT_EQ(scene->hintNum, row.lockNum) << cls;
            const bool last = cls == row.lastScene();
            auto model = scene.as<ShotModel>();
            if (last) {
                EXPECT_EQ(scene->bonusArray, row.bonusArray()) << cls;
                EXPECT_EQ(scene->money, row.credit) << cls;
                if (model) {
                    EXPECT_EQ(model->settings().credit, row.credit) << cls;
                    EXPECT_EQ(model->settings().nextLock, row.nextLock) << cls;
                    // The ledge writes the four medals in its own rule at one of its two
                    // wins; at the other its end page asks for no head shot.
                    const bool ownRule = cls == "bg_suicide" && model->totalHeadshots == 0;
                    EXPECT_EQ(model->settings().headMedalsAtWin || ownRule, row.headEveryWin) << cls;
                }
            } else {
                EXPECT_EQ(scene->bonusArray, MissionRegistry::kEarlierPhase) << cls;
                EXPECT_EQ(scene->money, 0) << cls;
            }
            scene->remover();
        }
        if (missing.size() > missingBefore) ++rowsNotBuilt;
    }
    std::cout << "[ registry ] checked " << checkedPanels << " panels and " << checkedScenes << " scenes; "
              << rowsNotBuilt << " of 35 rows skipped, " << missing.size() << " classes not built yet:";
    for (const std::string& m : missing) std::cout << ' ' << m;
    std::cout << '\n';
    RecordProperty("rows_not_built", rowsNotBuilt);
    EXPECT_GT(checkedScenes, 0);
}

// No scene or panel is registered under a story name the registry lacks:
// a mission added to the game is added to the table too.
TEST_F(RegistryAgrees, EveryRegisteredStoryClassIsInTheTable) {
    std::set<std::string> known = {"bg_lot"};
    for (const MissionRow& row : MissionRegistry::rows()) {
        known.insert(row.panelClass());
        if (!row.middlePanel.empty()) known.insert(row.middlePanel);
        known.insert(row.scenes.begin(), row.scenes.end());
    }
    known.insert("bg_credits_panel");
    for (const std::string& name : panels::table().names())
        if (name.rfind("bg_", 0) == 0) {
            EXPECT_TRUE(known.count(name)) << name << " is not in the registry";
        }
    for (const std::string& name : scenes::names()) {
        // Ranges, mini-games and the controls test are scenes but not rows.
        const bool story = name.rfind("bg_", 0) == 0 && name != "bg_fence";
        if (story) {
            EXPECT_TRUE(known.count(name)) << name << " is not in the registry";
        }
    }
}

}  // namespace
