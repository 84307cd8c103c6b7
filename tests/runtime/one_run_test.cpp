// The program's runs and its data folder, run as programs: one run owns a
// folder at a time (a second one says so and ends, or plays without saving
// when asked), a killed run leaves the folder free, and SIGTERM, SIGINT and
// the end of a run save what changed, as closing the window does.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/process.hpp"
#include "support/xvfb.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The story save: credit 1230, at the hub's door.
const fs::path kStorySave = fs::path(__FILE__).parent_path().parent_path() / "state/data/story_save_reference.sqlite";

// From the title: CONTINUE, then a credit video (+400, saved).
const char* const kEarn =
    "wait 5600\ntap continueGame\nwait 1000\ntap upgrade\nwait 300\ntap cashVid\nwait 5200\ntap rt_video_close\n"
    "wait 300\n";
// Waits on the title, then CONTINUE (the hub saves what the run holds).
const char* const kLateHub = "wait 5600\nwait 60000\ntap continueGame\nwait 1000\n";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A value of store 1 on disk, read by another program ("" when absent).
std::string onDisk(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::string v;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE store = 'Orrinvale' AND key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return v;
}

struct OneRun : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("onerun_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path data = dir / "data";
    OneRun() {
        fs::create_directories(data);
        fs::copy_file(kStorySave, data / "stores.sqlite");
    }
    ~OneRun() override { fs::remove_all(dir); }

    std::string file(const std::string& name, const std::string& text) const {
        const fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    std::string command(const std::string& args) const {
        const std::string xdg = (dir / "xdg").string();
        return "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_CONFIG_HOME=" + xdg +
               " " ORR_BINARY_DIR "/orrinvale --headless --data-dir " + data.string() + " " + args;
    }
    process::Outcome run(const std::string& args) const { return process::runWithin(300, command(args)); }
    std::string money() const { return onDisk(data / "stores.sqlite", "money"); }

    // A run in the background, its output in a file.
    struct Background {
        pid_t pid = -1;
        fs::path out;
        ~Background() {
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
        int status = 0;
        // Whether it ended (then `status` holds how).
        bool ended() {
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) pid = -1;
            return pid <= 0;
        }
        // Waits (at most 5 minutes, and not once it ended) until `seen`.
        template <class F>
        bool waitUntil(F seen) {
            for (int i = 0; i < 3000 && !ended(); ++i) {
                if (seen()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            return seen();
        }
        bool waitFor(const std::string& line) {
            return waitUntil([&] { return slurp(out).find(line) != std::string::npos; });
        }
        // Its exit code (-1 when a signal ended it).
        int wait() {
            if (pid > 0) waitpid(pid, &status, 0);
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    };
    // The same in a window on `display`.
    std::string windowCommand(const xvfb::Server& x, const std::string& args) const {
        return x.env() + "ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME=" + (dir / "xdg").string() +
               " " ORR_BINARY_DIR "/orrinvale --windowed --data-dir " + data.string() + " " + args;
    }
    std::unique_ptr<Background> start(const std::string& args, const std::string& name) const {
        return startCommand(command(args), name);
    }
    std::unique_ptr<Background> startCommand(const std::string& cmd, const std::string& name) const {
        auto b = std::make_unique<Background>();
        b->out = dir / (name + ".log");
        const std::string sh = "exec " + cmd + " > " + b->out.string() + " 2>&1";
        const char* argv[] = {"/bin/sh", "-c", sh.c_str(), nullptr};
        EXPECT_EQ(posix_spawn(&b->pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        return b;
    }
};

TEST_F(OneRun, ASecondRunOnAFolderInUseEndsOrPlaysWithoutSavingWhicheverStartedFirst) {
    struct Order {
        const char* what;
        const char *first, *second;
        const char* moneyAfter;  // what the first run leaves
    };
    const Order orders[] = {
        {"the run that reads the save first, the one that earns second", kLateHub, kEarn, "1230"},
        {"the run that earns first, the one that reads the save second", kEarn, kLateHub, "1630"},
    };
    for (const Order& o : orders) {
        SCOPED_TRACE(o.what);
        fs::remove(data / "stores.sqlite");
        fs::copy_file(kStorySave, data / "stores.sqlite");
        // A long wait on the title first, so it is still there when stopped.
        auto first = start("--script " + file("first.txt", std::string("wait 600000\n") + o.first),
                           std::string("first") + (o.first == kEarn ? "_earns" : "_reads"));
        ASSERT_TRUE(first->waitFor("Shared.data == Something")) << slurp(first->out);
        kill(first->pid, SIGSTOP);  // it holds the folder while the second starts
        const process::Outcome second = run("--script " + file("second.txt", o.second));
        EXPECT_EQ(second.code, 1) << second.out;
        EXPECT_NE(second.out.find("orrinvale: the data folder " + data.string() + " is in use by another run of the game"),
                  std::string::npos)
            << second.out;
        EXPECT_NE(second.out.find("store: the data folder " + data.string() +
                                  " is in use by another run of the game; this run ends"),
                  std::string::npos)
            << second.out;
        EXPECT_EQ(second.out.find("Shared.data"), std::string::npos) << "the second run read the stores";
        // Asked to, a headless run plays on without saving.
        const process::Outcome unsaved = run("--unsaved-if-in-use --script " + file("second.txt", o.second));
        EXPECT_EQ(unsaved.code, 0) << unsaved.out;
        EXPECT_NE(unsaved.out.find("is in use by another run of the game; this run plays without saving"),
                  std::string::npos)
            << unsaved.out;
        EXPECT_NE(unsaved.out.find("is held back: this run plays without saving"), std::string::npos) << unsaved.out;
        EXPECT_EQ(money(), "1230");
        kill(first->pid, SIGCONT);
        EXPECT_EQ(first->wait(), 0) << slurp(first->out);
        EXPECT_EQ(money(), o.moneyAfter);
    }
}

TEST_F(OneRun, TheFolderOfARunThatWasKilledIsFreeAgain) {
    auto killed = start("--script " + file("hub.txt", kLateHub), "killed");
    ASSERT_TRUE(killed->waitFor("Shared.data == Something")) << slurp(killed->out);
    kill(killed->pid, SIGKILL);
    EXPECT_EQ(killed->wait(), -1);
    const process::Outcome next = run("--script " + file("earn.txt", kEarn));
    EXPECT_EQ(next.code, 0) << next.out;
    EXPECT_EQ(next.out.find("in use"), std::string::npos) << next.out;
    EXPECT_EQ(money(), "1630");
}

// A change on the title (the sound switched off), then the run ends: by its
// script's end, by SIGTERM or by SIGINT during a long wait. Each saves the
// change as closing the window does, and the next run starts with it.
TEST_F(OneRun, TheEndOfARunSIGTERMAndSIGINTSaveAChangeMadeOnTheTitle) {
    struct End {
        const char* what;
        int signal;  // 0: the script's end
    };
    for (const End& e : {End{"the end of the script", 0}, End{"SIGTERM", SIGTERM}, End{"SIGINT", SIGINT}}) {
        SCOPED_TRACE(e.what);
        fs::remove_all(data);
        fs::create_directories(data);
        fs::copy_file(kStorySave, data / "stores.sqlite");
        ASSERT_EQ(onDisk(data / "stores.sqlite", "soundsOn"), "1");
        const fs::path shown = dir / "shown.png";
        fs::remove(shown);
        // The screenshot says the change is made; the long wait is where the
        // signal comes.
        const std::string script = "wait 5600\ntap btn_sound\nwait 500\nscreenshot " + shown.string() + "\n" +
                                   (e.signal ? "wait 86400000\n" : "");
        auto r = start("--script " + file("title.txt", script), "title");
        if (e.signal) {
            ASSERT_TRUE(r->waitUntil([&] { return fs::exists(shown); })) << slurp(r->out);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            kill(r->pid, e.signal);
        }
        const int code = r->wait();
        const std::string out = slurp(r->out);
        EXPECT_EQ(code, e.signal ? 1 : 0) << out;
        if (e.signal) {
            EXPECT_NE(out.find(std::string("stopped by ") + e.what), std::string::npos) << out;
        }
        EXPECT_NE(out.find("GLOBAL VAR - > the state changed since the last save; it is saved at the exit"),
                  std::string::npos)
            << out;
        // Written, checkpointed and closed: the main file alone holds it.
        EXPECT_FALSE(fs::exists(data / "stores.sqlite-wal"));
        EXPECT_EQ(onDisk(data / "stores.sqlite", "soundsOn"), "0");
        EXPECT_EQ(onDisk(data / "stores.sqlite", "money"), "1230");
    }
}

// In the window: SIGTERM ends a scripted run during its wait, saving the
// change made on the title, and ends an interactive run as its close
// button does (exit 0, the stores checkpointed and closed).
TEST_F(OneRun, InTheWindowSIGTERMEndsTheRunAsAClose) {
    if (!xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    const xvfb::Server x("1280x720x24");
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    struct Run {
        const char* what;
        bool scripted;
    };
    for (const Run& r : {Run{"a scripted run", true}, Run{"an interactive run", false}}) {
        SCOPED_TRACE(r.what);
        const fs::path shown = dir / "shown.png";
        fs::remove(shown);
        const std::string args = r.scripted ? "--script " + file("w.txt", "wait 5600\ntap btn_sound\nwait 500\nscreenshot " +
                                                                            shown.string() + "\nwait 600000\n")
                                            : "";
        auto game = startCommand(windowCommand(x, args), r.scripted ? "window_scripted" : "window_interactive");
        if (r.scripted)
            ASSERT_TRUE(game->waitUntil([&] { return fs::exists(shown); })) << slurp(game->out);
        else
            ASSERT_TRUE(game->waitFor("Shared.data == Something")) << slurp(game->out);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        kill(game->pid, SIGTERM);
        ASSERT_TRUE(game->waitUntil([] { return false; }) || game->ended()) << "still running: " << slurp(game->out);
        const int code = game->wait();
        const std::string out = slurp(game->out);
        EXPECT_EQ(code, r.scripted ? 1 : 0) << out;
        EXPECT_FALSE(fs::exists(data / "stores.sqlite-wal")) << "the stores were not closed: " << out;
        if (r.scripted) {
            EXPECT_NE(out.find("stopped by SIGTERM"), std::string::npos) << out;
            EXPECT_EQ(onDisk(data / "stores.sqlite", "soundsOn"), "0");
        }
    }
}

// The title's picture download with a certificate file that is a FIFO, on
// a server that answers the connection: the run ends when its script does.
TEST_F(OneRun, ACertificateFileThatIsAFifoDoesNotHoldTheEndOfTheRun) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof at;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(listener, 8), 0);  // the kernel takes the connections
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&at), &len), 0);
    const fs::path fifo = dir / "ca.pem";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directories(dir / "xdg/orrinvale");
    file("xdg/orrinvale/settings.ini", "download_ca_file = " + fifo.string() +
                                           "\nmore_games_image_url = https://127.0.0.1:" +
                                           std::to_string(ntohs(at.sin_port)) + "/picture.png\n");
    const process::Outcome r = process::runWithin(120, command("--script " + file("t.txt", "wait 5600\nwait 60000\n")));
    close(listener);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(fifo.string() + ": a FIFO, not a regular file"), std::string::npos) << r.out;
}

}  // namespace
