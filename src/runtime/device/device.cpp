// Language, wall clock, version, URL opener, backend hooks, vibration and the
// storage-permission stand-in. The settings live in settings.cpp, the
// rewarded video in video.cpp.
#include "runtime/device/device.hpp"

#include <SDL.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "runtime/device/internal.hpp"
#include "runtime/runtime.hpp"

#ifndef ORR_VERSION
#define ORR_VERSION "0.0.0"
#endif

extern char** environ;

namespace rt::device {

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool allOf(const std::string& s, bool (*pred)(char)) {
    for (char c : s)
        if (!pred(c)) return false;
    return !s.empty();
}

// A started URL opener and the address it was given.
struct Opener {
    pid_t pid;
    std::string url;
};

struct State {
    // language
    std::string languageOverride;
    // wall clock: fixed, or the runtime's time from a start, or real; plus
    // an offset
    std::optional<double> fixedClock;
    std::optional<double> runtimeClockStart;  // the runtime's time (ms) when it read clockOffset
    double clockOffset = 0;
    // URLs
    bool recordURLs = false;
    std::vector<std::string> openedURLs;
    std::vector<Opener> openers;  // started openers not yet reaped
    ItemHandle openerWatch;       // the next look at them
    // backend
    Hooks hooks;
    bool awake = false, fullScreen = false;
    // permission
    bool permissionGranted = true;
    int permissionRequests = 0;
    // everything scheduled for later, cancelled by resetForTests
    std::vector<std::weak_ptr<ScheduledItem>> pending;
};

State& S() {
    static State s;
    return s;
}

double realClock() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The device's preferred locale as a code, "" when none is known.
std::string deviceLocale() {
#if SDL_VERSION_ATLEAST(2, 0, 14)
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        std::string found;
        for (const SDL_Locale* l = list; l->language && found.empty(); ++l)
            found = normalizeLocale(std::string(l->language) + (l->country ? std::string("_") + l->country : ""));
        SDL_free(list);
        if (!found.empty()) return found;
    }
#endif
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        // The first variable that is set decides, as for the C library.
        return normalizeLocale(v);
    }
    return "";
}

// An item scheduled for later, kept to be cancelled by resetForTests (the
// items done or cancelled are forgotten).
ItemHandle remember(ItemHandle item) {
    auto& pending = S().pending;
    std::erase_if(pending, [](const std::weak_ptr<ScheduledItem>& w) {
        auto p = w.lock();
        return !p || p->done() || p->cancelled();
    });
    pending.push_back(item);
    return item;
}

// The system's URL opener; it gets the address as its one argument.
const char* const kOpener = "xdg-open";

// The opener's path: the first executable file of that name on PATH, "" when
// there is none (then nothing is started, and the link counts as not opened).
std::string findOpener() {
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        start = end + 1;
        if (dir.empty() || dir[0] != '/') continue;  // only absolute folders: not the current one
        const std::string candidate = dir + "/" + kOpener;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

void cannotOpen(const std::string& url, const std::string& why) {
    rt::log("openURL: cannot open " + forLog(url, 120) + ": " + why);
}

// Openers that have ended are reaped; one that failed is logged.
void reapOpeners() {
    std::erase_if(S().openers, [](const Opener& o) {
        int status = 0;
        const pid_t r = waitpid(o.pid, &status, WNOHANG);
        if (r == 0) return false;
        if (r == o.pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            cannotOpen(o.url, std::string(kOpener) + " exited with status " + std::to_string(WEXITSTATUS(status)));
        else if (r == o.pid && WIFSIGNALED(status))
            cannotOpen(o.url, std::string(kOpener) + " was ended by signal " + std::to_string(WTERMSIG(status)));
        return true;
    });
}

// Looks at the started openers once a second while any is running.
void watchOpeners() {
    if (S().openers.empty() || S().openerWatch || !Runtime::current()) return;
    S().openerWatch = remember(Runtime::get().callLater(1000, "openURL", [] {
        S().openerWatch = nullptr;
        reapOpeners();
        watchOpeners();
    }));
}

// Starts the system's opener with the address as one argument (no shell).
// False, logged, when there is no opener or it cannot be started; an opener
// that fails later is logged when it is reaped.
bool startOpener(const std::string& url) {
    reapOpeners();
    const std::string prog = findOpener();
    if (prog.empty()) {
        cannotOpen(url, std::string("no ") + kOpener + " on the PATH");
        return false;
    }
    std::string name = kOpener, arg = url;
    char* argv[] = {name.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn reports a failed exec of the child as its result.
    const int rc = posix_spawn(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        cannotOpen(url, "cannot start " + prog + ": " + std::strerror(rc));
        return false;
    }
    S().openers.push_back({pid, url});
    watchOpeners();
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// helpers shared with the other device files

namespace detail {

ItemHandle schedule(std::function<void()> fn, const Node* owner) {
    return remember(Runtime::get().callLater(0, "device notice", std::move(fn), owner));
}

}  // namespace detail

// ---------------------------------------------------------------------------
// language

std::string normalizeLocale(const std::string& name) {
    std::string s = name.substr(0, name.find_first_of(".@"));
    if (s.empty() || s == "C" || s == "POSIX") return "";
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t sep = s.find_first_of("_-", start);
        parts.push_back(s.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
        if (sep == std::string::npos) break;
        start = sep + 1;
    }
    std::string lang = parts[0];
    if (lang.size() < 2 || lang.size() > 3 || !allOf(lang, isAlpha)) return "";
    for (char& c : lang) c = lower(c);
    std::string script, region;
    size_t i = 1;
    if (i < parts.size() && parts[i].size() == 4 && allOf(parts[i], isAlpha)) {
        script = parts[i++];
        script[0] = upper(script[0]);
        for (size_t k = 1; k < script.size(); ++k) script[k] = lower(script[k]);
    }
    if (i < parts.size() && ((parts[i].size() == 2 && allOf(parts[i], isAlpha)) ||
                             (parts[i].size() == 3 && allOf(parts[i], isDigit)))) {
        region = parts[i];
        for (char& c : region) c = upper(c);
    }
    // Chinese regions imply their script; say it only where it differs.
    if (lang == "zh") {
        if (script == "Hans" && (region == "CN" || region == "SG")) script.clear();
        if (script == "Hant" && (region == "TW" || region == "HK" || region == "MO")) script.clear();
    }
    std::string code = lang;
    if (!script.empty()) code += "-" + script;
    if (!region.empty()) code += "-" + region;
    return code;
}

std::string language() {
    if (!S().languageOverride.empty()) return S().languageOverride;
    const std::string code = deviceLocale();
    return code.empty() ? "en" : code;
}

void setLanguage(const std::string& code) {
    S().languageOverride = code.empty() ? "" : normalizeLocale(code);
    if (!code.empty() && S().languageOverride.empty())
        rt::log("device: language code \"" + forLog(code, 40) + "\" not understood; using the device's");
}

// ---------------------------------------------------------------------------
// wall clock, version

double wallClock() {
    const State& s = S();
    if (s.fixedClock) return *s.fixedClock;
    if (s.runtimeClockStart) {
        const Runtime* r = Runtime::current();
        return s.clockOffset + (r ? r->now() - *s.runtimeClockStart : 0) / 1000;
    }
    return realClock() + s.clockOffset;
}

void setWallClock(double seconds) { S().fixedClock = seconds; }

void startWallClockAt(double seconds) {
    State& s = S();
    s.fixedClock.reset();
    const Runtime* r = Runtime::current();
    s.runtimeClockStart = r ? r->now() : 0;
    s.clockOffset = seconds;
}

void advanceWallClock(double seconds) {
    State& s = S();
    if (s.fixedClock)
        *s.fixedClock += seconds;
    else
        s.clockOffset += seconds;
}

void useRealWallClock() {
    S().fixedClock.reset();
    S().runtimeClockStart.reset();
    S().clockOffset = 0;
}

std::string appVersion() { return ORR_VERSION; }

// ---------------------------------------------------------------------------
// URLs

bool isOpenableURL(const std::string& url) {
    for (char ch : url) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) return false;  // controls and the space
    }
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = lower(c);
    if (scheme != "http" && scheme != "https") return false;
    if (url.compare(colon, 3, "://") != 0) return false;
    const std::string rest = url.substr(colon + 3);
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    const size_t at = authority.rfind('@');
    const std::string hostPort = at == std::string::npos ? authority : authority.substr(at + 1);
    std::string host, port;
    if (!hostPort.empty() && hostPort[0] == '[') {  // an IPv6 literal
        const size_t close = hostPort.find(']');
        if (close == std::string::npos) return false;
        host = hostPort.substr(1, close - 1);
        const std::string after = hostPort.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return false;
            port = after.substr(1);
        }
    } else {
        const size_t c = hostPort.find(':');
        host = hostPort.substr(0, c);
        if (c != std::string::npos) port = hostPort.substr(c + 1);
    }
    if (host.empty()) return false;
    for (char c : port)
        if (!isDigit(c)) return false;
    return port.size() <= 5;
}

bool openURL(const std::string& url) {
    if (!isOpenableURL(url)) {
        rt::log("openURL: refused \"" + forLog(url, 120) + "\"");
        return false;
    }
    State& s = S();
    if (!s.recordURLs && !startOpener(url)) return false;
    s.openedURLs.push_back(url);
    return true;
}

void setRecordURLs(bool recordOnly) { S().recordURLs = recordOnly; }
const std::vector<std::string>& openedURLs() { return S().openedURLs; }

// ---------------------------------------------------------------------------
// backend hooks, vibration

void keepAwake(bool on) {
    S().awake = on;
    if (auto h = S().hooks.keepAwake) h(on);
}
bool keptAwake() { return S().awake; }

void setFullScreen(bool on) {
    S().fullScreen = on;
    if (auto h = S().hooks.fullScreen) h(on);
}
bool fullScreen() { return S().fullScreen; }
void reportFullScreen(bool on) { S().fullScreen = on; }

void setHooks(Hooks h) { S().hooks = std::move(h); }

void vibrate(int) {}

// ---------------------------------------------------------------------------
// storage permission

Delay requestStoragePermission(const std::string&, std::function<void(bool)> answer, const Node* owner) {
    State& s = S();
    ++s.permissionRequests;
    const bool granted = s.permissionGranted;
    return Delay(detail::schedule(
        [answer = std::move(answer), granted] {
            if (answer) answer(granted);
        },
        owner));
}

void scriptPermission(bool granted) { S().permissionGranted = granted; }
int permissionRequests() { return S().permissionRequests; }

// ---------------------------------------------------------------------------

void resetForTests() {
    State& s = S();
    for (auto& w : s.pending)
        if (auto p = w.lock()) p->cancel();
    s.pending.clear();
    s.openerWatch = nullptr;
    detail::resetVideo();
    s.languageOverride.clear();
    useRealWallClock();
    s.recordURLs = false;
    s.openedURLs.clear();
    s.hooks = {};
    s.awake = s.fullScreen = false;
    s.permissionGranted = true;
    s.permissionRequests = 0;
    setSettingsFile("");
}

}  // namespace rt::device
