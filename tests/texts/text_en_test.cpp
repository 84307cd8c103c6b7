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
#include "texts/inventory.hpp"
#include "runtime/text/xml.hpp"
#include "texts/localisation.hpp"

namespace {

// Checks the English text file in two ways: through the game's own reader, and as raw bytes where
// the encoding, the markup or leftover words matter. The file is parsed one time for the whole
// suite, and every test shares that document through a static pointer. Each test then gets its own
// harness and its own reader, with the shared document installed before the test body runs. Range
// checks take their paths and index spans from the inventory, while exact wordings are listed
// here.
const std::string kFile = std::string(ORR_ASSETS_DIR) + "/texts/text_en.xml";

using inventory::kAny;
using inventory::kContainers;
using inventory::kInventory;
using inventory::kWorded;
using inventory::Span;
using fixtures::readFile;
using fixtures::validUtf8;

class TextEn : public ::testing::Test {
protected:
    // GoogleTest calls this before the first test of the suite, so the tests must treat doc_ as
    // read-only: a change made by one would be seen by the next.
    static void SetUpTestSuite() { doc_ = rt::xml::Document::load(kFile); }
    // A static member would otherwise keep the document until the program exits.
    static void TearDownTestSuite() { doc_.reset(); }
    void SetUp() override { texts.install(doc_); }

    static inline std::shared_ptr<rt::xml::Document> doc_;
    // Declared before texts, so it is built first and destroyed last.
    rt::testing::Harness h{fixtures::noArt()};
    game::Localisation texts;
};

}  // namespace

TEST_F(TextEn, IsUtf8XmlWithTheDeclarationAndNoByteOrderMark) {
    const std::string raw = readFile(kFile);
    // rfind with position 0 can match only at the very start, so a byte-order mark, which would
    // push the declaration to offset 3, fails here.
    EXPECT_EQ(raw.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_TRUE(validUtf8(raw));
    EXPECT_EQ(doc_->root().name(), "texts");
}

TEST_F(TextEn, HoldsEveryElementOfTheInventoryAtItsIndices) {
    for (const auto& row : kInventory) {
        // Starting at 0 means that even a row without spans must have one entry.
        int last = 0;
        for (const auto& s : row.spans) last = std::max(last, s.to);
        // Spans include their last index, so one ending at 29 needs 30 entries. The assertion
        // stops the test before the loop below reads past the end.
        ASSERT_GT(texts.count(row.path), last) << row.path << " needs entries up to " << last;
        // Rows not marked kWorded are checked for their count alone.
        if (row.wording != kWorded) continue;
        for (const auto& s : row.spans)
            for (int i = s.from; i <= s.to; ++i)
                EXPECT_FALSE(texts.text(row.path, i).empty()) << row.path << "[" << i << "] has no wording";
    }
    // Stands after the loops so that it covers whatever their reads logged.
    EXPECT_EQ(h.logCount("missing text"), 0u);
}

TEST_F(TextEn, ContainersStandOnceUnderTheRoot) {
    // A missing container counts 0 and a repeated one 2, so both fail.
    for (const char* name : kContainers) EXPECT_EQ(doc_->root().count(name), 1u) << name;
}

TEST_F(TextEn, QuotedEnglishLabelsStandAsGiven) {
    struct Label {
        const char* path;
        int index;
        const char* text;
    };
    // Indices without a quoted label are left out, such as rifle 2 to 4, and are not compared
    // here.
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
    // Both ends are included: objective is checked from 1 to 35, and its entry 0 is exempt.
    const std::pair<const char*, Span> objectives[] = {
        {"obj/line", {0, 29}},   {"objective", {1, 35}}, {"objective2", {0, 3}},
        {"games/line", {7, 7}},  {"range", {0, 0}},      {"chapter4/credits/line", {32, 32}},
    };
    for (const auto& [path, span] : objectives)
        for (int i = span.from; i <= span.to; ++i)
            EXPECT_EQ(texts.text(path, i).rfind("• ", 0), 0u) << path << "[" << i << "]";
    // The one-blank pattern would also accept two blanks, so this entry needs its own, stricter
    // check.
    EXPECT_EQ(texts.text("fence", 0).rfind("•  ", 0), 0u);  // the controls test: two blanks
}

// What a player reads is the game's own: each credit caption of the intro
// has its name, and no text shows a stand-in address or an internal name.
TEST_F(TextEn, NoTextIsAPlaceholderOrACodeWord) {
    // Roles sit at even indices with the name right after each: role 2 has its name at 3, role 6
    // at 7.
    for (int role : {2, 4, 6}) {
        EXPECT_FALSE(texts.text("intro", role).empty()) << role;
        EXPECT_FALSE(texts.text("intro", role + 1).empty()) << "the name under intro[" << role << "]";
    }
    EXPECT_FALSE(texts.text("credits", 8).empty()) << "the word for an address not set";
    const std::string raw = readFile(kFile);
    // The search is case-sensitive and runs over the raw file, so a word inside markup or an XML
    // comment fails too.
    for (const char* word : {"example.org", "example.com", "example.net", "'LOT'", "bg_", "lock_", "TODO", "XXX"})
        EXPECT_EQ(raw.find(word), std::string::npos) << word;
}

TEST_F(TextEn, EntitiesAreDecoded) {
    const std::string raw = readFile(kFile);
    // Without an escaped ampersand in the file, the comparison below would prove nothing about
    // decoding.
    ASSERT_NE(raw.find("&amp;"), std::string::npos);
    EXPECT_EQ(texts.text("intro", 2), "MUSIC & SOUND");
}
