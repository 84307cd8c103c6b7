#include <gtest/gtest.h>

#include "fixtures.hpp"

using namespace rt;

namespace {

struct Art : ::testing::Test, fixtures::Fixture {};

TEST_F(Art, LoadErrorsNameFileSymbolAndFault) {
    struct Row {
        const char* json;
        const char* expect;
    };
    const std::vector<Row> rows = {
        {R"({"symbols": {"bad1": {"labels": {"x": 0}}}})", "bad1': label 'x' needs a frame number"},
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
