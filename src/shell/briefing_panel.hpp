// What the panel host uses of a briefing panel: its current page
// (currentFrame, from 1), rewind, home, the rating prompt's answer and its
// optional weapon-variant picker, and the back-key hand-back of a child
// shown over it. The panel reaches its host as its parent.
#pragma once

#include <string>

#include "runtime/rt.hpp"
#include "shell/menu_screen.hpp"

class the_game;

class BriefingPanel : public rt::Clip {
public:
    explicit BriefingPanel(the_game* main) : main_class(main) {}
    BriefingPanel(the_game* main, const std::string& symbol) : rt::Clip(symbol), main_class(main) {}

    the_game* main_class = nullptr;

    // Back to page 1 (the host's back key on any later page).
    virtual void rewinder() = 0;
    // Back to the hub (the host's back key on page 1): stops all sounds,
    // calls remove_panel and select_the_level and leaves the host.
    virtual void homer() = 0;
    // The rating prompt's end; only the panels that show it do anything.
    virtual void ratingDone() {}
    // A child that took the back key hands it back (the armoury closing over
    // a briefing), and takes it; a panel without key handling of its own
    // (every briefing: its host keeps the key) does nothing.
    virtual void addKeypress() {}
    virtual void removeKeypress() {}
    // A screen shown over the panel that takes no back key (the armoury of
    // the field briefing): added on top and remembered, so that the host's
    // back key closes it first and the host closes it whenever it leaves the
    // panel; nothing of it stays live on a panel that is gone.
    void openOver(const rt::Ptr<MenuScreen>& screen) {
        over_ = screen;
        screen->setPosition(0, 0);
        addChild(screen);
    }
    // Closes the screen shown over the panel (its remover, no key handed
    // back); false when none is open.
    bool closeOver() {
        rt::Ptr<MenuScreen> screen = std::move(over_);
        over_ = nullptr;
        if (!screen || screen->closed()) return false;
        screen->remover();
        return true;
    }
    bool showsOver() const { return over_ && !over_->closed(); }

    // The weapon-variant picker on the mission card, empty when the page
    // shown has none.
    virtual rt::Ptr<rt::Clip> gunPick() const { return find<rt::Clip>("gunPick"); }

private:
    rt::Ptr<MenuScreen> over_;
};
