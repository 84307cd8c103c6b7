// The English file: every element the game reads, in its form, with the index
// range it is read at; the labels quoted for it; the objective convention.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/testing/harness.hpp"
#include "texts/fixtures.hpp"
#include "runtime/text/xml.hpp"
#include "texts/localisation.hpp"

namespace {

const std::string kFile = std::string(ORR_ASSETS_DIR) + "/texts/text_en.xml";

struct Span {
    int from, to;
};
enum Wording { kAny, kWorded };  // kWorded: the game shows it, so it must hold a text

// The element inventory: the path (its form), the indices read, and whether
// those entries carry wording now (labels) or may stay empty until their
// story is written (briefing lines).
struct Row {
    const char* path;
    std::vector<Span> spans;
    Wording wording;
};

const std::vector<Row> kInventory = {
    // Shell and play screens.
    {"start", {{0, 2}}, kWorded},
    {"ammo", {{5, 5}, {11, 11}}, kWorded},
    {"obj/line", {{0, 29}}, kWorded},
    {"missionName", {{1, 35}}, kWorded},
    {"objective", {{1, 35}}, kWorded},
    {"objective2", {{0, 3}}, kWorded},
    {"hint", {{0, 34}}, kWorded},
    {"hintTitle", {{0, 0}}, kWorded},
    {"hintWarn", {{0, 0}}, kWorded},
    {"watch", {{0, 0}}, kWorded},
    {"premiumChoose", {{3, 3}}, kWorded},
    {"error", {{11, 12}}, kWorded},
    {"hud", {{0, 5}}, kWorded},
    {"ender", {{0, 3}}, kWorded},
    {"bonus", {{0, 5}}, kWorded},
    {"enemyCount", {{0, 0}}, kWorded},
    {"gun", {{0, 2}, {6, 8}}, kWorded},
    {"yes", {{0, 0}}, kWorded},
    {"no", {{0, 0}}, kWorded},
    {"newRate", {{1, 2}}, kWorded},
    {"sale", {{2, 2}}, kWorded},
    {"items", {{0, 8}}, kWorded},
    {"item", {{0, 15}}, kWorded},
    {"check", {{0, 0}}, kWorded},
    {"lot/line", {{0, 5}, {7, 7}}, kWorded},
    {"tracks/line", {{1, 12}}, kAny},
    {"chapter1/cafe/line", {{0, 0}}, kWorded},
    {"chapter1/cafe/line", {{1, 24}}, kAny},
    {"chapter1/court/line", {{1, 21}}, kAny},
    {"chapter1/court/line", {{22, 23}}, kWorded},
    {"chapter1/laundry/line", {{1, 27}}, kAny},
    {"chapter1/laundry/line", {{28, 28}}, kWorded},
    {"chapter1/briefcase/line", {{1, 11}}, kAny},
    {"chapter1/baydoor/line", {{1, 11}}, kAny},
    {"chapter1/baydoor2/line", {{1, 7}}, kAny},
    {"chapter1/OLDtracks/line", {{22, 23}}, kWorded},
    {"flash_fence", {{1, 32}}, kAny},
    {"flash_fence2", {{1, 8}}, kAny},
    // Front end.
    {"splash", {{0, 3}}, kWorded},
    {"menu", {{0, 3}, {6, 9}}, kWorded},
    {"moregames", {{0, 0}}, kWorded},
    {"credits", {{0, 7}, {10, 10}}, kWorded},
    {"intro", {{0, 2}, {4, 4}, {6, 6}}, kWorded},
    {"setup", {{0, 8}}, kWorded},
    {"stats", {{0, 8}}, kWorded},
    {"trophy", {{0, 40}}, kWorded},
    {"trophy2", {{0, 40}}, kWorded},
    {"trophy_new", {{0, 4}}, kWorded},
    {"trophy_new2", {{0, 4}}, kWorded},
    {"trophy3", {{0, 1}}, kWorded},
    {"bonusLock", {{0, 2}}, kWorded},
    {"bonusTut", {{0, 1}}, kWorded},
    {"chapter2/hospital/line", {{31, 31}}, kWorded},
    {"chapter_3", {{0, 0}}, kWorded},
    {"chapter_4", {{0, 0}}, kWorded},
    {"chapter_5", {{0, 0}}, kWorded},
    // Armoury.
    {"rifle", {{0, 1}, {5, 15}}, kWorded},
    {"rifles", {{0, 20}}, kWorded},
    {"scopes", {{0, 9}}, kWorded},
    {"itemX", {{0, 1}}, kWorded},
    {"riflebtn", {{0, 2}}, kWorded},
    {"equip", {{0, 0}}, kWorded},
    // Practice ranges and mini-games.
    {"range", {{0, 0}}, kWorded},
    {"fence", {{0, 0}}, kWorded},
    {"games/line", {{0, 7}}, kWorded},
    {"games2", {{0, 9}}, kWorded},
    {"unlock", {{0, 1}}, kWorded},
    // Chapters 2 and 3.
    {"chapter2/hospital/line", {{1, 32}}, kAny},
    {"chapter2/safehouse/line", {{1, 18}}, kAny},
    {"chapter2/barn/line", {{1, 18}}, kAny},
    {"chapter2/apartment/line", {{1, 17}}, kAny},
    {"flash_range", {{1, 24}}, kAny},
    {"flash_factory", {{1, 12}}, kAny},
    {"captain", {{1, 16}}, kAny},
    {"tanks", {{1, 26}}, kAny},
    {"tanks2", {{1, 6}}, kAny},
    {"flash_school", {{1, 6}}, kAny},
    {"flash_railway", {{1, 18}}, kAny},
    {"flash_warehouse", {{1, 18}}, kAny},
    {"flash_warehouse2", {{1, 11}}, kAny},
    {"chapter_3", {{0, 1}}, kAny},
    {"premiumGun", {{0, 0}}, kWorded},
    {"premiumGun", {{1, 1}}, kAny},
    // Chapter 4 (group chapter3).
    {"garage", {{1, 57}}, kAny},
    {"chapter3/trailer/line", {{1, 19}}, kAny},
    {"chapter3/suicide/line", {{1, 17}}, kAny},
    {"chapter3/fountain/line", {{1, 31}}, kAny},
    {"chapter3/bridge/line", {{1, 11}}, kAny},
    {"chapter3/runway/line", {{1, 31}}, kAny},
    {"chapter3/hq/line", {{1, 9}}, kAny},
    {"chapter_4", {{0, 1}}, kAny},
    // Chapter 5 and the ending (group chapter4).
    {"chapter4/park/line", {{1, 54}}, kAny},
    {"chapter4/bouncer/line", {{1, 21}}, kAny},
    {"chapter4/subway/line", {{1, 11}}, kAny},
    {"chapter4/stadium/line", {{1, 12}}, kAny},
    {"chapter4/field/line", {{1, 18}}, kAny},
    {"chapter4/parkade/line", {{1, 22}}, kAny},
    {"chapter4/skybar/line", {{1, 17}}, kAny},
    {"chapter4/highway/line", {{1, 23}}, kAny},
    {"chapter4/driveway/line", {{1, 29}}, kAny},
    {"chapter4/marshland/line", {{1, 26}}, kAny},
    {"chapter4/credits/line", {{1, 31}}, kAny},
    {"chapter4/credits/line", {{32, 35}}, kWorded},
    {"chapter_5", {{0, 1}}, kAny},
};

// Elements that stand once under the root and hold entries (wrappers and groups).
const char* kContainers[] = {"obj", "lot", "games", "tracks", "chapter1", "chapter2", "chapter3", "chapter4"};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += extra + 1;
    }
    return true;
}

class TextEn : public ::testing::Test {
protected:
    static void SetUpTestSuite() { doc_ = rt::xml::Document::load(kFile); }
    static void TearDownTestSuite() { doc_.reset(); }
    void SetUp() override { texts.install(doc_); }

    static inline std::shared_ptr<rt::xml::Document> doc_;
    rt::testing::Harness h{fixtures::noArt()};
    game::Localisation texts;
};

}  // namespace

TEST_F(TextEn, IsUtf8XmlWithTheDeclarationAndNoByteOrderMark) {
    const std::string raw = readFile(kFile);
    EXPECT_EQ(raw.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_TRUE(validUtf8(raw));
    EXPECT_EQ(doc_->root().name(), "texts");
}

TEST_F(TextEn, HoldsEveryElementOfTheInventoryAtItsIndices) {
    for (const auto& row : kInventory) {
        int last = 0;
        for (const auto& s : row.spans) last = std::max(last, s.to);
        ASSERT_GT(texts.count(row.path), last) << row.path << " needs entries up to " << last;
        if (row.wording != kWorded) continue;
        for (const auto& s : row.spans)
            for (int i = s.from; i <= s.to; ++i)
                EXPECT_FALSE(texts.text(row.path, i).empty()) << row.path << "[" << i << "] has no wording";
    }
    EXPECT_EQ(h.logCount("missing text"), 0u);
}

TEST_F(TextEn, ContainersStandOnceUnderTheRoot) {
    for (const char* name : kContainers) EXPECT_EQ(doc_->root().count(name), 1u) << name;
}

TEST_F(TextEn, QuotedEnglishLabelsStandAsGiven) {
    struct Label {
        const char* path;
        int index;
        const char* text;
    };
    const Label labels[] = {
        {"hud", 0, "MISSION ACCOMPLISHED"},
        {"hud", 1, "OBJECTIVES COMPLETED"},
        {"hud", 2, "ACCURACY"},
        {"hud", 3, "HEADSHOTS"},
        {"hud", 4, "TOTAL CREDIT"},
        {"hud", 5, "MISSION FAILED"},
        {"error", 11, "INSUFFICIENT CREDIT TO BUY THIS"},
        {"error", 12, "NEED CREDIT?"},
        {"ammo", 5, "WATCH VIDEO"},
        {"ammo", 11, "LOADING VIDEO..."},
        {"sale", 2, "BUY NOW"},
        {"obj/line", 0, "• LEARN THE BASICS, KILL THE CRIMINAL"},
        {"splash", 0, "CONTINUE"},
        {"splash", 1, "NEW GAME"},
        {"splash", 2, "ATTENTION!"},
        {"splash", 3, "NEW GAME ONLY RESETS YOUR MISSIONS AND STATS"},
        {"setup", 0, "SHOW INTRO"},
        {"setup", 1, "HUD VISIBILITY"},
        {"setup", 2, "BUTTON LAYOUT"},
        {"setup", 3, "INVERT X"},
        {"setup", 4, "INVERT Y"},
        {"setup", 5, "SENSITIVITY"},
        {"setup", 6, "VIBRATION"},
        {"setup", 7, "PLAY TUTORIAL AFTER INTRO"},
        {"setup", 8, "TEST CONTROLS"},
        {"rifle", 0, "TUTORIAL"},
        {"rifle", 1, "LET'S BUY AN ITEM"},
        {"rifle", 5, "TAP LOCKED ITEMS FOR INFO AND TO BUY"},
        {"rifle", 6, "BUY ITEMS HERE"},
        {"rifle", 7, "* CANNOT CHANGE SCOPE"},
        {"rifle", 8, "ACCURACY"},
        {"rifle", 9, "RANGE"},
        {"rifle", 10, "RELOAD"},
        {"rifle", 11, "RATE OF FIRE"},
        {"rifle", 12, "RECOIL"},
        {"rifle", 13, "* CURRENT RIFLE STATS"},
        {"rifle", 14, "ZOOM"},
        {"rifle", 15, "FIELD OF VIEW"},
        {"item", 0, "ACCURACY +"},
        {"item", 1, "INCREASES ACCURACY BY SHAKING LESS"},
        {"item", 2, "NOISE -"},
        {"item", 3, "REDUCES THE NOISE FROM THE MUZZLE BLAST"},
        {"item", 4, "RELOAD +"},
        {"item", 5, "FASTER RELOADING / BOLT ACTION TIMES"},
        {"item", 6, "RECOIL +"},
        {"item", 7, "BETTER RECOIL CONTROL"},
        {"item", 8, "STYLE +"},
        {"item", 9, "ADD PERSONAL STYLE TO YOUR RIFLE"},
        {"item", 10, "STYLE +"},
        {"item", 11, "ADD PERSONAL STYLE TO YOUR RIFLE"},
        {"range", 0, "• ENGAGE TARGETS"},
        {"fence", 0, "•  SHOOT SOME CANS"},
    };
    for (const auto& l : labels) EXPECT_EQ(texts.text(l.path, l.index), l.text) << l.path << "[" << l.index << "]";
}

TEST_F(TextEn, ObjectiveLinesStartWithABullet) {
    const std::pair<const char*, Span> objectives[] = {
        {"obj/line", {0, 29}},   {"objective", {1, 35}}, {"objective2", {0, 3}},
        {"games/line", {7, 7}},  {"range", {0, 0}},      {"chapter4/credits/line", {32, 32}},
    };
    for (const auto& [path, span] : objectives)
        for (int i = span.from; i <= span.to; ++i)
            EXPECT_EQ(texts.text(path, i).rfind("• ", 0), 0u) << path << "[" << i << "]";
    EXPECT_EQ(texts.text("fence", 0).rfind("•  ", 0), 0u);  // the controls test: two blanks
}

// What a player reads is the game's own: each credit caption of the intro
// has its name, and no text shows a stand-in address or an internal name.
TEST_F(TextEn, NoTextIsAPlaceholderOrACodeWord) {
    for (int role : {2, 4, 6}) {
        EXPECT_FALSE(texts.text("intro", role).empty()) << role;
        EXPECT_FALSE(texts.text("intro", role + 1).empty()) << "the name under intro[" << role << "]";
    }
    EXPECT_FALSE(texts.text("credits", 8).empty()) << "the word for an address not set";
    const std::string raw = readFile(kFile);
    for (const char* word : {"example.org", "example.com", "example.net", "'LOT'", "bg_", "lock_", "TODO", "XXX"})
        EXPECT_EQ(raw.find(word), std::string::npos) << word;
}

TEST_F(TextEn, EntitiesAreDecoded) {
    const std::string raw = readFile(kFile);
    ASSERT_NE(raw.find("&amp;"), std::string::npos);
    EXPECT_EQ(texts.text("intro", 2), "MUSIC & SOUND");
}
