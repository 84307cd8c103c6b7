// Every control of the armoury's pages takes a player's press at its centre
// and on its words (the RIFLES, SCOPES and ITEMS labels lie over their
// buttons), and a click on the words opens what the button opens.
#include "armoury_fixture.hpp"
#include "runtime/backend/headless/canvas.hpp"
#include "support/control_reach.hpp"

#include <functional>
#include <vector>

using namespace armourytest;
using armoury::Kind;

namespace {

std::vector<std::string> numbered(const std::string& prefix, int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back(prefix + std::to_string(i));
    return v;
}

}  // namespace

class ArmouryReach : public ArmouryTest {
protected:
    // The armoury opened again with its tutorial, `steps` steps on.
    void tutorial(int steps) {
        a->remover();
        h->frames(1);
        globalVar::tutrifle = true;
        open();
        const char* const next[] = {"tut.btn_item", "tut.btn_locked"};
        for (int i = 0; i < steps; ++i) tap(next[i]);
    }
};

TEST_F(ArmouryReach, EveryArmouryControlTakesAPressAtItsCentreAndOnItsWords) {
    const std::vector<testsupport::ControlsIn> pages = {
        {"overview", [] {}, {"btnRifles", "btnScopes", "btnItems", "backOut"}},
        {"scope grid", [this] { tap("btnScopes"); }, [] {
             auto v = numbered("scope", armoury::kScopes);
             v.push_back("btnBack");
             return v;
         }()},
        {"item grid", [this] { tap("btnItems"); }, [] {
             auto v = numbered("item", armoury::kItems);
             v.push_back("btnBack");
             return v;
         }()},
        {"a rifle's page", [this] { tap("btnRifles"); tap("btnNext"); },
         {"gunBack", "btnPrev", "btnNext", "moveUp", "moveDown", "buy_gun2"}},
        {"an owned rifle's page", [this] { tap("btnRifles"); }, {"owned"}},
        {"a scope's page", [this] { tap("btnScopes"); tap("scope9"); }, {"scopeBack", "btnPrev", "buy_scope9"}},
        {"an item's page", [this] { tap("btnItems"); tap("item7"); }, {"itemBack", "btnPrev", "btnNext", "buy_item7"}},
        {"the shortage message",
         [this] {
             globalVar::money = 0;
             tap("btnRifles");
             tap("btnNext");
             tap("buy_gun2");
         },
         {"msg.btn_close2", "msg.btn_credit2"}},
        {"the tutorial's first step", [this] { tutorial(0); }, {"tut.btn_item", "tut.btn_close"}},
        {"the tutorial's second step", [this] { tutorial(1); }, {"tut.btn_locked", "tut.btn_close"}},
        {"the tutorial's third step", [this] { tutorial(2); }, {"tut.btn_buy", "tut.btn_close"}},
    };
    testsupport::expectEveryStateReached(
        pages,
        [this] {
            a = nullptr;
            opener = nullptr;
            restart();
            globalVar::money = 100000;
            open();
        },
        [this](const std::string& c) { return a->find(c); });
}

// A click on the middle of a button's words opens what the button opens.
TEST_F(ArmouryReach, AClickOnTheMenuButtonsWordsOpensTheirPages) {
    globalVar::money = 100000;
    struct Case {
        const char* label;
        int page;
    } cases[] = {{"txt_btn1", rifles::pageOf(Kind::Rifle, globalVar::gunSelect)}, {"txt_btn2", rifles::kScopeGrid},
                 {"txt_btn3", rifles::kItemGrid}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        open();
        const rt::Point p = testsupport::wordsMiddle(*a->at<rt::TextField>(c.label));
        h->tap(p.x, p.y);
        h->frames(1);
        EXPECT_EQ(page(), c.page);
        a->remover();
        h->frames(1);
    }
}

// The armoury hides the screen it opens over: where its overview draws
// nothing of its own, its backdrop's colour shows, not the hub's tiles.
TEST_F(ArmouryReach, TheBackdropHidesTheScreenBehind) {
    open();
    h->frames(1);
    rt::SoftwareCanvas canvas{1136, 640};
    canvas.drawStage(*h->stage());
    for (rt::Point p : {rt::Point{700, 470}, rt::Point{400, 610}}) {
        EXPECT_EQ(canvas.pixel(static_cast<int>(p.x), static_cast<int>(p.y)) & 0xFFFFFF, 0x0e1116u)
            << "at (" << p.x << ", " << p.y << ")";
    }
}
