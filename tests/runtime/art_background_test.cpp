// The art loaded behind the game (the window's start): the same library as
// a load of everything, a symbol asked for early waits for its file and is
// whole, faults reported as a load of everything reports them, and an index
// that no longer fits the folder loads everything first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <chrono>

#include "support/art_description.hpp"
#include "fixtures.hpp"

using namespace rt;
namespace fs = std::filesystem;

namespace {

// A folder of art files written by the test, with its index; the library is
// given back to the fixtures afterwards.
struct ArtFolder : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("art_background_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path index = dir.string() + ".index";
    rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};

    ArtFolder() {
        art::unload();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~ArtFolder() override {
        art::unload();
        fixtures::load();
        fs::remove_all(dir);
        fs::remove(index);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    // The files the tests load: a first screen whose children and templates
    // live in later files, files that sort before and after it, and a late
    // file using a template of a file built before it.
    void writeGame() {
        write("a_shapes.json", R"({"templates": {"tpl_box": {"params": {"c": "#123456", "w": 10},
                                    "graphics": {"fill": "${c}", "rect": [0, 0, "${w}", 5]}}},
                                  "symbols": {"box_red": {"template": "tpl_box", "params": {"c": "#ff0000"}}}})");
        write("m_title.json", R"({"symbols": {"title": {"frames": 4, "actions": {"4": "stop"},
                                    "children": [{"name": "logo", "symbol": "logo", "from": 2},
                                                 {"name": "box", "template": "tpl_box", "params": {"w": 30}},
                                                 {"name": "caption", "text": {"text": "HELLO", "size": 18}}]}}})");
        write("n_logo.json", R"({"symbols": {"logo": {"graphics": [{"fill": "#00ff00", "circle": [0, 0, 8]}],
                                   "children": [{"name": "ring", "symbol": "ring"}]},
                                   "badge": {"frames": 3, "labels": {"end": 3}}}})");
        write("y_late.json", R"({"symbols": {"late": {"frames": 7,
                                   "children": [{"name": "r", "symbol": "ring", "keys": [[1, {"x": 0}], [7, {"x": 9}]]},
                                                {"name": "b", "template": "tpl_box", "params": {"c": "#0000ff"}}]}}})");
        write("z_rings.json", R"({"templates": {"tpl_ring": {"graphics": {"fill": "#000",
                                    "paths": [{"circle": [0, 0, 5]}, {"circle": [0, 0, 3]}]}}},
                                  "symbols": {"ring": {"template": "tpl_ring"}}})");
    }

    std::map<std::string, std::string> eager() {
        art::unload();
        art::loadDirectory(dir.string());
        EXPECT_TRUE(art::validate().empty());
        auto d = arttest::describeLibrary();
        art::unload();
        return d;
    }

    void startBackground(const std::vector<std::string>& first, bool pause) {
        art::writeIndex(dir.string(), index.string());
        art::loadInBackground(dir.string(), index.string(), first, pause);
    }

    std::string errorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const ArtError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(ArtFolder, TheLibraryLoadedBehindIsTheLibraryLoadedWhole) {
    writeGame();
    const auto whole = eager();
    for (bool pause : {false, true}) {
        SCOPED_TRACE(pause ? "paused after the first screen" : "loading on");
        art::unload();
        startBackground({"title"}, pause);
        art::waitForFirst();
        if (pause) {
            // The first screen and what it contains are in, the rest is not.
            EXPECT_EQ(art::loadProgress(), (std::pair<size_t, size_t>{3, 5}));
            art::resumeLoading();
        }
        EXPECT_NO_THROW(art::ensureLoaded());
        EXPECT_EQ(arttest::differences(arttest::describeLibrary(), whole), "");
        EXPECT_EQ(art::loadProgress(), (std::pair<size_t, size_t>{5, 5}));
    }
}

TEST_F(ArtFolder, ASymbolAskedBeforeItsFileIsInWaitsForThatFileAndIsWhole) {
    writeGame();
    const auto whole = eager();
    startBackground({"title"}, true);
    art::waitForFirst();
    EXPECT_EQ(art::loadProgress().first, 3u);
    auto late = Clip::make("late");
    EXPECT_EQ(late->totalFrames(), 7);
    EXPECT_TRUE(late->find("r"));
    auto badge = Clip::make("badge");  // in a file already in: no wait
    EXPECT_EQ(badge->totalFrames(), 3);
    // Only the file asked for came in.
    EXPECT_EQ(art::loadProgress().first, 4u);
    EXPECT_TRUE(h.logged("art: 'late' waited "));
    EXPECT_TRUE(h.logged(" ms for y_late.json"));
    EXPECT_EQ(h.logCount("waited"), 1u) << "the symbol of a file already in waited";
    // A symbol no file defines waits for the whole load, then is missing.
    EXPECT_NE(errorOf([] { Clip::make("nowhere"); }).find("no symbol 'nowhere'"), std::string::npos);
    EXPECT_TRUE(h.logged("'nowhere' waited"));
    art::ensureLoaded();
    EXPECT_EQ(arttest::differences(arttest::describeLibrary(), whole), "");
}

// Faults of files the first screen does not need come when the loader meets
// them, with the message a load of everything gives. One in the first
// screen's own files, and a file that is not JSON (the index cannot list
// it, so everything loads first), are reported before the first frame.
TEST_F(ArtFolder, FaultsAreReportedAsALoadOfEverythingReportsThem) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        bool beforeFirstFrame;
    };
    const Case cases[] = {
        {"a later file that is not JSON", "y_broken.json", R"({"symbols": )", true},
        {"two files that are not JSON: the first in name order", "b_broken.json", R"({"symbols": 3)", true},
        {"a later file with a bad symbol", "y_bad.json", R"({"symbols": {"bad": {"labels": {"x": 0}}}})", false},
        {"a later child naming no symbol", "y_orphan.json", R"({"symbols": {"orphan": {"children": [{"symbol": "none"}]}}})",
         false},
        {"two later files with bad symbols: the first in name order", "b_bad.json",
         R"({"symbols": {"bad0": {"frames": -1}}})", false},
        {"the first screen's child file", "n_logo.json", R"({"symbols": {"logo": {"frames": "x"}}})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeGame();
        write(c.file, c.text);
        if (std::string(c.file) == "b_broken.json") write("y_broken.json", R"({"symbols": )");
        if (std::string(c.file) == "b_bad.json") write("y_bad.json", R"({"symbols": {"bad": {"labels": {"x": 0}}}})");
        const std::string expected = errorOf([&] {
            art::unload();
            art::loadDirectory(dir.string());
            throw ArtError(art::validate().empty() ? "" : art::validate().front());
        });
        ASSERT_NE(expected, "");
        art::unload();
        startBackground({"title"}, false);
        if (c.beforeFirstFrame) {
            EXPECT_EQ(errorOf([] { art::waitForFirst(); }).substr(0, expected.size()), expected);
            continue;
        }
        EXPECT_NO_THROW(art::waitForFirst());
        EXPECT_TRUE(Clip::make("title"));
        EXPECT_EQ(errorOf([] { art::ensureLoaded(); }).substr(0, expected.size()), expected);
        EXPECT_EQ(errorOf([] { art::rethrowLoadFault(); }), "") << "reported once";
    }
    // The window hears of it at its next pass.
    fs::remove_all(dir);
    fs::create_directories(dir);
    writeGame();
    write("y_bad.json", R"({"symbols": {"bad": {"labels": {"x": 0}}}})");
    art::unload();
    startBackground({"title"}, false);
    art::waitForFirst();
    std::string seen;
    for (int i = 0; i < 2000 && seen.empty(); ++i) {
        seen = errorOf([] { art::rethrowLoadFault(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(seen.find("y_bad.json: symbol 'bad': label 'x'"), std::string::npos) << seen;
}

// A file changed, added or removed since the index was made: the index is
// not trusted, and everything is in before the first screen starts.
TEST_F(ArtFolder, AnIndexThatNoLongerFitsTheFolderLoadsEverythingFirst) {
    writeGame();
    const auto whole = eager();
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a file rewritten",
         [&] { write("y_late.json", R"({"symbols": {"late": {"frames": 2, "children": [{"template": "tpl_box"}]}}})"); }},
        {"a file added", [&] { write("q_new.json", R"({"symbols": {"fresh": {}}})"); }},
        {"a file removed", [&] { fs::remove(dir / "a_shapes.json"); }},
        {"no index", [&] { fs::remove(index); }},
    };
    for (auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeGame();
        art::unload();
        art::writeIndex(dir.string(), index.string());
        change();
        art::loadInBackground(dir.string(), index.string(), {"title"}, true);
        std::string fault = errorOf([] { art::waitForFirst(); });
        // No file-by-file load: everything was in when the first wait ended.
        EXPECT_EQ(art::loadProgress(), (std::pair<size_t, size_t>{0, 0}));
        fault += errorOf([] { art::ensureLoaded(); });
        if (std::string(what) == "a file removed") {
            EXPECT_NE(fault.find("unknown template 'tpl_box'"), std::string::npos) << fault;
        } else {
            EXPECT_EQ(fault, "");
            EXPECT_GE(SymbolLibrary::instance().size(), whole.size());
        }
    }
    fs::remove_all(dir);
    fs::create_directories(dir);
    writeGame();
    art::unload();
    art::writeIndex(dir.string(), index.string());
    art::loadInBackground(dir.string(), index.string(), {"title"}, false);
    art::ensureLoaded();
    EXPECT_EQ(arttest::differences(arttest::describeLibrary(), whole), "");
}

}  // namespace
