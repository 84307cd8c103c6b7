// The range test's briefing is drawn at the range by the river, not in the
// laundry's yard: no page, nor any frame of its pan, shows the laundry's
// sign.
#include "missions/chapter3/range_briefing.hpp"
#include "panel_fixture.hpp"

using namespace paneltest;

namespace {

class RangePanelArt : public PanelTest {};

// Every text of a subtree, shown or not.
void texts(const rt::Node& n, std::vector<std::string>& out) {
    if (auto* t = dynamic_cast<const rt::TextField*>(&n)) out.push_back(t->text());
    for (auto& c : n.children()) texts(*c, out);
}

TEST_F(RangePanelArt, NoPageShowsTheLaundrysSign) {
    auto p = show<bg_flash_range_panel>();
    for (int page = 1; page < p->settings().cardPage; ++page) {
        p->showFrame(page);
        p->setText();
        auto main = p->find<rt::Clip>("main");
        const int panFrames = main ? main->totalFrames() : 1;
        for (int f = 1; f <= panFrames; f += 10) {
            if (main) main->showFrame(f);
            std::vector<std::string> shown;
            texts(*p, shown);
            for (const std::string& t : shown)
                EXPECT_EQ(t.find("LAUNDRY"), std::string::npos) << "page " << page << " frame " << f << ": " << t;
        }
    }
}

}  // namespace
