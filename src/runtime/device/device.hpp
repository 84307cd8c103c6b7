// Device services and their stand-ins: language, wall clock, version, URL
// opener, keep-awake and full screen (through the backend), vibration, the
// storage-permission request, the rewarded video and the settings file.
// Process-wide state on the one thread; resetForTests() restores it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/time/timer.hpp"

namespace rt {
class Node;
}

namespace rt::device {

// --- language: "en", "en-GB", "zh-CN", "zh-TW", "pt-BR" ... (language lower
// case, region upper case) from SDL's preferred locales, else LC_ALL,
// LC_MESSAGES or LANG; "en" when nothing is known. setLanguage overrides it
// (tests, --lang); an empty code removes the override.
std::string language();
void setLanguage(const std::string& code);
// One locale name ("zh_TW.UTF-8", "pt-BR", "de_DE@euro", "zh-Hant-HK") as a
// code: encoding and modifier dropped, '_' as '-', the usual script of a
// Chinese region dropped ("zh-Hans-CN" is "zh-CN", "zh-Hant-TW" is "zh-TW"),
// any other script kept ("zh-Hant", "sr-Latn-RS"). "" for "C", "POSIX",
// an empty or malformed name.
std::string normalizeLocale(const std::string& name);

// --- wall clock: seconds since the epoch, with fraction.
double wallClock();
void setWallClock(double seconds);  // fixes it (tests); moved on by advanceWallClock
// From now on the clock reads `seconds` and moves with the runtime's time:
// virtual time headless and under the harness, so runs repeat exactly.
void startWallClockAt(double seconds);
void advanceWallClock(double seconds);  // whatever the clock: moves it on by `seconds`
void useRealWallClock();
// Where headless runs and the harness start the wall clock (an option may
// set another): 2024-01-01 00:00:00 UTC.
constexpr double kHeadlessClockStart = 1704067200;

std::string appVersion();  // the build's version, e.g. "1.0.0"

// --- the system browser. Only http and https addresses with a host, no
// spaces and no control characters are opened, with an argument vector
// (never a shell). Returns false when refused (logged) or when no opener
// could be started.
bool openURL(const std::string& url);
bool isOpenableURL(const std::string& url);
void setRecordURLs(bool recordOnly);  // tests: record, open nothing
// Every address accepted so far (opened or recorded), oldest first.
const std::vector<std::string>& openedURLs();

// --- backend hooks (the window installs them; headless they only record)
void keepAwake(bool on);
bool keptAwake();
void setFullScreen(bool on);
bool fullScreen();
// The window changed its full-screen state itself (F11): record it without
// calling the hook back.
void reportFullScreen(bool on);
struct Hooks {
    std::function<void(bool)> keepAwake, fullScreen;
};
// Installing hooks does not replay the recorded state; empty hooks remove them.
void setHooks(Hooks h);

void vibrate(int ms);  // no vibration on this platform: does nothing

// --- settings: "key = value" lines in $XDG_CONFIG_HOME/orrinvale/settings.ini
// (~/.config/orrinvale/settings.ini without it), or the file set with
// setSettingsFile; lines starting with '#' are comments, and an empty value
// counts as not set. The addresses the game opens have built-in defaults
// (see docs/settings.example.ini); the download addresses, the download
// certificate file `download_ca_file` and secrets such as the advertising
// key `ad_app_key` have none, and secrets are never logged.
std::string setting(const std::string& key, const std::string& fallback = "");
// An empty path reads no file (built-in defaults only). Read at the next
// setting() call.
void setSettingsFile(const std::string& path);
std::string defaultSettingsFile();
// The built-in default of a key, "" when it has none.
std::string defaultSetting(const std::string& key);
std::vector<std::string> defaultSettingKeys();

// --- storage permission: the answer arrives in turn (never inside the call);
// each request gets its own answer. The answer is dropped when `owner` is
// gone by then or when the returned handle is cancelled.
Delay requestStoragePermission(const std::string& probeFile, std::function<void(bool granted)> answer,
                               const Node* owner = nullptr);
void scriptPermission(bool granted);  // the stand-in's answer (default: granted)
int permissionRequests();

// --- rewarded video stand-in. The events arrive in turn, in order:
// opened, then reward (when watched to the end), then closed; or failed with
// a JSON text holding "error_code" and "error_description".
enum class VideoEvent { Opened, Reward, Closed, Failed };
const char* videoEventName(VideoEvent e);
using VideoListener = std::function<void(VideoEvent, const std::string& failureJson)>;
void initAds(const std::string& appKey);  // logs only whether a key was given
bool adsInitialised();
void setVideoListener(VideoListener l);
void showRewardedVideo();
int videoRequests();
// How the videos end from now on. Watched: opened, reward, closed.
// Skipped: opened, closed. Failed: failed with the text (a default text when
// empty). Interactive (the default): a placeholder covers the stage (a node
// on top of the stage, its close control named "rt_video_close"); its reward
// comes when the countdown of kVideoSeconds of real time has run, closing it
// sends closed. A request while it shows fails.
enum class VideoOutcome { Watched, Skipped, Failed, Interactive };
void scriptVideo(VideoOutcome o, const std::string& failureJson = "");
constexpr double kVideoSeconds = 5;
bool videoShowing();
void closeVideo();  // the player closes the placeholder

// The ad service's failure text, read defensively: never throws; a field
// that is missing or not a string, number or flag reads as empty; long
// values are cut and control characters replaced, so they can be logged.
struct VideoFailure {
    bool valid = false;  // the text is a JSON object
    std::string code, description;
};
VideoFailure parseVideoFailure(const std::string& json);

// Restores every stand-in to its default (between tests): language from the
// device, real wall clock, URLs opened, no hooks, no settings file, permission
// granted, interactive video, no listener, counters 0; pending answers and
// events are cancelled and a showing placeholder is removed.
void resetForTests();

}  // namespace rt::device
