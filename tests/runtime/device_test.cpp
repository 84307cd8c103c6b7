/*
 * Checks the device layer through its public calls: language codes, the wall clock, opening links,
 * window hooks, settings, storage permission and rewarded video. That layer keeps state for the
 * whole process, so a test that touches it and is not built on Device begins with resetForTests,
 * while the helper classes undo a test's own changes when they go out of scope. Tests on Device
 * work through the harness h, which moves time on, taps the stage and holds the log. Answers and
 * video events from scripted requests come later, which is why those tests first check that
 * nothing has arrived, then step time and compare the order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "fixtures.hpp"
#include "runtime/device/device.hpp"

using namespace rt;
namespace dev = rt::device;
namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    // A null value removes the variable, which lets a table of cases hold "unset" next to real
    // values. The old value is saved first, since the destructor has nothing else to restore from.
    void set(const char* name, const char* value) {
        remember(name);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // An empty optional means the variable did not exist before, and it is removed again rather
    // than left as an empty string, which some readers treat differently.
    ~EnvGuard() {
        for (auto& [name, old] : saved_) {
            if (old)
                ::setenv(name.c_str(), old->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    void remember(const char* name) {
        // Only the value from before the first change counts. A test that sets XDG_CONFIG_HOME
        // three times would otherwise save its own second value and restore that.
        if (saved_.count(name)) return;
        const char* v = std::getenv(name);
        // The text is copied because the pointer from getenv may no longer hold after the setenv
        // that follows.
        saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

// A fresh folder under the system's temporary folder, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        // The process id keeps test programs running side by side apart, and the counter separates
        // folders within one process.
        path = fs::temp_directory_path() / ("orr_device_" + std::to_string(::getpid()) + "_" + std::to_string(++n_));
        // Process ids are reused, and an earlier run that was killed may have left a folder of the
        // same name with files in it.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        // With an error code the removal does not throw on a file system error; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Gives back the full path. The stream is a temporary, closed at the end of its statement, and
    // the content is therefore on file before the caller uses the path. Binary mode keeps "\r\n"
    // and other bytes as given, and writing the same name again replaces the old content.
    std::string write(const std::string& name, const std::string& content) const {
        const fs::path p = path / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    // Raised before use, which makes the first folder end in "_1".
    static inline int n_ = 0;
};

// Joins the gtest base with the shared fixture, from which the TEST_F(Device, ...) tests take h.
struct Device : ::testing::Test, fixtures::Fixture {};

// Records the video events the stand-in delivers.
struct VideoLog {
    // Events in the order of arrival; the order is what the tests compare.
    std::vector<dev::VideoEvent> events;
    std::vector<std::string> failures;
    // The listener holds a pointer to this object, which must therefore stay where it was built
    // until the destructor takes the listener away.
    VideoLog() {
        dev::setVideoListener([this](dev::VideoEvent e, const std::string& json) {
            events.push_back(e);
            if (e == dev::VideoEvent::Failed) failures.push_back(json);
        });
    }
    // Without this a later event would be written into a dead object. It clears whichever listener
    // is set, including one put in after this log was made.
    ~VideoLog() { dev::setVideoListener(nullptr); }
};

using VE = dev::VideoEvent;

// Turns a list of events into one string for easy comparison: Opened then Closed gives
// "opened,closed", and an empty list gives "".
std::string names(const std::vector<VE>& es) {
    std::string s;
    for (VE e : es) s += std::string(s.empty() ? "" : ",") + dev::videoEventName(e);
    return s;
}

// ---------------------------------------------------------------------------
// language

TEST(DeviceLanguage, LocaleNamesBecomeCodes) {
    // The encoding after the dot and the modifier after the @ are dropped, and letter case is put
    // right: "EN_us" becomes "en-US". A script is left out when it is the usual one for the
    // region, as in "zh_Hant_TW", but stays in "zh-Hant-CN", where it changes the meaning. An
    // unusable region leaves the language alone ("de_XYZ" gives "de"), and an unusable language
    // gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN.UTF-8", "zh-CN"},  {"zh_TW", "zh-TW"},       {"zh_HK.UTF-8", "zh-HK"},
        {"zh-Hant", "zh-Hant"},    {"zh_Hant_TW", "zh-TW"},  {"zh-Hans-CN", "zh-CN"},
        {"zh-Hant-CN", "zh-Hant-CN"}, {"zh", "zh"},          {"pt_BR.utf8", "pt-BR"},
        {"pt_PT", "pt-PT"},        {"pt", "pt"},             {"en_GB.UTF-8", "en-GB"},
        {"EN_us", "en-US"},        {"de_DE@euro", "de-DE"},  {"sr_RS@latin", "sr-RS"},
        {"sr-Latn-RS", "sr-Latn-RS"}, {"es_419", "es-419"},  {"tr_TR.ISO-8859-9", "tr-TR"},
        {"ca_ES@valencia", "ca-ES"}, {"de_XYZ", "de"},       {"C", ""},
        {"POSIX", ""},             {"C.UTF-8", ""},          {"", ""},
        {"x", ""},                 {"english", ""},          {"12_AB", ""},
        {"@euro", ""},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(dev::normalizeLocale(in), want) << "locale \"" << in << "\"";
}

TEST(DeviceLanguage, FromTheEnvironmentUnlessOverridden) {
    dev::resetForTests();
    struct Case {
        // A null pointer in the first three means the variable is unset for that case, which is
        // tested apart from an empty string.
        const char *lang, *lcAll, *lcMessages, *want;
    };
    // LC_ALL wins over LC_MESSAGES, shown by the row with both: "de_DE.UTF-8" and "fr_FR" give
    // "de-DE". A locale that names no language, such as "C", ends up as "en".
    const Case cases[] = {
        {"pt_BR.UTF-8", nullptr, nullptr, "pt-BR"},
        {"zh_TW.UTF-8", nullptr, nullptr, "zh-TW"},
        {"zh_CN.UTF-8", nullptr, nullptr, "zh-CN"},
        {"C", nullptr, nullptr, "en"},
        {"", nullptr, nullptr, "en"},
        {nullptr, nullptr, nullptr, "en"},
        {nullptr, "de_DE.UTF-8", "fr_FR", "de-DE"},
        {nullptr, nullptr, "fr_FR.UTF-8", "fr-FR"},
    };
    for (const Case& c : cases) {
        // Built anew in each round, which puts the machine's own values back before the next case
        // changes them.
        EnvGuard env;
        // These two are cleared to keep settings of the machine running the test out of the
        // result.
        env.set("LANGUAGE", nullptr);
        env.set("SDL_PREFERRED_LOCALES", nullptr);
        env.set("LANG", c.lang);
        env.set("LC_ALL", c.lcAll);
        env.set("LC_MESSAGES", c.lcMessages);
        EXPECT_EQ(dev::language(), c.want) << "LANG=" << (c.lang ? c.lang : "(unset)");
        // An override passes through the same clean-up as a locale name, hence "zh_tw" comes back
        // as "zh-TW".
        dev::setLanguage("zh_tw");
        EXPECT_EQ(dev::language(), "zh-TW");
        // An empty override lifts it, and the environment decides again.
        dev::setLanguage("");
        EXPECT_EQ(dev::language(), c.want);
    }
}

// ---------------------------------------------------------------------------
// wall clock, version

TEST(DeviceClock, RealBySettableAndAdvanceable) {
    dev::resetForTests();
    using namespace std::chrono;
    // Read once and compared with several later readings; the five seconds of tolerance cover the
    // time the test itself takes.
    const double real = duration<double>(system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(dev::wallClock(), real, 5.0);
    // The values here are sums of powers of two, exact in a double, which is why plain equality
    // works below.
    dev::setWallClock(1000.25);
    EXPECT_EQ(dev::wallClock(), 1000.25);
    dev::advanceWallClock(0.5);
    EXPECT_EQ(dev::wallClock(), 1000.75);
    dev::useRealWallClock();
    EXPECT_NEAR(dev::wallClock(), real, 5.0);
    // Advancing also works on the real clock: the shift is added to it, and the clock keeps
    // running from there.
    dev::advanceWallClock(3600);
    EXPECT_NEAR(dev::wallClock(), real + 3600, 5.0);
    // The reset must drop the shift of 3600 seconds too, or later tests would run an hour ahead.
    dev::resetForTests();
    EXPECT_NEAR(dev::wallClock(), real, 5.0);

    EXPECT_EQ(dev::appVersion(), ORR_VERSION);
    EXPECT_TRUE(std::regex_match(dev::appVersion(), std::regex(R"(\d+\.\d+\.\d+)"))) << dev::appVersion();
}

// ---------------------------------------------------------------------------
// URLs

TEST_F(Device, OnlyHttpAndHttpsAddressesWithAHostAreOpened) {
    // The scheme may be in any letter case, but it needs "//" and a real host after it: a port
    // alone (":80"), a user alone ("user@") or empty brackets do not count. Spaces and control
    // characters are refused wherever they stand. The explicit length of 21 keeps the zero byte
    // and the "x" behind it, which a plain C string would cut off.
    const std::pair<std::string, bool> cases[] = {
        {"http://example.com", true},
        {"https://example.com/path?q=1#frag", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"HtTp://example.com:8080/x", true},
        {"https://user@example.com/", true},
        {"http://[::1]:8080/", true},
        {"https://example.com/?q=$(reboot);x", true},
        {"javascript:alert(1)", false},
        {"JavaScript://example.com/%0Aalert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/", false},
        {"mailto:someone@example.com", false},
        {"data:text/html,hi", false},
        {"httpx://example.com", false},
        {"http:example.com", false},
        {"//example.com", false},
        {"", false},
        {"http://", false},
        {"https://", false},
        {"http:///path", false},
        {"http://:80/", false},
        {"http://user@/", false},
        {"http://[]/", false},
        {"http://[::1/", false},
        {"https://example.com:80a/", false},
        {"http://example.com/a b", false},
        {" http://example.com/", false},
        {"http://exa\tmple.com/", false},
        {"http://example.com/\nINJECTED LINE", false},
        {"http://example.com/\r", false},
        {std::string("http://example.com/\0x", 21), false},
        {"http://example.com/\x7f", false},
    };
    for (const auto& [url, ok] : cases) {
        EXPECT_EQ(dev::isOpenableURL(url), ok) << "\"" << url << "\"";
        // The list grows over the loop, and the count before the call shows that a refused address
        // adds nothing and an accepted one adds exactly one entry.
        const size_t before = dev::openedURLs().size();
        EXPECT_EQ(dev::openURL(url), ok) << "\"" << url << "\"";
        EXPECT_EQ(dev::openedURLs().size(), before + (ok ? 1 : 0));
        if (ok) {
            EXPECT_EQ(dev::openedURLs().back(), url);
        }
    }
    // Refusals are logged on one line each, cut short.
    h.clearLog();
    // The address is over 5000 characters with a line break in it, yet the log entry must stay
    // below 200 characters and on one line.
    EXPECT_FALSE(dev::openURL("file:///" + std::string(5000, 'a') + "\nsecond line"));
    ASSERT_EQ(h.log().size(), 1u);
    EXPECT_NE(h.log()[0].find("openURL: refused"), std::string::npos);
    EXPECT_LT(h.log()[0].size(), 200u);
    EXPECT_EQ(h.log()[0].find('\n'), std::string::npos);
}

// A small script named xdg-open takes the place of the real one and writes down how many arguments
// it got and the first of them. The expected "1|" plus the address shows that nothing was split or
// expanded on the way.
TEST(DeviceOpener, HandsTheAddressOverAsOneArgumentWithoutAShell) {
    dev::resetForTests();
    TempDir dir;
    const std::string out = (dir.path / "args").string();
    const std::string pwned = (dir.path / "pwned").string();
    // The script writes to a second name and then renames it. The loop below waits for the final
    // name, and without the rename it could read a half-written file.
    const std::string opener = dir.write("xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$ORR_TEST_OPENER_OUT.tmp\"\n"
                                                     "mv \"$ORR_TEST_OPENER_OUT.tmp\" \"$ORR_TEST_OPENER_OUT\"\n");
    fs::permissions(opener, fs::perms::owner_all);
    EnvGuard env;
    const char* path = std::getenv("PATH");
    // The test's folder comes first so that its script is found before an installed one; the rest
    // of the PATH stays because the script calls mv.
    env.set("PATH", (dir.path.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str());
    env.set("ORR_TEST_OPENER_OUT", out.c_str());
    // Through a shell this would run touch.
    const std::string url = "https://example.com/a;touch${IFS}" + pwned + ";$(touch${IFS}" + pwned + ")'\"";
    // The address uses ${IFS} where a shell command would have spaces, since an address with a
    // space in it would be refused before any opener ran.
    ASSERT_TRUE(dev::openURL(url));
    std::string got;
    // The opener is a process of its own and may finish after openURL returns. The wait ends as
    // soon as the file is there, after about ten seconds at the latest.
    for (int i = 0; i < 1000 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Reading with >> stops at white space, which is enough because the address contains none.
    std::ifstream(out) >> got;
    EXPECT_EQ(got, "1|" + url);
    EXPECT_FALSE(fs::exists(pwned));
    EXPECT_EQ(dev::openedURLs(), std::vector<std::string>{url});
    dev::resetForTests();
    dev::setRecordURLs(true);  // no later test opens a browser
}

// Without an opener, or with one that cannot run, a link is not opened: the
// call says so and the log names the address; one that starts and then fails
// is logged when it is reaped.
TEST_F(Device, AMissingOrFailingOpenerCountsAsNotOpenedAndIsLogged) {
    struct Case {
        const char* what;
        const char* script;  // the opener's text; nullptr: none
        bool executable;
        bool opened;
        const char* logged;  // the line about the address ("" none)
    };
    // A file without the execute permission is treated just like no file: the same log text and
    // the same false result. An opener that starts counts as opened even if it later ends with
    // status 3, because the status is known only after the call has returned.
    const Case cases[] = {
        {"no opener on the PATH", nullptr, false, false, "no xdg-open on the PATH"},
        {"an opener that may not run", "#!/bin/sh\nexit 0\n", false, false, "no xdg-open on the PATH"},
        {"an opener that fails", "#!/bin/sh\ntouch \"$0.ran\"\nexit 3\n", true, true, "xdg-open exited with status 3"},
        {"an opener that works", "#!/bin/sh\ntouch \"$0.ran\"\nexit 0\n", true, true, ""},
    };
    const std::string url = "https://example.com/page";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.script) {
            const std::string opener = dir.write("xdg-open", c.script);
            fs::permissions(opener, c.executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
        }
        EnvGuard env;
        // The PATH holds this folder alone; with the usual one an installed xdg-open would be
        // found in the cases that expect none.
        env.set("PATH", dir.path.c_str());
        dev::setRecordURLs(false);
        h.clearLog();
        EXPECT_EQ(dev::openURL(url), c.opened);
        EXPECT_EQ(dev::openedURLs().empty(), !c.opened);
        if (c.opened) {
            // The opener has run and ended; the next looks at it reap it.
            for (int i = 0; i < 500 && !fs::exists(dir.path / "xdg-open.ran"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Real time lets the process end, and harness time lets the device layer look at it.
            // For the opener that works no line is expected, and the loop runs its full 50 rounds
            // of 20 ms, one second in which a wrong line could still appear.
            for (int i = 0; i < 50 && !h.logged("cannot open"); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                h.ms(1000);
            }
        }
        const std::string line = "openURL: cannot open " + url + ": " + c.logged;
        // An empty text turns the check round: no "cannot open" line may be in the log.
        if (*c.logged)
            EXPECT_TRUE(h.logged(line)) << ::testing::PrintToString(h.log());
        else
            EXPECT_FALSE(h.logged("cannot open")) << ::testing::PrintToString(h.log());
        dev::resetForTests();
    }
    dev::setRecordURLs(true);  // no later test opens a browser
}

// ---------------------------------------------------------------------------
// backend hooks

TEST(DeviceHooks, RecordHeadlessAndCallTheWindowsHooks) {
    dev::resetForTests();
    // With no hooks set the wishes are merely remembered and can be read back.
    dev::keepAwake(true);
    dev::setFullScreen(true);
    EXPECT_TRUE(dev::keptAwake());
    EXPECT_TRUE(dev::fullScreen());
    std::vector<std::string> calls;
    // The order matters: the first function is for keeping awake, the second for full screen. Both
    // hold a reference to calls, and the reset below removes them before that list is gone.
    dev::setHooks({[&](bool on) { calls.push_back(std::string("awake ") + (on ? "on" : "off")); },
                   [&](bool on) { calls.push_back(std::string("full ") + (on ? "on" : "off")); }});
    dev::setFullScreen(false);
    dev::keepAwake(false);
    dev::reportFullScreen(true);  // the window did it itself: no call back
    EXPECT_EQ(calls, (std::vector<std::string>{"full off", "awake off"}));
    // The report changed the remembered state from false to true although no hook ran.
    EXPECT_TRUE(dev::fullScreen());
    EXPECT_FALSE(dev::keptAwake());
    dev::resetForTests();
    dev::setFullScreen(true);
    EXPECT_EQ(calls.size(), 2u);  // hooks gone
    // No hook is set at this point; the call only has to return without trouble.
    dev::vibrate(200);
    dev::resetForTests();
}

// ---------------------------------------------------------------------------
// settings

TEST_F(Device, SettingsComeFromTheFileOrTheBuiltInDefaults) {
    TempDir dir;
    // A missing file: defaults, no secret, the caller's fallback.
    dev::setSettingsFile((dir.path / "none.ini").string());
    EXPECT_EQ(dev::setting("rating_url"), dev::defaultSetting("rating_url"));
    EXPECT_TRUE(dev::isOpenableURL(dev::setting("rating_url")));
    EXPECT_EQ(dev::setting("ad_app_key"), "");
    EXPECT_EQ(dev::setting("no_such_key", "fallback"), "fallback");
    EXPECT_TRUE(h.logged("settings: no file"));
    // A folder in its place: named, and the defaults hold.
    fs::create_directory(dir.path / "folder.ini");
    dev::setSettingsFile((dir.path / "folder.ini").string());
    EXPECT_EQ(dev::setting("rating_url"), dev::defaultSetting("rating_url"));
    EXPECT_TRUE(h.logged("settings: " + (dir.path / "folder.ini").string() + " is a folder, not a settings file"));

    // Each line tries one rule, starting with a byte order mark that must not hide the "#" behind
    // it. Only the first "=" splits, which leaves "a=b" for custom_key, and a "#" inside a value
    // belongs to the value. Of two lines with the same key the later wins.
    const std::string file = dir.write("settings.ini",
                                       "\xEF\xBB\xBF# a comment = with an equals sign\n"
                                       "   # an indented comment\n"
                                       "\n"
                                       "[section headers are ignored]\n"
                                       "rating_url   =   https://store.example.net/app#reviews   \r\n"
                                       "walkthrough_url =\n"
                                       "custom_key=a=b\n"
                                       "a line without an equals sign\n"
                                       " = no key\n"
                                       "developer_url = https://first.example.net/\n"
                                       "developer_url = https://second.example.net/\n"
                                       "\tnews_url\t=\thttps://news.example.net/\t\n");
    // Drops the messages about the earlier files, leaving only those about this one to be counted.
    h.clearLog();
    dev::setSettingsFile(file);
    EXPECT_EQ(dev::setting("rating_url"), "https://store.example.net/app#reviews");
    EXPECT_EQ(dev::setting("walkthrough_url"), dev::defaultSetting("walkthrough_url"));  // empty: not set
    EXPECT_EQ(dev::setting("custom_key"), "a=b");                                        // a key with no default
    EXPECT_EQ(dev::setting("developer_url"), "https://second.example.net/");
    EXPECT_EQ(dev::setting("news_url"), "https://news.example.net/");
    // The comment has an equals sign in it and would show up as a key if comments were split like
    // other lines.
    EXPECT_EQ(dev::setting("# a comment"), "");
    EXPECT_EQ(dev::setting("[section headers are ignored]"), "");
    // The two are the line without "=" and the one without a key. Blank lines, comments and the
    // section header cause no message but do count as lines, which gives the numbers 8 and 9
    // below.
    EXPECT_EQ(h.logCount("is not \"key = value\""), 2u);
    EXPECT_TRUE(h.logged("line 8 of")) << ::testing::PrintToString(h.log());
    EXPECT_TRUE(h.logged("line 9 of"));

    // Set again, the file is read again.
    dir.write("settings.ini", "rating_url = https://other.example.net/\n");
    // Changing the file on disk alone has no effect; the old value stays until the file is set
    // again.
    EXPECT_EQ(dev::setting("rating_url"), "https://store.example.net/app#reviews");
    dev::setSettingsFile(file);
    EXPECT_EQ(dev::setting("rating_url"), "https://other.example.net/");
    // No file at all: the defaults.
    dev::setSettingsFile("");
    EXPECT_EQ(dev::setting("rating_url"), dev::defaultSetting("rating_url"));
}

TEST(DeviceSettings, TheDefaultFileFollowsXdg) {
    EnvGuard env;
    env.set("XDG_CONFIG_HOME", "/cfg");
    env.set("HOME", "/home/player");
    EXPECT_EQ(dev::defaultSettingsFile(), "/cfg/orrinvale/settings.ini");
    // A relative path is passed over as if the variable were unset, and the folder under HOME is
    // used.
    env.set("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(dev::defaultSettingsFile(), "/home/player/.config/orrinvale/settings.ini");
    env.set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(dev::defaultSettingsFile(), "/home/player/.config/orrinvale/settings.ini");
    // With neither variable there is no place to look. The empty result is also what
    // setSettingsFile takes as "no file".
    env.set("HOME", nullptr);
    EXPECT_EQ(dev::defaultSettingsFile(), "");
}

// Ties the documentation to the code in both directions: a default missing from the example file,
// an extra entry there or a different value makes the two maps unequal.
TEST(DeviceSettings, TheExampleFileListsEveryDefault) {
    const fs::path example = fs::path(ORR_ASSETS_DIR).parent_path() / "docs" / "settings.example.ini";
    std::ifstream in(example);
    ASSERT_TRUE(in) << example;
    std::map<std::string, std::string> listed;
    // Matches only lines that begin with a lower-case key and have one space on each side of the
    // "=". Lines commented out with "#" are skipped, and that is the way to mention a key without
    // a default, such as ad_app_key.
    const std::regex line(R"(^([a-z_]+) = (.*)$)");
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (std::regex_match(l, m, line)) listed[m[1]] = m[2];
    }
    std::map<std::string, std::string> defaults;
    for (const auto& k : dev::defaultSettingKeys()) {
        defaults[k] = dev::defaultSetting(k);
        EXPECT_TRUE(dev::isOpenableURL(defaults[k])) << k;
        EXPECT_NE(defaults[k].find(".example."), std::string::npos) << k;
    }
    EXPECT_EQ(listed, defaults);
    EXPECT_EQ(dev::defaultSetting("ad_app_key"), "");
}

// ---------------------------------------------------------------------------
// storage permission

TEST_F(Device, PermissionAnswersArriveInTurnOnePerRequest) {
    std::vector<std::string> answers;
    // The name is captured by value because the answer comes after this call has returned. The
    // returned Delay can take the request back, and an owner that dies first does the same.
    auto ask = [&](const std::string& who, const Node* owner = nullptr) {
        return dev::requestStoragePermission(
            "somefile.txt", [&answers, who](bool granted) { answers.push_back(who + (granted ? " yes" : " no")); },
            owner);
    };
    ask("a");
    EXPECT_TRUE(answers.empty());  // never inside the call
    // Set after a has asked and before its answer arrives, yet a still gets "yes": the answer is
    // fixed at the time of the request.
    dev::scriptPermission(false);
    ask("b");  // while a's answer is outstanding
    dev::scriptPermission(true);
    Delay c = ask("c");
    c.cancel();
    {
        auto owner = make<Node>();
        ask("d", owner.get());
    }  // the owner is gone before the answer
    ask("e");
    EXPECT_TRUE(answers.empty());
    // Even a step of zero milliseconds delivers what is due, in the order of asking.
    h.ms(0);
    EXPECT_EQ(answers, (std::vector<std::string>{"a yes", "b no", "e yes"}));
    // Counts requests, not answers: c was cancelled and d lost its owner, but both are included.
    EXPECT_EQ(dev::permissionRequests(), 5);

    ask("f");
    dev::resetForTests();  // cancels what is outstanding
    h.ms(100);
    EXPECT_EQ(answers.size(), 3u);
    EXPECT_EQ(dev::permissionRequests(), 0);
}

// ---------------------------------------------------------------------------
// rewarded video

TEST_F(Device, ScriptedVideosDeliverTheirEventsInTurnAndInOrder) {
    const struct {
        dev::VideoOutcome outcome;
        const char* want;
    } cases[] = {
        {dev::VideoOutcome::Watched, "opened,reward,closed"},
        {dev::VideoOutcome::Skipped, "opened,closed"},
        {dev::VideoOutcome::Failed, "failed"},
    };
    dev::initAds("");
    for (const auto& c : cases) {
        VideoLog v;
        dev::scriptVideo(c.outcome);
        dev::showRewardedVideo();
        EXPECT_EQ(names(v.events), "");  // never inside the call
        // One frame is enough for the whole sequence of a scripted video.
        h.frames(1);
        EXPECT_EQ(names(v.events), c.want);
        h.ms(10000);
        EXPECT_EQ(names(v.events), c.want);  // nothing more
        EXPECT_FALSE(dev::videoShowing());
        // Runs only for the failed case. The failure text made up by default must be readable by
        // the same parser and carry both a code and a description.
        for (const auto& f : v.failures) {
            const auto parsed = dev::parseVideoFailure(f);
            EXPECT_TRUE(parsed.valid);
            EXPECT_FALSE(parsed.code.empty());
            EXPECT_FALSE(parsed.description.empty());
        }
    }
    EXPECT_EQ(dev::videoRequests(), 3);

    // A scripted failure text goes through as it stands; the outcome stays.
    VideoLog v;
    dev::scriptVideo(dev::VideoOutcome::Failed, R"({"error_code":"509","error_description":"No fill"})");
    dev::showRewardedVideo();
    dev::showRewardedVideo();
    h.frames(1);
    // Two requests after a single scriptVideo give the same failure twice, as the script is not
    // used up by the first.
    EXPECT_EQ(v.failures, std::vector<std::string>(2, R"({"error_code":"509","error_description":"No fill"})"));

    // A listener that throws loses that one call only.
    std::vector<VE> seen;
    // Takes the place of v's listener. It throws on the first event of three, which shows that the
    // reward and the closing still get through.
    dev::setVideoListener([&](VE e, const std::string&) {
        seen.push_back(e);
        if (e == VE::Opened) throw Error("listener fault");
    });
    dev::scriptVideo(dev::VideoOutcome::Watched);
    dev::showRewardedVideo();
    h.frames(1);
    EXPECT_EQ(names(seen), "opened,reward,closed");
    EXPECT_TRUE(h.logged("listener fault"));
}

TEST_F(Device, ThePlaceholderPaysOnlyWhenClosedAfterItsCountdown) {
    auto button = make<Node>();
    button->setName("game_button");
    button->graphics().beginFill(0x00AA00);
    // The button lies under the video, which makes it a probe for whether taps reach the stage
    // behind.
    button->graphics().drawRect(500, 300, 100, 50);
    h.stage()->addChild(button);
    int buttonTaps = 0;
    button->addEventListener(Ev::TouchTap, [&](Event&) { ++buttonTaps; });
    dev::initAds("");

    // Closed before the countdown has run: no reward.
    {
        VideoLog v;
        dev::showRewardedVideo();  // interactive by default
        ASSERT_TRUE(dev::videoShowing());
        // The last child is drawn on top, and the video has to be there to cover everything else.
        EXPECT_EQ(h.stage()->getChildAt(h.stage()->numChildren() - 1)->name(), "rt_video");
        EXPECT_EQ(h.at<TextField>("rt_video.rt_video_countdown")->text(), "5");
        EXPECT_THROW(h.tap("game_button"), rt::testing::TapFailure);  // the video covers the stage
        // Half of the five seconds: 2.5 are left, shown rounded up as "3", and the bar stands at
        // 0.5.
        h.ms(2500);
        EXPECT_EQ(h.at<TextField>("rt_video.rt_video_countdown")->text(), "3");
        EXPECT_DOUBLE_EQ(h.at("rt_video.rt_video_bar")->scaleX(), 0.5);
        EXPECT_EQ(names(v.events), "opened");
        h.tap("rt_video_close");
        EXPECT_FALSE(dev::videoShowing());
        EXPECT_FALSE(h.find("rt_video"));
        // Well past the end of the countdown, to show that closing early also stopped the reward
        // that was due.
        h.ms(10000);
        EXPECT_EQ(names(v.events), "opened,closed");
    }
    // Closed after it, with the frame clock stopped (real time runs on).
    {
        VideoLog v;
        setFrameRate(0);
        dev::showRewardedVideo();
        // Stops one millisecond short of the end; the next single millisecond must bring the
        // reward.
        h.ms(dev::kVideoSeconds * 1000 - 1);
        EXPECT_EQ(names(v.events), "opened");
        h.ms(1);
        EXPECT_EQ(names(v.events), "opened,reward");
        EXPECT_EQ(h.at<TextField>("rt_video.rt_video_countdown")->text(), "0");
        // A second request while it shows fails; the first goes on.
        dev::showRewardedVideo();
        h.ms(100);
        EXPECT_EQ(names(v.events), "opened,reward,failed");
        // The code tells this refusal, caused by a video already on show, from other failures.
        EXPECT_EQ(dev::parseVideoFailure(v.failures.at(0)).code, "2");
        h.ms(60000);
        EXPECT_EQ(names(v.events), "opened,reward,failed");  // waits for the player
        h.tap("rt_video_close");
        h.ms(1);
        EXPECT_EQ(names(v.events), "opened,reward,failed,closed");
        setFrameRate(48);
    }
    h.tap("game_button");
    // Exactly one also proves that the tap refused earlier, while the video was up, did not reach
    // the button.
    EXPECT_EQ(buttonTaps, 1);
}

TEST_F(Device, ResetTakesThePlaceholderDownAndNothingArrivesAfterIt) {
    dev::showRewardedVideo();
    h.ms(1000);
    ASSERT_TRUE(h.find("rt_video"));
    // Leaves two things open at once, a placeholder on the stage and a scripted video still
    // waiting to deliver, and the reset has to clear both.
    dev::scriptVideo(dev::VideoOutcome::Watched);
    dev::showRewardedVideo();  // its events are still to come
    dev::resetForTests();
    EXPECT_FALSE(h.find("rt_video"));
    EXPECT_FALSE(dev::videoShowing());
    // Starts listening only after the reset, so anything left over from before would be caught in
    // the 20 seconds that follow.
    VideoLog v;
    h.ms(20000);
    EXPECT_TRUE(v.events.empty());
    dev::closeVideo();  // nothing showing: nothing happens
    h.ms(1);
    EXPECT_TRUE(v.events.empty());
}

TEST(DeviceVideo, FailureTextsAreReadDefensively) {
    // 100000 levels deep, enough to exhaust the stack of a parser that calls itself for each
    // level.
    const std::string deepArray = std::string(100000, '[') + std::string(100000, ']');
    // Numbers and booleans are turned into text (1.5e3 reads "1500.0"), while null, objects and
    // arrays give an empty string without making the whole invalid. Control characters come out as
    // visible "\x0a", which keeps a log entry on one line. The top level must be an object, and
    // broken UTF-8 or a raw zero byte, kept here by the length of 20, makes the text invalid.
    const struct {
        std::string json;
        bool valid;
        std::string code, description;
    } cases[] = {
        {R"({"error_code":"509","error_description":"No fill"})", true, "509", "No fill"},
        {R"({"error_code":509,"error_description":"No fill","extra":[1]})", true, "509", "No fill"},
        {R"({"error_code":true,"error_description":1.5e3})", true, "true", "1500.0"},
        {R"({"error_code":null,"error_description":{"nested":"object"}})", true, "", ""},
        {R"({"error_description":"line one\nline two\u0007"})", true, "", "line one\\x0aline two\\x07"},
        {"{}", true, "", ""},
        {R"({"error_code":"1","error_code":"2"})", true, "2", ""},
        {"{\"error_code\":" + deepArray + "}", true, "", ""},
        {"", false, "", ""},
        {"not json", false, "", ""},
        {"{", false, "", ""},
        {R"({"error_code":)", false, "", ""},
        {R"({"error_code":"509",})", false, "", ""},
        {R"({'error_code':'509'})", false, "", ""},
        {"[1,2]", false, "", ""},
        {R"("error_code")", false, "", ""},
        {"null", false, "", ""},
        {"{\"error_code\":\"\xff\xfe\"}", false, "", ""},
        {std::string("{\"error_code\":\"a\0b\"}", 20), false, "", ""},
        {std::string(100000, '['), false, "", ""},
        {std::string(100000, '{'), false, "", ""},
    };
    for (const auto& c : cases) {
        dev::VideoFailure f;
        // The messages show at most 60 characters, because some inputs are 100000 and more long.
        EXPECT_NO_THROW(f = dev::parseVideoFailure(c.json)) << c.json.substr(0, 60);
        EXPECT_EQ(f.valid, c.valid) << c.json.substr(0, 60);
        EXPECT_EQ(f.code, c.code) << c.json.substr(0, 60);
        EXPECT_EQ(f.description, c.description) << c.json.substr(0, 60);
    }
    // Long values are cut, at a character boundary.
    const auto longText = dev::parseVideoFailure(R"({"error_code":")" + std::string(10000, '7') +
                                                 R"(","error_description":"a)" + [] {
                                                     std::string s;
                                                     // Each character is two bytes, and the single "a" in
                                                     // front shifts them to odd positions. A limit of 160
                                                     // bytes then falls inside the 80th one: 1 + 79 * 2 =
                                                     // 159 bytes fit.
                                                     for (int i = 0; i < 500; ++i) s += "\xC3\xA9";  // é
                                                     return s;
                                                 }() + "\"}");
    EXPECT_EQ(longText.code, std::string(160, '7') + "...");
    ASSERT_GE(longText.description.size(), 3u);
    // 160 bytes of text and three dots at most; here 159 + 3 = 162.
    EXPECT_LE(longText.description.size(), 163u);
    EXPECT_EQ(longText.description.substr(longText.description.size() - 3), "...");
    // Takes off the leading "a" and the three dots, leaving 158 bytes, or 79 whole characters. An
    // odd number would mean that one was cut in half.
    const std::string kept = longText.description.substr(1, longText.description.size() - 4);
    EXPECT_EQ(kept.size() % 2, 0u);  // whole two-byte characters only
}

TEST_F(Device, TheAdvertisingKeyNeverReachesTheLog) {
    const std::string key = "5ec7e7aa";
    TempDir dir;
    // The last line lacks its equals sign and is reported as malformed, and that report must not
    // quote the line, since the key stands in it.
    dev::setSettingsFile(dir.write("settings.ini", "# ad key below\n"
                                                   "ad_app_key = " + key + "\n"
                                                   "ad_app_key " + key + "\n"));
    const std::string read = dev::setting("ad_app_key");
    EXPECT_EQ(read, key);
    dev::initAds(read);
    EXPECT_TRUE(dev::adsInitialised());
    dev::scriptVideo(dev::VideoOutcome::Watched);
    dev::showRewardedVideo();
    h.frames(2);
    EXPECT_TRUE(h.logged("ads: initialised, application key set"));
    // Goes through the entire log, covering the settings messages as well as those from the start
    // of the ads and from the video.
    for (const auto& line : h.log()) EXPECT_EQ(line.find(key), std::string::npos) << line;
    dev::initAds("");
    EXPECT_TRUE(h.logged("ads: initialised, no application key set"));
}

}  // namespace
