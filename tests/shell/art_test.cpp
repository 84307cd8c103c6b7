// Every symbol, frame count, label and child the shell's code reaches exists
// in the art.
#include "shell_fixture.hpp"
#include "support/art_description.hpp"

using namespace shelltest;

namespace {

struct Needs {
    const char* symbol;
    int minFrames;
    // Children by path, each on the frame given (0: on frame 1).
    std::vector<std::pair<int, std::string>> children;
};

}  // namespace

TEST_F(ShellTest, EverySymbolTheShellReachesExistsWithItsFramesAndChildren) {
    EXPECT_TRUE(rt::art::validate().empty());
    const Needs needs[] = {
        {"trophyDingClip", 2, {}},
        {"introClip", 255, {{106, "txt1"}, {106, "txt2"}, {181, "txt1"}, {255, "txt1"}}},
        {"ammoClip", 13,
         {{1, "money"}, {1, "moneyAnim"}, {1, "moneyAnim.anim.money"}, {1, "upgrade"},
          {2, "money"}, {2, "upgrade"}, {2, "cashVid"}, {2, "title1"}, {2, "cashVidLoading"}, {2, "cashVidClose"}, {2, "backOut"},
          {11, "txt_title"}, {11, "btn_ok"}, {11, "moneyAnim"},
          {12, "txt_please"}, {12, "txt_yes"}, {12, "txt_no"}, {12, "stars"}, {12, "btn_1"}, {12, "btn_2"}, {12, "btn_3"},
          {12, "btn_4"}, {12, "btn_5"}, {12, "btn_rate"}, {12, "btn_no"},
          {13, "txt_title2"}, {13, "btn_ok"}, {13, "money"}}},
        {"ammoStars", 6, {}},
        {"trail_mc", 1, {}},
        {"bomb_flash", 1, {}},
        {"bomb_f0", 20, {}}, {"bomb_f1", 20, {}}, {"bomb_f2", 20, {}}, {"bomb_f3", 20, {}}, {"bomb_f4", 20, {}},
        {"bomb_smoke0", 1, {}}, {"bomb_smoke1", 1, {}}, {"bomb_smoke2", 1, {}},
        {"bomb_d0", 1, {}}, {"bomb_d1", 1, {}}, {"bomb_d2", 1, {}}, {"bomb_d3", 1, {}}, {"bomb_d4", 1, {}},
        {"bloodSplat", 8, {}},
        {"introAnim", 2770,
         {{1, "skip"}, {1, "txt_0.line1"}, {1, "txt_0.line2"}, {9, "txt_0.line1"}, {689, "txt_1"}, {1162, "txt_1"},
          {2512, "txt_1"}, {2730, "skip"}, {2770, "txt_1"}}},
    };
    for (const Needs& n : needs) {
        const rt::Symbol* s = rt::SymbolLibrary::instance().find(n.symbol);
        ASSERT_TRUE(s) << n.symbol;
        EXPECT_GE(s->frames, n.minFrames) << n.symbol;
        auto clip = rt::make<rt::Clip>(*s);
        for (const auto& [frame, path] : n.children) {
            clip->showFrame(frame);
            EXPECT_TRUE(clip->find(path)) << n.symbol << " frame " << frame << ": " << path;
        }
    }
    // Exact frame counts the code relies on.
    EXPECT_EQ(rt::SymbolLibrary::instance().get("introClip").frames, 255);
    EXPECT_EQ(rt::SymbolLibrary::instance().get("introAnim").frames, 2770);
    EXPECT_EQ(rt::SymbolLibrary::instance().get("ammoClip").frames, 13);
}

TEST_F(ShellTest, ResourcesAtRestStayStill) {
    // The overlay stops on each page, the start-up and intro clips at their
    // ends, the pop-up and the credit animation on their resting frames.
    struct Case {
        const char* symbol;
        int frame;
    };
    const Case cases[] = {{"ammoClip", 1},    {"ammoClip", 2},    {"ammoClip", 11},        {"ammoClip", 12},
                          {"ammoClip", 13},   {"introClip", 255}, {"introAnim", 2770},     {"trophyDingClip", 60},
                          {"ammoMoneyAnim", 40}, {"bloodSplat", 8}, {"ammoStars", 4}};
    for (const Case& c : cases) {
        auto clip = rt::Clip::make(c.symbol);
        h->stage()->addChild(clip);
        if (c.frame != clip->currentFrame()) clip->playFrom(c.frame);  // entering the frame runs its stop
        h->frames(3);
        EXPECT_EQ(clip->currentFrame(), c.frame) << c.symbol;
        h->stage()->removeChild(clip);
    }
}

// The window's start loads the first screens' files, then the rest behind
// the game: the library it ends with is the one a load of everything makes,
// and the first screens' symbols are in when the first frame may start.
TEST_F(ShellTest, TheArtLoadedBehindTheGameIsTheArtLoadedWhole) {
    auto whole = arttest::describeLibrary();
    // The shell tests' own symbols are not the game's art: kept aside and
    // put back for the later tests.
    std::vector<std::shared_ptr<rt::Symbol>> own;
    for (const std::string& name : rt::SymbolLibrary::instance().names())
        if (const rt::Symbol* s = rt::SymbolLibrary::instance().find(name); s->file == "shell_test_art.json") {
            own.push_back(std::make_shared<rt::Symbol>(*s));
            whole.erase(name);
        }
    rt::art::unload();
    rt::art::loadInBackground(rt::art::assetsDir() + "/art", rt::art::builtIndexPath(), game::kFirstArt, true);
    rt::art::waitForFirst();
    const auto [in, all] = rt::art::loadProgress();
    EXPECT_GT(in, 0u);
    EXPECT_LT(in, all / 4) << "the build's index was not used, or the first screens need most files";
    for (const std::string& name : game::kFirstArt) EXPECT_TRUE(rt::Clip::make(name)) << name;
    EXPECT_FALSE(h->logged("waited")) << "a first screen's symbol waited for its file";
    rt::art::resumeLoading();
    rt::art::ensureLoaded();
    EXPECT_EQ(rt::art::loadProgress().first, all);
    EXPECT_EQ(arttest::differences(arttest::describeLibrary(), whole), "");
    for (auto& s : own) rt::SymbolLibrary::instance().add(s);
}
