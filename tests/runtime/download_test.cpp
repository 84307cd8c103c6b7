// Downloads against a local https server with a certificate made by the
// test: pictures that arrive, every way a download fails (status, size,
// time, content, address, certificate), and results that are dropped
// (cancelled, owner gone, runtime gone). Nothing here needs the internet.
#include <gtest/gtest.h>

#include <optional>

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
