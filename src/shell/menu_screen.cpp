/*
 * Flips the shared sound flag and sets the mixer volume before playing the tap, which is played
 * only when switching on.
 */
#include "shell/menu_screen.hpp"

#include "runtime/sound/sound.hpp"
#include "state/global_state.hpp"

void MenuScreen::toggleSounds(const rt::Ptr<rt::Clip>& icon) {
    globalVar::soundsOn = !globalVar::soundsOn;
    rt::SoundMixer::setVolume(globalVar::soundsOn ? 1 : 0);
    if (globalVar::soundsOn) rt::Sound("ui_tap").play();
    if (icon) icon->showFrame(globalVar::soundsOn ? 1 : 2);
}
