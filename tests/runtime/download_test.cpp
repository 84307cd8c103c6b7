// Downloads against a local https server with a certificate made by the
// test: pictures that arrive, every way a download fails (status, size,
// time, content, address, certificate), and results that are dropped
// (cancelled, owner gone, runtime gone). Nothing here needs the internet.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "runtime/net/download.hpp"
#include "runtime/rt.hpp"
#include "runtime/testing/harness.hpp"
#include "support/https_server.hpp"

namespace {

namespace net = rt::net;
using testsupport::HttpsServer;
using Answer = testsupport::HttpsServer::Answer;
using testsupport::TrustedServer;

constexpr uint32_t kRed = 0xFFCC2211;

// A 2048 x 2048 grey progressive JPEG: a DC scan, then one AC scan.
std::string progressiveJpeg() {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "data" / "pictures" / "progressive_2048.jpg",
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// That picture with its AC scan repeated to `scans` scans in all (each
// repeat is a valid first scan of the same band: the decoder walks every
// block again), `junk` between the repeats; `scans` 0 repeats it until the
// file is just under 2 MiB, within every download limit.
std::string scanBomb(int scans, const std::string& junk = "") {
    const std::string base = progressiveJpeg();
    const size_t last = base.rfind("\xFF\xDA");
    const std::string scan = base.substr(last, base.size() - 2 - last) + junk;
    std::string out = base.substr(0, base.size() - 2);
    const size_t repeats = scans ? size_t(scans - 2) : (2 * 1024 * 1024 - 1024 - base.size()) / scan.size();
    out.reserve(out.size() + repeats * scan.size() + 2);
    for (size_t i = 0; i < repeats; ++i) out += scan;
    return out + "\xFF\xD9";
}

class Download : public ::testing::Test {
protected:
    rt::testing::Harness h{rt::testing::HarnessOptions{.loadArt = false}};
    TrustedServer srv{std::filesystem::path(h.dataDir()) / "net"};

    std::string png(int w, int h_, bool jpeg = false) { return testsupport::pictureBytes(srv.dir, w, h_, kRed, jpeg); }

    // Starts a picture download and returns its result, delivered at a tick.
    net::PictureResult picture(const std::string& url, net::Limits limits = {}, net::PictureLimits pl = {}) {
        std::optional<net::PictureResult> got;
        net::fetchPicture(url, limits, pl, [&](const net::PictureResult& r) { got = r; });
        EXPECT_TRUE(h.runtime().transfers().waitFinished(10));
        EXPECT_FALSE(got) << "delivered outside a tick";
        h.frames(1);
        EXPECT_TRUE(got) << "not delivered at the next tick";
        return got.value_or(net::PictureResult{});
    }
};

TEST_F(Download, APictureArrivesDecodedAtTheNextTick) {
    for (bool jpeg : {false, true}) {
        SCOPED_TRACE(jpeg ? "jpeg" : "png");
        srv.server.answer("/p", Answer::ok(png(40, 30, jpeg)));
        const auto r = picture(srv.server.url("/p"));
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_TRUE(r.bitmap);
        EXPECT_EQ(r.bitmap->width(), 40);
        EXPECT_EQ(r.bitmap->height(), 30);
        const uint32_t px = r.bitmap->getPixel32(20, 15);
        if (!jpeg) {
            EXPECT_EQ(px, kRed);
        }
        EXPECT_NEAR(int((px >> 16) & 0xFF), 0xCC, 6);
        EXPECT_EQ(r.error, "");
    }
    // Plain bytes come as they are.
    srv.server.answer("/t", Answer::ok("hello"));
    std::optional<net::Response> got;
    net::fetch(srv.server.url("/t"), {}, [&](const net::Response& r) { got = r; });
    ASSERT_TRUE(h.runtime().transfers().waitFinished(10));
    h.frames(1);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->ok);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "hello");
}

TEST_F(Download, EveryFailureIsAResultWithItsReason) {
    std::string picture16 = png(16, 16);
    std::string cut = picture16.substr(0, picture16.size() / 2);
    srv.server.answer("/missing", Answer::code(404, "gone"));
    srv.server.answer("/big", Answer::ok(std::string(5000, 'x')));
    srv.server.answer("/big-unsized", Answer::unsized(std::string(5000, 'x')));
    srv.server.answer("/garbage", Answer::ok("<html>not a picture</html>"));
    srv.server.answer("/empty", Answer::ok(""));
    srv.server.answer("/cut", Answer::ok(cut));
    srv.server.answer("/huge", Answer::ok(png(80, 20)));
    srv.server.answer("/silent", Answer::none());
    srv.server.answer("/to-http", Answer::redirect("http://127.0.0.1:" + std::to_string(srv.server.port()) + "/p"));
    srv.server.answer("/to-https", Answer::redirect(srv.server.url("/p")));
    srv.server.answer("/p", Answer::ok(picture16));
    const net::Limits small{.maxBytes = 4096, .timeoutMs = 8000};  // time enough on a busy machine
    struct Case {
        std::string url;
        std::string error;  // a part of the reason
    } cases[] = {
        {srv.server.url("/missing"), "HTTP 404"},
        {srv.server.url("/big"), "larger than 4096 bytes"},
        {srv.server.url("/big-unsized"), "larger than 4096 bytes"},
        {srv.server.url("/garbage"), "not a PNG or JPEG"},
        {srv.server.url("/empty"), "not a PNG or JPEG"},
        {srv.server.url("/cut"), "damaged picture"},
        {srv.server.url("/huge"), "80 x 20 is larger than 64 x 64"},
        {srv.server.url("/to-http"), "http"},
        {"http://127.0.0.1:" + std::to_string(srv.server.port()) + "/p", "refused address"},
        {"file:///etc/passwd", "refused address"},
        {"https://127.0.0.1:1/p\n", "refused address"},
        {"", "no address set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto r = picture(c.url, small, {.maxWidth = 64, .maxHeight = 64});
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.bitmap);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
    EXPECT_EQ(srv.server.requests("/p"), 0) << "neither plain http nor a redirect to it is followed";
    // A redirect within https is followed.
    EXPECT_TRUE(picture(srv.server.url("/to-https"), small).ok);
    // A server that never answers ends at the time limit.
    const auto r = picture(srv.server.url("/silent"), {.timeoutMs = 300});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "no answer within 300 ms");
}

TEST_F(Download, OnlyTheTrustedCertificateForThisHostIsAccepted) {
    const std::string body = png(8, 8);
    // Another self-signed certificate for the right address, not trusted.
    HttpsServer stranger(testsupport::makeCert("IP:127.0.0.1", "stranger"));
    // The trusted certificate, but made out for another host.
    testsupport::TestCert elsewhere = testsupport::makeCert("DNS:elsewhere.invalid");
    HttpsServer misnamed(elsewhere);
    for (HttpsServer* s : {&stranger, &misnamed}) s->answer("/p", Answer::ok(body));
    const std::string both = srv.cert.certPem + elsewhere.certPem;
    srv.useSettings({{"download_ca_file", testsupport::writeFile(srv.dir, "both.pem", both)}});
    for (HttpsServer* s : {&stranger, &misnamed}) {
        const auto r = picture(s->url("/p"));
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error, "");
        EXPECT_EQ(s->requests("/p"), 0) << "no request goes out before the certificate is accepted";
    }
    // The test's own server is trusted only through the setting.
    srv.server.answer("/p", Answer::ok(body));
    EXPECT_TRUE(picture(srv.server.url("/p")).ok);
    rt::device::setSettingsFile("");
    const auto r = picture(srv.server.url("/p"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(srv.server.requests("/p"), 1);
}

TEST_F(Download, ACancelledDownloadOrOneWhoseOwnerWentDeliversNothing) {
    srv.server.answer("/p", Answer::ok(png(8, 8)));
    int calls = 0;
    auto count = [&](const net::PictureResult&) { ++calls; };
    net::Download d = net::fetchPicture(srv.server.url("/p"), {}, {}, count);
    EXPECT_TRUE(d.pending());
    d.cancel();
    EXPECT_FALSE(d.pending());
    {
        auto owner = rt::make<rt::Node>();
        net::fetchPicture(srv.server.url("/p"), {}, {}, count, owner.get());
    }
    ASSERT_TRUE(h.runtime().transfers().waitFinished(10));
    h.frames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(h.runtime().transfers().count(), 0u);
    // A cancelled transfer that would hang ends at once.
    srv.server.answer("/silent", Answer::none());
    net::Download held = net::fetchPicture(srv.server.url("/silent"), {.timeoutMs = 60000}, {}, count);
    held.cancel();
    ASSERT_TRUE(h.runtime().transfers().waitFinished(10));
    h.frames(1);
    EXPECT_EQ(calls, 0);
}

// A JPEG is decoded once per scan: one whose scans are counted past the
// limit is refused before anything is decoded. The 2 MiB picture whose AC
// scan repeats 130,484 times once kept a core busy for about 90 s on every
// showing of the title screen.
TEST(Picture, AJpegOfMoreScansThanTheLimitIsRefusedUndecoded) {
    struct Case {
        const char* what;
        std::string bytes;
        int scans;  // what the walk counts up to the limit's next
        bool ok;
    };
    const Case cases[] = {
        {"the picture as made", progressiveJpeg(), 2, true},
        {"64 scans", scanBomb(64), 64, true},
        {"65 scans", scanBomb(65), 65, false},
        {"65 scans with extraneous bytes between them", scanBomb(65, std::string("\x00\x11\xFF\x00", 4)), 65, false},
        {"scans repeated up to 2 MiB", scanBomb(0), 65, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(net::jpegScans(c.bytes, 64), c.scans);
        std::string error;
        const auto pic = net::decodePicture(c.bytes, {}, &error);
        EXPECT_EQ(pic.has_value(), c.ok) << error;
        if (pic) {
            EXPECT_EQ(pic->width, 2048);
            EXPECT_EQ(pic->height, 2048);
        } else {
            EXPECT_EQ(error, "a JPEG of more than 64 scans");
        }
    }
    EXPECT_GT(scanBomb(0).size(), 2000000u);
    EXPECT_EQ(net::jpegScans(scanBomb(0), 1 << 30), 130486);  // the AC scan 130,484 times more
    EXPECT_EQ(net::jpegScans("not a picture", 64), 0);
}

// A decode stops when it is cancelled and at its time limit, for either kind.
TEST(Picture, ADecodeStopsWhenCancelledOrOutOfTime) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("picture_" + std::to_string(::getpid()));
    for (bool jpeg : {false, true}) {
        SCOPED_TRACE(jpeg ? "jpeg" : "png");
        const std::string bytes = testsupport::pictureBytes(dir, 64, 64, kRed, jpeg);
        std::string error;
        ASSERT_TRUE(net::decodePicture(bytes, {}, &error)) << error;
        const std::atomic<bool> cancelled{true};
        EXPECT_FALSE(net::decodePicture(bytes, {}, &error, &cancelled));
        EXPECT_EQ(error, "cancelled");
        net::PictureLimits noTime;
        noTime.maxDecodeMs = 0;
        EXPECT_FALSE(net::decodePicture(bytes, noTime, &error));
        EXPECT_EQ(error, "the picture took longer than 0 ms to decode");
    }
    std::filesystem::remove_all(dir);
}

TEST_F(Download, APictureOfTooManyScansFailsWithoutADecode) {
    srv.server.answer("/bomb", Answer::ok(scanBomb(0)));
    const auto r = picture(srv.server.url("/bomb"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "a JPEG of more than 64 scans");
}

// The end of a runtime never waits for a transfer or a decode: each is
// cancelled, and what has not ended within a fraction of a second is let go.
TEST(DownloadEnd, TheRuntimeEndsWithoutWaitingForADecode) {
    auto h = std::make_unique<rt::testing::Harness>(rt::testing::HarnessOptions{.loadArt = false});
    TrustedServer srv{std::filesystem::temp_directory_path() / ("download_decode_" + std::to_string(::getpid()))};
    // Limits that let every scan be decoded: a minute or more of work.
    srv.server.answer("/bomb", Answer::ok(scanBomb(0)));
    net::PictureLimits lax;
    lax.maxScans = 1 << 30;
    lax.maxDecodeMs = 600000;
    int calls = 0;
    net::fetchPicture(srv.server.url("/bomb"), {}, lax, [&](const net::PictureResult&) { ++calls; });
    // The whole answer sent, the decode under way.
    for (int i = 0; i < 1000 && srv.server.served("/bomb") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(srv.server.served("/bomb"), 1);
    EXPECT_FALSE(h->runtime().transfers().waitFinished(1)) << "the decode should still run";
    const auto start = std::chrono::steady_clock::now();
    h.reset();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 5) << "the end waited for the decode";
    EXPECT_EQ(calls, 0);
    std::filesystem::remove_all(srv.dir);
}

// The runtime's end cancels a transfer still running and waits for it.
TEST(DownloadEnd, TheRuntimeEndsWithATransferRunning) {
    int calls = 0;
    auto h = std::make_unique<rt::testing::Harness>(rt::testing::HarnessOptions{.loadArt = false});
    TrustedServer srv{std::filesystem::temp_directory_path() / ("download_end_" + std::to_string(::getpid()))};
    srv.server.answer("/silent", Answer::none());
    net::fetch(srv.server.url("/silent"), {.timeoutMs = 60000}, [&](const net::Response&) { ++calls; });
    h->frames(1);
    EXPECT_EQ(h->runtime().transfers().count(), 1u);
    h.reset();
    EXPECT_EQ(calls, 0);
    std::filesystem::remove_all(srv.dir);
}

}  // namespace
