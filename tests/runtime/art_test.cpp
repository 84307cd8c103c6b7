#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "fixtures.hpp"
#include "runtime/backend/span_fill.hpp"

using namespace rt;

namespace {

struct Art : ::testing::Test, fixtures::Fixture {};

TEST_F(Art, LoadErrorsNameFileSymbolAndFault) {
    struct Row {
        const char* json;
        const char* expect;
    };
    const std::vector<Row> rows = {
        {R"({"symbols": {"bad1": {"labels": {"x": 0}}}})", "bad1': label 'x' needs a whole number 1..100000, got 0"},
        {R"({"symbols": {"bad2": {"actions": {"3": {"goto": "nowhere"}}}}})", "unknown label 'nowhere'"},
        {R"({"symbols": {"bad3": {"children": [{"name": "a"}]}}})", "needs exactly one of"},
        {R"({"symbols": {"bad4": {"template": "none"}}})", "unknown template 'none'"},
        {R"({"symbols": {"bad5": {"graphics": {"fill": "#zzz", "rect": [0,0,1,1]}}}})", "bad colour"},
        {R"({"symbols": {"t_ten": {}}})", "defined twice"},
        {R"({"symbols": )", "not valid JSON"},
    };
    for (const Row& r : rows) {
        try {
            art::loadString(r.json, "broken.json");
            ADD_FAILURE() << "no error for " << r.json;
        } catch (const ArtError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("broken.json"), std::string::npos) << what;
            EXPECT_NE(what.find(r.expect), std::string::npos) << what;
        }
    }
}

// A folder's files are parsed side by side, yet a fault is the first
// faulty file's in name order, and a sound folder loads every file with
// templates shared across files.
TEST_F(Art, FolderFilesParsedSideBySideFaultInNameOrder) {
    namespace fs = std::filesystem;
    // Names of their own, added to the loaded library (a fault adds none).
    static int run = 0;
    const std::string tag = "folder" + std::to_string(run++) + "_";
    const fs::path dir = fs::temp_directory_path() / ("art_" + tag + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto write = [&](const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; };
    for (int i = 0; i < 12; ++i)
        write("f" + std::to_string(10 + i) + ".json", R"({"symbols": {")" + tag + "s" + std::to_string(i) +
                                                          R"(": {"template": ")" + tag + R"(t", "params": {"c": "#123456"}}}})");
    write("f30.json", R"({"templates": {")" + tag + R"(t": {"params": {"c": "#000"}, "graphics": {"fill": "${c}", "rect": [0, 0, 1, 1]}}}})");
    write("f15b.json", R"({"symbols": )");
    write("f18b.json", R"({"symbols": 3)");
    try {
        art::loadDirectory(dir.string());
        ADD_FAILURE() << "no error";
    } catch (const ArtError& e) {
        EXPECT_NE(std::string(e.what()).find("f15b.json"), std::string::npos) << e.what();
    }
    fs::remove(dir / "f15b.json");
    fs::remove(dir / "f18b.json");
    EXPECT_NO_THROW(art::loadDirectory(dir.string()));
    EXPECT_TRUE(art::validate().empty());
    auto clip = rt::Clip::make(tag + "s11");
    EXPECT_FALSE(clip->graphics().empty()) << "the template of a later file was not applied";
    fs::remove_all(dir);
}

// Art files that once crashed the loader or what it builds (found by
// fuzzing): each is refused at load with an error naming the file, the
// symbol and the fault.
TEST_F(Art, BadNumbersAndRunawayTemplatesAreRefusedNamingFileAndSymbol) {
    struct Row {
        const char* file;
        const char* expect;
    };
    const Row rows[] = {
        {"nan_snap_roundrect.json", "symbol 's': roundRect is out of range: 5.6e+40 (at most 1000000 either way)"},
        {"circle_segments_1e300.json", "symbol 's': circle is out of range: 1e+300"},
        {"num_overflow.json", "not valid JSON: [json.exception.out_of_range.406] number overflow parsing '2e3440'"},
        {"frames_1e300.json", "symbol 's': frames needs a whole number 0..100000, got 1e+300"},
        {"at_1e20.json", "symbol 's': at needs a whole number 1..100000, got 1e+20"},
        {"key_frame_float.json", "symbol 's': a key frame needs a whole number 1..100000, got 1e+100"},
        {"label_float.json", "symbol 's': label 'a' needs a whole number 1..100000, got 1.5"},
        {"goto_random_overflow.json", "symbol 's': goto needs a whole number 1..100000, got 2147483000"},
        {"nan_geometry.json", "symbol 's': x is out of range: 1e+308"},
        {"text_size_huge.json", "symbol 's': size is out of range: 1000000000.0"},
        {"text_width_huge.json", "symbol 's': width is out of range: 1000000000000.0"},
        {"template_child_recursion.json", "template children nest deeper than 32 levels (does a template contain itself?)"},
    };
    const auto dir = std::filesystem::path(__FILE__).parent_path() / "data" / "art";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        try {
            art::loadFile((dir / r.file).string());
            ADD_FAILURE() << "no error";
        } catch (const ArtError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(std::string("art: ") + r.file + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(r.expect), std::string::npos) << what;
        }
    }
    // Nesting about 200,000 levels deep is refused before anything copies
    // it (a copy used to overflow the stack); 64 levels is the limit.
    constexpr int kDeep = 200000;
    std::string value, templ, paths;
    for (int i = 0; i < kDeep; ++i) value += '[', templ += R"({"a": )", paths += R"({"paths": [)";
    value += std::string(kDeep, ']');
    templ += "1" + std::string(kDeep, '}');
    paths += R"({"rect": [0, 0, 1, 1]})";
    for (int i = 0; i < kDeep; ++i) paths += "]}";
    const std::pair<std::string, std::string> deepFiles[] = {
        {"deep_symbol_value.json", R"({"symbols": {"s": {"graphics": )" + value + "}}}"},
        {"deep_template.json", R"({"templates": {"t_deep": )" + templ + R"(}, "symbols": {"s": {"template": "t_deep"}}})"},
        {"deep_paths.json", R"({"symbols": {"s": {"graphics": )" + paths + "}}}"},
    };
    for (const auto& [name, text] : deepFiles) {
        SCOPED_TRACE(name);
        try {
            art::loadString(text, name);
            ADD_FAILURE() << "no error";
        } catch (const ArtError& e) {
            EXPECT_NE(std::string(e.what()).find("art: " + name + ": nested deeper than 64 levels"), std::string::npos)
                << e.what();
        }
    }
}

// A symbol counts every node it makes, its children's children included,
// and the art check refuses one over the bound, naming file, symbol and
// count. A file of symbols that fan out (nine levels of ten: 10^8 leaves in
// 2.5 KB) once passed the check and took all memory when built.
TEST_F(Art, SymbolsThatMakeTooManyNodesAreRefusedNamingFileSymbolAndCount) {
    // Refused symbols must not stay in the library for the later tests.
    struct Unload {
        ~Unload() {
            art::unload();
            fixtures::load();
        }
    } unload;
    const auto dir = std::filesystem::path(__FILE__).parent_path() / "data" / "art";
    art::loadFile((dir / "fanout.json").string());
    // `n_ten` makes itself and 9 shapes; `n_edge` makes itself, 9999 of
    // them and `extra` shapes more: 100,000 nodes with none extra.
    auto edge = [](const std::string& name, int extra) {
        std::string children;
        for (int i = 0; i < 9999; ++i) children += R"({"symbol": "n_ten"},)";
        for (int i = 0; i < 9 + extra; ++i) children += R"({"shape": {"fill": "#fff", "rect": [0, 0, 1, 1]}},)";
        children.pop_back();
        return R"(")" + name + R"(": {"children": [)" + children + "]}";
    };
    std::string shapes;
    for (int i = 0; i < 9; ++i) shapes += std::string(i ? "," : "") + R"({"shape": {"fill": "#fff", "rect": [0, 0, 1, 1]}})";
    art::loadString(R"({"symbols": {"n_ten": {"children": [)" + shapes + "]}, " + edge("n_edge", 0) + ", " +
                        edge("n_over", 1) + "}}",
                    "edge.json");
    struct Case {
        const char* symbol;
        uint64_t nodes;
        const char* fault;  // "" none
    };
    const Case cases[] = {
        {"n_ten", 10, ""},
        {"n_edge", 100000, ""},
        {"n_over", 100001, "art: edge.json: symbol 'n_over': makes 100001 nodes (at most 100000)"},
        {"fan8", 1, ""},
        {"fan4", 11111, ""},
        {"fan3", 111111, "art: fanout.json: symbol 'fan3': makes 111111 nodes (at most 100000)"},
        {"fan0", 111111111, "art: fanout.json: symbol 'fan0': makes 111111111 nodes (at most 100000)"},
    };
    const std::vector<std::string> faults = art::validate();
    auto reported = [&](const std::string& symbol) {
        for (const std::string& f : faults)
            if (f.find("symbol '" + symbol + "': makes") != std::string::npos) return f;
        return std::string();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(art::nodeCount(c.symbol), c.nodes);
        EXPECT_EQ(reported(c.symbol), c.fault);
    }
    EXPECT_EQ(art::nodeCount("no_such_symbol"), 0u);
    // A clip of a symbol within the bound makes the nodes counted.
    const size_t before = Node::liveCount();
    {
        auto c = Clip::make("fan4");
        EXPECT_EQ(Node::liveCount() - before, 11111u);
    }
    EXPECT_EQ(Node::liveCount(), before);
}

TEST_F(Art, AClipThatWouldContainItselfStopsWithAnError) {
    // The art check refuses a symbol that contains itself (the program's
    // start runs it); one that comes another way, here through a bound
    // class, stops when the nesting passes the limit.
    static Symbol self;
    self.name = "t_self";
    self.file = "self.json";
    self.frames = 1;
    InstanceDef child;
    child.name = "again";
    child.symbol = "t_self_bound";
    child.to = 1;
    self.instances = {child};
    bindClass("t_self_bound", [] { return std::make_shared<Clip>(self); });
    try {
        Clip::make("t_self_bound");
        ADD_FAILURE() << "no error";
    } catch (const ArtError& e) {
        EXPECT_NE(std::string(e.what()).find("art: self.json: symbol 't_self': clips nest deeper than 32 levels"),
                  std::string::npos)
            << e.what();
    }
}

TEST(ArtDrawing, NumbersBeyondRangeBecomeIntegersSafely) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(geom::circleSegments(1e300), 96);
    EXPECT_EQ(geom::circleSegments(inf), 96);
    EXPECT_EQ(geom::circleSegments(nan), 16);
    EXPECT_EQ(geom::circleSegments(50), 30);
    const SDL_Point p = spans::snap(SDL_FPoint{std::nanf(""), std::numeric_limits<float>::infinity()});
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 1 << 24);
}

TEST_F(Art, TemplatesDeriveSymbolsWithParameters) {
    art::loadString(R"({
      "templates": {"t_sign": {"params": {"w": 10, "label": "A"},
                                "graphics": {"fill": "#fff", "rect": [0, 0, "${w}", 10]},
                                "children": [{"name": "txt", "text": {"text": "Sign ${label}"}}]}},
      "symbols": {"t_sign_a": {"template": "t_sign"},
                  "t_sign_b": {"template": "t_sign", "params": {"w": 40, "label": "B"}, "frames": 3,
                               "children+": [{"name": "extra", "symbol": "t_ten"}]}}
    })",
                        "signs.json");
    auto a = Clip::make("t_sign_a"), b = Clip::make("t_sign_b");
    EXPECT_DOUBLE_EQ(a->graphicsIfAny()->data().bounds().width, 10);
    EXPECT_DOUBLE_EQ(b->graphicsIfAny()->data().bounds().width, 40);
    EXPECT_EQ(b->at<TextField>("txt")->text(), "Sign B");
    EXPECT_EQ(b->totalFrames(), 3);
    EXPECT_TRUE(b->at("extra"));
}

// Equal shapes of a file are one drawing: symbols made from one template,
// a symbol's own drawing and a shape child alike; a shape that differs is
// its own, and drawing on one clip's shape leaves the others as they were.
TEST_F(Art, EqualShapesOfAFileShareOneDrawingThatStaysEachClipsOwn) {
    art::loadString(R"({
      "templates": {"t_pad": {"params": {"w": 10}, "graphics": {"fill": "#fff", "rect": [0, 0, "${w}", 10]}}},
      "symbols": {"t_pad_a": {"template": "t_pad"},
                  "t_pad_b": {"template": "t_pad"},
                  "t_pad_wide": {"template": "t_pad", "params": {"w": 40}},
                  "t_pad_holder": {"children": [{"name": "s", "shape": {"fill": "#fff", "rect": [0, 0, 10, 10]}},
                                                {"name": "t", "shape": {"fill": "#000", "rect": [0, 0, 10, 10]}}]}}
    })",
                    "pads.json");
    auto& lib = SymbolLibrary::instance();
    const auto* a = lib.find("t_pad_a")->graphics.get();
    const Symbol* holder = lib.find("t_pad_holder");
    ASSERT_TRUE(a);
    EXPECT_EQ(lib.find("t_pad_b")->graphics.get(), a);
    EXPECT_EQ(holder->instances[0].shape.get(), a);
    EXPECT_NE(lib.find("t_pad_wide")->graphics.get(), a);
    EXPECT_NE(holder->instances[1].shape.get(), a) << "another colour";

    auto one = Clip::make("t_pad_a"), two = Clip::make("t_pad_b");
    one->graphics().beginFill(0xff0000);
    one->graphics().drawRect(0, 0, 30, 30);
    EXPECT_DOUBLE_EQ(one->graphicsIfAny()->data().bounds().width, 30);
    EXPECT_DOUBLE_EQ(two->graphicsIfAny()->data().bounds().width, 10);
    EXPECT_DOUBLE_EQ(a->bounds().width, 10);
    EXPECT_DOUBLE_EQ(Clip::make("t_pad_holder")->at("s")->getBounds().width, 10);
}

TEST_F(Art, BoundClassesBuildFromTimelines) {
    struct Marker : Clip {
        Marker() : Clip("t_ten") { setClassName("Marker"); }
    };
    bindClass("t_marker", [] { return std::make_shared<Marker>(); });
    art::loadString(R"({"symbols": {"t_has_marker": {"children": [{"name": "m", "symbol": "t_marker"}]}}})",
                    "marker.json");
    EXPECT_TRUE(art::validate().empty());
    auto c = Clip::make("t_has_marker");
    EXPECT_EQ(c->at("m")->className(), "Marker");
    EXPECT_EQ(c->at<Clip>("m")->totalFrames(), 10);
}

TEST_F(Art, HarnessStepsAndDumpsASymbol) {
    auto fig = h.stage()->addChild(Clip::make("t_fig"));
    fig->setName("target1");
    fig.cast<Clip>()->showFrame("death");
    h.frames(3);
    const std::string d = h.dump(fig);
    EXPECT_NE(d.find("target1 [t_fig] 3/4 'death' stopped"), std::string::npos) << d;
    EXPECT_NE(d.find("main [t_body_150] 4/150"), std::string::npos) << d;
}

}  // namespace
