// Device services and their stand-ins: language, wall clock, version, URL
// opener, keep-awake and full screen (through the backend), vibration, the
// storage-permission request, the rewarded video and the settings file.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rt::device {

// --- language: "en-GB", "zh-CN", "zh-TW", "pt-BR" ... from SDL's preferred
// locales or LANG; setLanguage overrides it (tests, --lang).
std::string language();
void setLanguage(const std::string& code);

// --- wall clock: seconds since the epoch, with fraction.
double wallClock();
void setWallClock(double seconds);  // fixes it (tests); advanced by advanceWallClock
void advanceWallClock(double seconds);
void useRealWallClock();

std::string appVersion();  // the build's version, e.g. "1.0.0"

// --- the system browser. Only http and https addresses are opened, with an
// argument vector (never a shell). Returns false when refused.
bool openURL(const std::string& url);
void setRecordURLs(bool recordOnly);  // tests: record, open nothing
const std::vector<std::string>& openedURLs();

// --- backend hooks (the window installs them; headless they record)
void keepAwake(bool on);
void setFullScreen(bool on);
bool fullScreen();
struct Hooks {
    std::function<void(bool)> keepAwake, fullScreen;
};
void setHooks(Hooks h);

void vibrate(int ms);  // no vibration on this platform: does nothing

// --- settings: key = value lines in $XDG_CONFIG_HOME/orrinvale/settings.ini
// (or the file set with setSettingsFile); built-in defaults for the
// addresses; secrets such as the advertising key have no default.
std::string setting(const std::string& key, const std::string& fallback = "");
void setSettingsFile(const std::string& path);

// --- storage permission: the answer arrives in turn (never inside the call).
void requestStoragePermission(const std::string& probeFile, std::function<void(bool granted)> answer);
void scriptPermission(bool granted);  // the stand-in's answer (default: granted)
int permissionRequests();

// --- rewarded video stand-in. The events arrive in turn, in order:
// opened, then reward (when watched to the end), then closed; or failed with
// a JSON text holding "error_code" and "error_description".
enum class VideoEvent { Opened, Reward, Closed, Failed };
using VideoListener = std::function<void(VideoEvent, const std::string& failureJson)>;
void initAds(const std::string& appKey);  // the key is never logged
bool adsInitialised();
void setVideoListener(VideoListener l);
void showRewardedVideo();
// Under test: how the next video ends. Watched: opened, reward, closed.
// Skipped: opened, closed. Failed: failed with the text.
enum class VideoOutcome { Watched, Skipped, Failed, Interactive };
void scriptVideo(VideoOutcome o, const std::string& failureJson = "");
// Interactive (the window's default): a placeholder "video" covers the stage
// with a close control; closing it after its countdown pays the reward.
bool videoShowing();
void closeVideo();  // the player closes the placeholder

// Restores every stand-in to its default (between tests).
void resetForTests();

}  // namespace rt::device
