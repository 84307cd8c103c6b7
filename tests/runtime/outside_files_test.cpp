// Files named from outside that are not what they seem: a folder, a FIFO or
// an oversized file where a settings file, a script, an art file, a texts
// file, the download certificate file or a save file should be. Each reader
// refuses it naming its path and goes on as for a missing file; none waits
// on a FIFO.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>

#include "runtime/art/library.hpp"
#include "runtime/backend/script.hpp"
#include "runtime/device/device.hpp"
#include "runtime/files.hpp"
#include "runtime/net/download.hpp"
#include "runtime/store/store.hpp"
#include "runtime/testing/harness.hpp"
#include "runtime/text/xml.hpp"
#include "support/https_server.hpp"

namespace fs = std::filesystem;
namespace store = rt::store;

namespace {

enum class Odd { Folder, Fifo, Oversized };

const char* nameOf(Odd o) {
    switch (o) {
        case Odd::Folder: return "a folder";
        case Odd::Fifo: return "a FIFO";
        default: return "an oversized file";
    }
}

// What the reader's message says of it, past the path.
std::string reasonOf(Odd o, uint64_t bound) {
    switch (o) {
        case Odd::Folder: return "a folder";
        case Odd::Fifo: return "a FIFO, not a regular file";
        default: return std::to_string(bound + 1) + " bytes, more than the " + std::to_string(bound);
    }
}

// Puts the odd thing at `path`; an oversized file is sparse, one byte over
// the bound.
void make(Odd o, const std::string& path, uint64_t bound) {
    switch (o) {
        case Odd::Folder: fs::create_directory(path); break;
        case Odd::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break;
        case Odd::Oversized: {
            std::ofstream(path, std::ios::binary).put('x');
            fs::resize_file(path, bound + 1);
            break;
        }
    }
}

// Runs `read` and fails (rather than hangs) when it waits on the FIFO: after
// 10 s the FIFO is opened for writing and closed, which lets it go.
template <class F>
void withinReason(const std::string& path, F read) {
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return done.get();
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    done.wait();
    FAIL() << "the reader waited on " << path;
}

struct OutsideFiles : ::testing::Test {
    rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};
    std::string in(const std::string& name) const { return (fs::path(h.dataDir()) / name).string(); }
};

TEST_F(OutsideFiles, AFileThatIsNotARegularFileWithinItsBoundIsRefusedNamingItsPath) {
    struct Reader {
        const char* what;
        uint64_t bound;
        // Reads the file at the path; returns the message it gave.
        std::function<std::string(const std::string& path)> read;
    };
    auto thrown = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "read without a word";
    };
    const Reader readers[] = {
        {"the bounded read", rt::kMaxSettingsBytes,
         [](const std::string& path) {
             std::string why;
             return rt::readBoundedFile(path, rt::kMaxSettingsBytes, why) ? "read" : why;
         }},
        {"a script", rt::kMaxScriptBytes,
         [&](const std::string& path) { return thrown([&] { rt::script::load(path); }); }},
        {"a texts file", rt::kMaxDocumentBytes,
         [&](const std::string& path) { return thrown([&] { rt::xml::Document::load(path); }); }},
        {"an art file", rt::kMaxDocumentBytes,
         [&](const std::string& path) { return thrown([&] { rt::art::loadFile(path); }); }},
        {"the settings file", rt::kMaxSettingsBytes,
         [this](const std::string& path) {
             rt::device::setSettingsFile(path);
             h.clearLog();
             rt::device::setting("rating_url");
             return h.log().empty() ? std::string("no log line") : h.log().back();
         }},
    };
    for (const Reader& r : readers) {
        for (Odd o : {Odd::Folder, Odd::Fifo, Odd::Oversized}) {
            SCOPED_TRACE(std::string(r.what) + " that is " + nameOf(o));
            const std::string path = in("odd");
            fs::remove_all(path);
            make(o, path, r.bound);
            std::string said;
            withinReason(path, [&] { said = r.read(path); });
            EXPECT_NE(said.find(path), std::string::npos) << said;
            EXPECT_NE(said.find(reasonOf(o, r.bound)), std::string::npos) << said;
        }
    }
    rt::device::setSettingsFile("");
    // A regular file within its bound reads whole.
    std::ofstream(in("fine.txt"), std::ios::binary) << "wait 10\n";
    std::string why;
    EXPECT_EQ(rt::readBoundedFile(in("fine.txt"), 8, why), "wait 10\n");
    EXPECT_EQ(rt::readBoundedFile(in("fine.txt"), 7, why), std::nullopt);
    EXPECT_NE(why.find("8 bytes, more than the 7"), std::string::npos) << why;
    bool missing = false;
    EXPECT_NE(rt::unreadableFile(in("none"), 8, &missing), "");
    EXPECT_TRUE(missing);
}

TEST_F(OutsideFiles, ACertificateFileThatIsAFifoFetchesNothingAndWaitsOnNothing) {
    testsupport::TrustedServer srv{fs::path(h.dataDir()) / "net"};
    srv.server.answer("/p", testsupport::HttpsServer::Answer::ok("hello"));
    const std::string fifo = in("ca.pem");
    make(Odd::Fifo, fifo, 0);
    srv.useSettings({{"download_ca_file", fifo}});
    std::optional<rt::net::Response> got;
    rt::net::fetch(srv.server.url("/p"), {}, [&](const rt::net::Response& r) { got = r; });
    withinReason(fifo, [&] { EXPECT_TRUE(h.runtime().transfers().waitFinished(10)); });
    h.frames(1);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->ok);
    EXPECT_NE(got->error.find(fifo + ": a FIFO, not a regular file"), std::string::npos) << got->error;
    rt::device::setSettingsFile("");
}

// A -wal or -shm file that is a folder, a FIFO or oversized is moved aside,
// named, and the save is read from the main file; a main file that is one
// is neither read nor touched. None of them holds the start-up.
TEST_F(OutsideFiles, AnOddStoreFileIsLoggedAndTheSaveIsReadWithoutIt) {
    {
        auto s = store::Store::open("Orrinvale");
        s->set("money", int64_t{1230});
        ASSERT_TRUE(s->flush());
    }
    store::closeAll();
    const std::string path = store::databasePath();
    int64_t money = 1230;
    for (const char* suffix : {"-wal", "-shm"}) {
        for (Odd o : {Odd::Folder, Odd::Fifo, Odd::Oversized}) {
            SCOPED_TRACE(std::string(suffix) + " that is " + nameOf(o));
            store::setDataDir(h.dataDir());
            fs::remove_all(path + suffix);
            for (const auto& e : fs::directory_iterator(h.dataDir()))
                if (e.path().string().find(".unusable") != std::string::npos) fs::remove_all(e.path());
            make(o, path + suffix, rt::kMaxStoreFileBytes);
            h.clearLog();
            std::shared_ptr<store::Store> s;
            withinReason(path + suffix, [&] { s = store::Store::open("Orrinvale"); });
            ASSERT_TRUE(s);
            EXPECT_TRUE(s->wasRead());
            EXPECT_EQ(s->getAs<int64_t>("money"), money);
            EXPECT_TRUE(h.logged("store: " + path + suffix + ": " + reasonOf(o, rt::kMaxStoreFileBytes)));
            EXPECT_TRUE(h.logged("it is moved aside to " + path + suffix + ".unusable"));
            EXPECT_TRUE(fs::exists(path + suffix + ".unusable"));
            // Saves go on as ever.
            s->set("money", ++money);
            EXPECT_TRUE(s->flush());
            s.reset();
            store::closeAll();
            fs::remove_all(path + suffix + ".unusable");
        }
    }
    // The save file itself: not read, not touched, named.
    fs::rename(path, path + ".kept");
    for (Odd o : {Odd::Folder, Odd::Fifo, Odd::Oversized}) {
        SCOPED_TRACE(std::string("the save file that is ") + nameOf(o));
        store::setDataDir(h.dataDir());
        fs::remove_all(path);
        make(o, path, rt::kMaxStoreFileBytes);
        h.clearLog();
        std::shared_ptr<store::Store> s;
        withinReason(path, [&] { s = store::Store::open("Orrinvale"); });
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->wasRead());
        EXPECT_TRUE(h.logged("store: reading store 'Orrinvale' failed: " + path + ": " + reasonOf(o, rt::kMaxStoreFileBytes)));
        s->set("money", int64_t{1});
        EXPECT_FALSE(s->flush());
        s.reset();
        store::setDataDir(h.dataDir());
    }
    fs::remove_all(path);
}

}  // namespace
