// Tests of httpGet and the HTTPS path: a local TLS server made with the openssl tool answers with
// bodies, error pages, the reading cap and redirects; plain addresses go to the plain client.
#include "foundation/https_client.h"
#include "support/loopback_http_server.h"
#include "support/full_run.h"
#include "support/scoped_environment.h"
#include "foundation/tls_test_server.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class HttpsClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A proxy named in the environment must not take the loopback requests elsewhere.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        if (!TlsTestServer::opensslAvailable())
            NUVRA_SKIP_UNLESS_FULL_RUN("no openssl program to run a local TLS server");
        server = std::make_unique<TlsTestServer>();
        ASSERT_TRUE(server->ready()) << server->failure();
    }

    std::unique_ptr<TlsTestServer> server;
};

} // namespace

TEST_F(HttpsClient, AnswersByStatusFollowingRedirectsOnlyToHttps)
{
    LoopbackHttpServer plain("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nplain");
    ASSERT_TRUE(server->setAnswer("ok", "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n{\"latest\":\"1.0.83\"}"));
    ASSERT_TRUE(server->setAnswer("missing", "HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\n\r\nno such page"));
    ASSERT_TRUE(server->setAnswer("cut", "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nshort"));
    ASSERT_TRUE(server->setAnswer("moved", "HTTP/1.0 302 Found\r\nLocation: " + server->url("ok") + "\r\n\r\n"));
    ASSERT_TRUE(server->setAnswer("to-plain", "HTTP/1.0 302 Found\r\nLocation: " + plain.url("/") + "\r\n\r\n"));
    ASSERT_TRUE(server->setAnswer("loop", "HTTP/1.0 302 Found\r\nLocation: " + server->url("loop") + "\r\n\r\n"));
    struct Case
    {
        const char* name;
        bool expectedResult;
        uint32_t expectedStatus;
        std::string expectedBody;
    };
    const Case cases[] = {
        {"ok", true, 200, "{\"latest\":\"1.0.83\"}"},
        {"missing", false, 404, "no such page"},
        {"cut", false, 200, "short"},
        {"moved", true, 200, "{\"latest\":\"1.0.83\"}"},
        {"to-plain", false, 302, ""},
        {"loop", false, 302, ""},
    };
    for (const Case& c : cases) {
        std::string body = "stale";
        uint32_t status = 7;
        EXPECT_EQ(httpsGet(server->url(c.name), body, status, HttpsTrust{server->caFile()}), c.expectedResult) << c.name;
        EXPECT_EQ(status, c.expectedStatus) << c.name;
        EXPECT_EQ(body, c.expectedBody) << c.name;
    }
    EXPECT_TRUE(plain.requests().empty());
}

TEST_F(HttpsClient, StopsReadingOnceTheBodyPassesEightMiB)
{
    ASSERT_TRUE(server->setAnswer("big", "HTTP/1.0 200 OK\r\n\r\n" + std::string(20000000, 'j')));
    std::string body;
    uint32_t status = 0;
    EXPECT_TRUE(httpsGet(server->url("big"), body, status, HttpsTrust{server->caFile()}));
    EXPECT_EQ(status, 200u);
    EXPECT_GT(body.size(), httpsBodyCap);
    EXPECT_LT(body.size(), httpsBodyCap + 1048576); // at most the last piece read beyond the cap
    EXPECT_EQ(body.find_first_not_of('j'), std::string::npos);
}

TEST_F(HttpsClient, TrustsOnlyVerifiedServers)
{
    ASSERT_TRUE(server->setAnswer("ok", "HTTP/1.0 200 OK\r\n\r\nsecret"));
    std::string body;
    uint32_t status = 9;
    // The test authority is not in the system's store, so the program's own call refuses the server.
    EXPECT_FALSE(httpGet(server->url("ok"), body, status));
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(body, "");
    // The certificate names 127.0.0.1 only, so the same server reached as localhost is refused.
    const std::string wrongName = "https://localhost:" + server->url("ok").substr(std::string("https://127.0.0.1:").size());
    EXPECT_FALSE(httpsGet(wrongName, body, status, HttpsTrust{server->caFile()}));
    EXPECT_EQ(status, 0u);
}

TEST(HttpGet, HandsPlainAddressesToThePlainClientAndRefusesOthersUnsent)
{
    LoopbackHttpServer plain("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nplain");
    const std::string authority = "127.0.0.1:" + std::to_string(plain.port());
    const std::string refused[] = {
        "HTTP://" + authority + "/",
        "https://" + authority + "/a\r\nX-Extra: 1",
        "https://" + authority + "/\x7F",
        "https://127.0.0.1 :" + std::to_string(plain.port()) + "/",
        "https://" + authority + "/" + std::string(2048, 'p'),
        "https://" + authority + "/?" + std::string(2047, 'q'),
        "ftp://" + authority + "/",
        "",
    };
    for (const std::string& url : refused) {
        std::string body = "stale";
        uint32_t status = 3;
        EXPECT_FALSE(httpGet(url, body, status)) << url;
        EXPECT_EQ(status, 0u) << url;
        EXPECT_EQ(body, "") << url;
    }
    std::string body;
    uint32_t status = 0;
    EXPECT_TRUE(httpGet(plain.url("/nuvra/c/A B/list"), body, status));
    EXPECT_EQ(status, 200u);
    EXPECT_EQ(body, "plain");
    // The server takes connections in order: only the plain request reached it.
    ASSERT_EQ(plain.requests().size(), 1u);
    EXPECT_EQ(plain.requests()[0].substr(0, 32), "GET /nuvra/c/A%20B/list HTTP/1.1");
}

TEST(HttpGet, GoesThroughTheProxyTheEnvironmentNames)
{
    // A proxy that refuses every tunnel: the request reaches it, and never the named host itself.
    LoopbackHttpServer proxy("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
    ScopedEnvironment environment;
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        environment.set(name, proxy.baseUrl());
    environment.set("no_proxy", std::nullopt);
    environment.set("NO_PROXY", std::nullopt);

    std::string body = "stale";
    uint32_t status = 5;
    EXPECT_FALSE(httpGet("https://albums.invalid/ws/2/release?query=a%20b", body, status));
    EXPECT_EQ(status, 0u); // the proxy's refusal is no answer from the server
    EXPECT_EQ(body, "");
    ASSERT_EQ(proxy.requests().size(), 1u);
    const std::string request = proxy.requests()[0];
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "CONNECT albums.invalid:443 HTTP/1.1");
    EXPECT_NE(request.find("\r\nUser-Agent: " + std::string(httpsUserAgent) + "\r\n"), std::string::npos) << request;
}
