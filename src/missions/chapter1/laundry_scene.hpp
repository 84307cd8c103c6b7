// The laundry: three security guards behind a shop window; the third steps
// out of hiding once the first has died. All three must die. While the
// armoury lesson is pending every win shows the armoury hint.
#pragma once

#include "shell/shot_model.hpp"

class bg_laundry : public ShotModel {
public:
    static constexpr double kStepOut = 0.2;      // the third guard's step per frame
    static constexpr double kAlarmX = -234;      // where he raises the alarm

    explicit bg_laundry(the_game* main);
    static shot::Settings values();

    void remover() override;

    rt::Ptr<rt::Clip> targets1, targets2, targets3;  // first, second, third guard
    rt::Ptr<rt::Clip> cover2;                        // in front of the third guard
    bool live = false;                               // the third guard has stepped out

protected:
    void rules() override;
    void onKill(size_t index, bool head) override;
    void onWin() override;

private:
    // The armoury hint's tap handler.
    void tutClick(rt::Event& e);
    rt::Ptr<rt::Clip> hint_;
};
