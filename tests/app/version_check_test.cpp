// The version check: the reply's lines and version numbers, the check against a local server for
// each kind of answer, the notice reaching the status line, and a silent server left at close.
#include "app/version_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/app.h"
#include "support/loopback_http_server.h"
#include "support/temp_home.h"

namespace {

TEST(VersionCheck, LineValueTakesTheFirstExactKey)
{
    const std::string reply =
        "quest 2.0.1\r\nwindows-beta 1.0.99\nnoblank\nwindows 1.0.83\r\nwindows 1.0.90\n";
    EXPECT_EQ(lineValue(reply, "windows"), "1.0.83");
    EXPECT_EQ(lineValue(reply, "quest"), "2.0.1");
    EXPECT_EQ(lineValue(reply, "noblank"), "");
    EXPECT_EQ(lineValue(reply, "mac"), "");
    EXPECT_EQ(lineValue("windows two words", "windows"), "two words");
}

TEST(VersionCheck, OnlyTheNumberAfterTheLastDotCounts)
{
    struct Case
    {
        const char* version;
        int32_t number;
    };
    const Case cases[] = {
        {"1.0.82", 82},
        {"2.0.0", 0},
        {"1.1.90", 90},
        {"1.0.83b", -1},
        {"1.0.", -1},
        {"183", -1},
        {"", -1},
        {"1.0.2147483647", 2147483647},
        {"1.0.2147483648", -1},
        {"1.0.4294967379", -1}, // would wrap to 83 in 32 bits
        {"1.0.99999999999999999999999", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(versionNumber(c.version), c.number) << c.version;
    EXPECT_TRUE(isNewerVersion("1.0.82", "1.0.83"));
    EXPECT_TRUE(isNewerVersion("1.0.82", "1.1.90"));
    EXPECT_FALSE(isNewerVersion("1.0.82", "1.0.82"));
    EXPECT_FALSE(isNewerVersion("1.0.82", "2.0.0"));
    EXPECT_FALSE(isNewerVersion("1.0.82", "1.0.4294967379"));
}

// What one run of the check against a server answering reply publishes; empty when nothing.
std::string checkAgainst(const std::string& reply)
{
    LoopbackHttpServer server(reply);
    std::mutex mutex;
    std::string latest;
    std::atomic<bool> ready{false};
    std::atomic<bool> stop{false};
    versionCheckThread(server.url("/nuvra/get/version.txt"), "1.0.82", VersionNotice{mutex, latest, ready},
                       stop);
    EXPECT_EQ(server.requestLines().size(), 1u);
    if (!server.requestLines().empty()) {
        EXPECT_EQ(server.requestLines()[0], "GET /nuvra/get/version.txt HTTP/1.1");
    }
    return ready.load() ? latest : std::string();
}

TEST(VersionCheck, PublishesOnlyANewerVersionFromAPlainOkAnswer)
{
    struct Case
    {
        std::string reply;
        std::string published;
    };
    const Case cases[] = {
        {httpAnswer(200, "windows 1.0.83\n"), "1.0.83"},
        {httpAnswer(200, "quest 1.0.99\r\nwindows 1.0.84\r\n"), "1.0.84"},
        {httpAnswer(200, "windows 1.0.82\n"), ""},
        {httpAnswer(200, "windows 1.0.81\n"), ""},
        {httpAnswer(203, "windows 1.0.83\n"), ""},
        {httpAnswer(204, "windows 1.0.83\n"), ""},
        {httpAnswer(404, "windows 1.0.83\n"), ""},
        {httpAnswer(200, "<html>not a version file</html>"), ""},
        {httpAnswer(200, "windows 1.0.4294967379\n"), ""},
        {httpAnswer(200, "windows \x1b[2J.83\n"), ""},
        {httpAnswer(200, "windows " + std::string(40, '1') + ".83\n"), ""},
        {"garbage that is no HTTP at all", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkAgainst(c.reply), c.published) << c.reply;
}

class VersionCheckInApp : public SceneHome
{
};

TEST_F(VersionCheckInApp, ANewerVersionReachesTheStatusLineOnce)
{
    LoopbackHttpServer server(httpAnswer(200, "windows 1.0.83\n"));
    App app;
    app.versionUrl = server.url("/nuvra/get/version.txt");
    app.startVersionCheck();
    for (int i = 0; i < 1000 && !app.latestVersionReady.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(app.latestVersionReady.load()) << "no notice within 10 s";
    app.stopVersionCheck();

    EXPECT_TRUE(app.loopPass());
    EXPECT_EQ(app.scene.statusText.rfind("Nuvra 1.0.83 is out", 0), 0u) << app.scene.statusText;
    EXPECT_FALSE(app.latestVersionReady.load());
    app.scene.statusText.clear();
    EXPECT_TRUE(app.loopPass());
    EXPECT_EQ(app.scene.statusText, "");
}

TEST_F(VersionCheckInApp, ASilentServerIsLeftSoonAfterTheAppCloses)
{
    // Answers nothing and holds the connection until the client goes, far longer than any time-out.
    LoopbackHttpServer server([](int socket, const std::string&) { waitForPeerClose(socket, 60000); });
    App app;
    app.versionUrl = server.url("/nuvra/get/version.txt");
    app.startVersionCheck();
    for (int i = 0; i < 1000 && server.requestCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.requestCount(), 1);

    const auto before = std::chrono::steady_clock::now();
    app.stopVersionCheck();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    // The stop flag is looked at about once a second; the request's own time-out is 15 s, so a stop
    // that waited for it would take twice this bound.
    EXPECT_LT(seconds, 7.5);
    EXPECT_FALSE(app.latestVersionReady.load());
}

} // namespace
