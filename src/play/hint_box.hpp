// The hint box of an end page: the page's child `hint` (frame 1 closed,
// 2 the offer, 3 the bought hint) with its texts `txt_num`, `txt_buy`,
// `txt_title1`, `txt_warn`, `txt_watch`, `txt_hint` and the message `msg` (frame 1
// hidden, 2 shown; `title1`, `title2`). It sells the line hint[line] at its
// price, each time it is bought, and opens the walkthrough page. The play
// screens' end screen sells at 1000 and the brawl's end page at 500.
#pragma once

#include <functional>
#include <string>

#include "runtime/rt.hpp"

class the_game;

class HintBox {
public:
    struct Values {
        int price = 1000;
        std::function<int()> line;  // the index into `hint`; below 0: no hint
    };

    HintBox(the_game* main, rt::Ptr<rt::Clip> page, Values values);

    // The hint exists in the texts (and the page has a box).
    bool available() const;
    // The box shows its offer or the bought hint.
    bool isOpen() const;
    // btn_hint: the offer, the view nudged to x 580.
    void open();
    // btn_buy: with the price in credit, the hint (and the credit change
    // "-price" played on the supplies overlay); else the not-enough-credit
    // message. True when bought.
    bool buy();
    // btn_back and the back key: the message and the box closed.
    void close();
    // btn_watch: the walkthrough page, then closed.
    void watch();
    // The message hidden (msg frame 1); false when it was not shown.
    bool hideMessage();

    const Values& values() const { return values_; }
    static constexpr double kViewX = 580;

private:
    rt::Ptr<rt::Clip> box() const;
    std::string text(const std::string& element, int index) const;
    void setText(const std::string& path, const std::string& value) const;

    the_game* main_;
    rt::Ptr<rt::Clip> page_;
    Values values_;
};
