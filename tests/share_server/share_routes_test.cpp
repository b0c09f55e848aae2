// Every route over a socket pair (no port): statuses, content types and bodies, the traversal
// forms, ranges on a track, the request head's limits and GET only.
#include "share_server/share_routes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "foundation/files.h"
#include "foundation/paths.h"
#include "foundation/url.h"
#include "share_server/lan_address.h"
#include "share_server/share_exchange.h"
#include "share_server/share_server.h"
#include "support/jpeg_bytes.h"
#include "support/temp_folder.h"
#include "support/temp_home.h"

namespace {

std::string trackBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

std::vector<std::string> sortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A shared root with a photo collection, a second one with a blank in its name and a music
// collection whose index lists an album kept outside the root, beside a secret the routes must not give out.
class ShareRoutes : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        root = shared.path;
        photo = makeJpeg(400, 300, 200, 40, 40);
        shared.write("Trip/a.jpg", photo);
        shared.write("Trip/sub/b.PNG", photo);
        shared.write("Trip/notes.txt", "notes");
        shared.write("Trip/what?.jpg", photo);
        shared.write("Trip/back\\slash.jpg", photo);
        shared.write("Trip/_nuvra.csv", "file,title\na.jpg,Sea\n");
        shared.write("Holiday 2023/c.jpg", photo);
        shared.write("Odd?/d.jpg", photo);
        outside.write("secret.jpg", photo);
        outside.write("secret.txt", "secret");
        std::filesystem::create_symlink(outside / "secret.jpg", shared / "Trip/link.jpg");
        ASSERT_EQ(mkfifo((shared / "Trip/pipe.jpg").c_str(), 0600), 0);
        album = outside / "Album";
        outside.write("Album/01.flac", trackBytes(1000));
        outside.write("Album/empty.flac", "");
        outside.write("Album/Disc 1/01.mp3", trackBytes(10));
        outside.write("Album/01.MP3", trackBytes(10));
        outside.write("Album/01.ogg", trackBytes(10));
        outside.write("Album/cover.jpg", photo);
        outside.write("Album/odd?.flac", trackBytes(10));
        shared.write("Music/_nuvra.ini", "kind=music\r\nsource=" + outside.path + "\r\n");
        shared.write("Music/_nuvra.csv", "file,audio\na.jpg," + album + "\nb.jpg," + (outside / "Gone") + "\n");
        server.setRoot(root);
    }

    std::string trackTarget(const std::string& folder, const std::string& file) const
    {
        return "/nuvra/track?folder=" + urlEncode(folder) + "&file=" + file;
    }

    TemporaryHome home; // the share cache goes under it
    TempFolder shared;
    TempFolder outside;
    std::string root, album, photo;
    ShareServer server;
};

struct RouteCase
{
    std::string request;
    int status;
    std::string contentType;
    std::string body;
};

TEST_F(ShareRoutes, EveryRouteAnswersWithItsStatusTypeAndBody)
{
    uint64_t size = 0;
    int64_t stamp = 0;
    ASSERT_TRUE(fileStat(shared / "Holiday 2023/c.jpg", size, stamp));
    const std::string holidayList = std::to_string(size) + "\t" + std::to_string(stamp) + "\tc.jpg\n";
    const std::string text = "text/plain", listing = "text/plain; charset=utf-8";
    const std::vector<RouteCase> cases = {
        {getRequest("/nuvra/hello"), 200, listing, "Nuvra\t" + computerName()},
        {"POST /nuvra/hello HTTP/1.1\r\n\r\n", 404, text, "GET only"},
        {"get /nuvra/hello HTTP/1.1\r\n\r\n", 404, text, "GET only"},
        {"GET\r\n\r\n", 404, text, "GET only"},
        {getRequest("/nuvra/Hello"), 404, text, "unknown"},
        {getRequest("/nuvra/hello/"), 404, text, "unknown"},
        {getRequest("/elsewhere"), 404, text, "unknown"},
        {getRequest("/nuvra/c/Holiday%202023/list"), 200, listing, holidayList},
        {getRequest("/nuvra/c/holiday%202023/list"), 404, text, "no such collection"},
        {getRequest("/nuvra/c/Holiday+2023/list"), 404, text, "no such collection"},
        {getRequest("/nuvra/c/Trip"), 404, text, "no such collection"},
        {getRequest("/nuvra/c/"), 404, text, "no such collection"},
        {getRequest("/nuvra/c/Trip/"), 404, text, "unknown"},
        {getRequest("/nuvra/c/Trip/_nuvra.csv"), 200, "text/csv; charset=utf-8", "file,title\na.jpg,Sea\n"},
        {getRequest("/nuvra/c/Holiday%202023/_nuvra.csv"), 404, text, "not found"},
        {getRequest("/nuvra/c/Trip/file/a.jpg"), 200, "image/jpeg", photo},
        {getRequest("/nuvra/c/Trip/file/a.jpg?fill=0"), 200, "image/jpeg", photo},
        {getRequest("/nuvra/c/Trip/file/a.jpg?fill=big"), 200, "image/jpeg", photo},
        {getRequest("/nuvra/c/Trip/file/sub/b.PNG"), 200, "image/png", photo},
        {getRequest("/nuvra/c/Trip/file/notes.txt"), 403, text, "not a photo"},
        {getRequest("/nuvra/c/Trip/file/missing.jpg"), 404, text, "not found"},
        {getRequest("/nuvra/c/Trip/file/missing.jpg?fill=244"), 404, text, "couldn't read that photo"},
        {getRequest("/nuvra/c/Trip/file/pipe.jpg"), 404, text, "not found"},
        {getRequest("/nuvra/c/Trip/file/pipe.jpg?fill=244"), 404, text, "couldn't read that photo"},
        {getRequest("/nuvra/c/Trip/file/link.jpg"), 404, text, "not found"},
        // A link leading out of the folder is a photo the server cannot read, as a missing one is.
        {getRequest("/nuvra/c/Trip/file/link.jpg?fill=244"), 404, text, "couldn't read that photo"},
        {getRequest("/nuvra/c/Trip/list/../file/a.jpg"), 404, text, "unknown"},
        {getRequest("/nuvra/c/Trip/file/../secret.jpg"), 403, text, "not a photo"},
        {getRequest("/nuvra/c/Trip/file/..%2F..%2Fsecret.jpg"), 403, text, "not a photo"},
        {getRequest("/nuvra/c/Trip/file/%2e%2e/secret.jpg"), 403, text, "not a photo"},
        {getRequest("/nuvra/c/Trip/file/..%5csecret.jpg"), 403, text, "not a photo"},
        {getRequest("/nuvra/c/Trip/file/%2F" + urlEncode(outside.path.substr(1), true) + "/secret.jpg"), 403, text,
         "not a photo"},
        {getRequest("/nuvra/c/Trip/file/../../" + urlEncode(outside.path.substr(1), true) + "/secret.txt%00.jpg"),
         403, text, "not a photo"},
        {getRequest("/nuvra/c/Trip/file/notes.txt%00.jpg"), 403, text, "not a photo"},
        {getRequest("/nuvra/c/Trip/file/a//b.jpg"), 403, text, "not a photo"},
        {getRequest("/nuvra/c/Trip/file/C:/x.jpg"), 403, text, "not a photo"},
        {getRequest("/nuvra/c/Trip/file/sub/"), 403, text, "not a photo"},
        {getRequest("/nuvra/c/Trip/file/.hidden.jpg"), 403, text, "not a photo"},
        {getRequest("/nuvra/c/Trip/elsewhere"), 404, text, "unknown"},
        {getRequest("/nuvra/c/..%2F" + urlEncode(outside.path.substr(1), true) + "/list"), 404, text,
         "no such collection"},
        {getRequest("/nuvra/tracks"), 403, text, "not an album here"},
        {getRequest("/nuvra/tracks?folder=" + urlEncode(outside / "Gone")), 503, text,
         "the music isn't reachable from this PC"},
        // "odd?.flac" could not be asked for again and is left out.
        {getRequest("/nuvra/tracks?folder=" + urlEncode(outside / "ALBUM")), 200, listing,
         "1000\t01.flac\n10\t01.MP3\n10\t01.ogg\n0\tempty.flac\n10\tDisc 1/01.mp3\n"},
        {getRequest("/nuvra/track"), 403, text, "not an album here"},
        {getRequest(trackTarget(outside / "Elsewhere", "01.flac")), 403, text, "not an album here"},
        {getRequest(trackTarget(outside / "Gone", "01.flac")), 503, text, "the music isn't reachable from this PC"},
        {getRequest(trackTarget(album, "cover.jpg")), 403, text, "not a track"},
        {getRequest(trackTarget(album, "..%2F..%2Fsecret.flac")), 403, text, "not a track"},
        {getRequest(trackTarget(album, "%2Fetc%2Fx.flac")), 403, text, "not a track"},
        // A name without a dot has no extension, even when the whole name reads like one.
        {getRequest(trackTarget(album, "flac")), 403, text, "not a track"},
        {getRequest(trackTarget(album, "01.flac%00.mp3")), 403, text, "not a track"},
        {getRequest(trackTarget(album, "Disc%201/01.mp3")), 200, "audio/mpeg", trackBytes(10)},
        {getRequest(trackTarget(album, "Disc+1/01.mp3")), 200, "audio/mpeg", trackBytes(10)},
        {getRequest(trackTarget(album, "01.MP3")), 200, "audio/mpeg", trackBytes(10)},
        {getRequest(trackTarget(album, "01.ogg")), 200, "application/octet-stream", trackBytes(10)},
        {getRequest(trackTarget(album, "02.flac")), 404, text, "not found"},
        // The index lists "Album"; the folder asked in another case is used with the index's spelling.
        {getRequest(trackTarget(outside / "ALBUM", "01.flac")), 200, "audio/flac", trackBytes(1000)},
    };
    for (const RouteCase& routeCase : cases) {
        SCOPED_TRACE(routeCase.request.substr(0, 200));
        const ParsedReply reply = exchangeOverSocketPair(server, routeCase.request);
        EXPECT_EQ(reply.status, routeCase.status);
        EXPECT_EQ(reply.header("Content-Type"), routeCase.contentType);
        EXPECT_EQ(reply.header("Content-Length"), std::to_string(reply.body.size()));
        EXPECT_EQ(reply.header("Connection"), "close");
        EXPECT_EQ(reply.body, routeCase.body);
    }
}

TEST_F(ShareRoutes, ListingsLeaveOutWhatCannotBeFetchedBack)
{
    std::vector<std::string> names;
    for (const std::string& line : sortedLines(exchangeOverSocketPair(server, getRequest("/nuvra/c/Trip/list")).body))
        names.push_back(line.substr(line.rfind('\t') + 1));
    // "what?.jpg" and "back\slash.jpg" could not be asked for again, link.jpg leads out of the folder.
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "sub/b.PNG"}));

    // The collections count what the collection's own list gives, and nothing it leaves out.
    const std::vector<std::string> collections =
        sortedLines(exchangeOverSocketPair(server, getRequest("/nuvra/collections")).body);
    EXPECT_EQ(collections, (std::vector<std::string>{"Holiday 2023\t1\t0", "Music\t0\t1", "Trip\t2\t0"}));
}

TEST_F(ShareRoutes, ScaledPhotosHaveTheAskedShortSide)
{
    struct FillCase
    {
        std::string fill;
        int width, height;
    };
    const std::vector<FillCase> cases = {{"244", 325, 244}, {"1", 43, 32}, {"%2B100", 133, 100}, {"5000", 2731, 2048}};
    for (const FillCase& fillCase : cases) {
        SCOPED_TRACE(fillCase.fill);
        const ParsedReply reply =
            exchangeOverSocketPair(server, getRequest("/nuvra/c/Trip/file/a.jpg?fill=" + fillCase.fill));
        ASSERT_EQ(reply.status, 200);
        EXPECT_EQ(reply.header("Content-Type"), "image/jpeg");
        int width = 0, height = 0;
        ASSERT_TRUE(jpegSize(reply.body, width, height));
        EXPECT_EQ(width, fillCase.width);
        EXPECT_EQ(height, fillCase.height);
    }
}

TEST_F(ShareRoutes, TrackRangesAnswerByTheTable)
{
    struct RangeCase
    {
        std::string file, range;
        int status;
        std::string contentRange;
        std::size_t first, count;
    };
    const std::vector<RangeCase> cases = {
        {"01.flac", "", 200, "", 0, 1000},
        {"01.flac", "Range: bytes=0-", 206, "bytes 0-999/1000", 0, 1000},
        {"01.flac", "RANGE: Bytes=0-", 206, "bytes 0-999/1000", 0, 1000},
        {"01.flac", "Range: bytes=100-199", 206, "bytes 100-199/1000", 100, 100},
        {"01.flac", "Range: bytes=900-5000", 206, "bytes 900-999/1000", 900, 100},
        {"01.flac", "Range: bytes=999-999", 206, "bytes 999-999/1000", 999, 1},
        // An end at the file's size, or far past it, is cut to the last byte.
        {"01.flac", "Range: bytes=0-1000", 206, "bytes 0-999/1000", 0, 1000},
        {"01.flac", "Range: bytes=0-999999", 206, "bytes 0-999/1000", 0, 1000},
        {"01.flac", "Range: bytes=1000-", 416, "", 0, 0},
        {"01.flac", "Range: bytes=500-100", 416, "", 0, 0},
        {"01.flac", "Range: bytes=99999999999999999999999-", 416, "", 0, 0},
        {"01.flac", "Range: bytes=0-99999999999999999999999", 206, "bytes 0-999/1000", 0, 1000},
        {"01.flac", "Range: bytes=-200", 200, "", 0, 1000},
        {"01.flac", "Range:bytes=5-", 200, "", 0, 1000},
        {"empty.flac", "Range: bytes=0-", 200, "", 0, 0},
        {"empty.flac", "Range: bytes=10-20", 200, "", 0, 0},
    };
    const std::string bytes = trackBytes(1000);
    for (const RangeCase& rangeCase : cases) {
        SCOPED_TRACE(rangeCase.file + " " + rangeCase.range);
        const std::string headers = rangeCase.range.empty() ? "" : rangeCase.range + "\r\n";
        const ParsedReply reply = exchangeOverSocketPair(server, getRequest(trackTarget(album, rangeCase.file), headers));
        EXPECT_EQ(reply.status, rangeCase.status);
        EXPECT_EQ(reply.header("Content-Range"), rangeCase.contentRange);
        EXPECT_EQ(reply.header("Content-Length"), std::to_string(rangeCase.count));
        if (rangeCase.status != 416) {
            EXPECT_EQ(reply.header("Accept-Ranges"), "bytes");
            EXPECT_EQ(reply.header("Content-Type"), "audio/flac");
            EXPECT_EQ(reply.body, bytes.substr(rangeCase.first, rangeCase.count));
        } else {
            EXPECT_EQ(reply.statusLine, "HTTP/1.1 416 Range Not Satisfiable");
            EXPECT_EQ(reply.body, "");
        }
    }
}

TEST_F(ShareRoutes, ReasonPhrasesFollowTheStatus)
{
    EXPECT_EQ(exchangeOverSocketPair(server, getRequest("/nuvra/hello")).statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(exchangeOverSocketPair(server, getRequest("/x")).statusLine, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(exchangeOverSocketPair(server, getRequest("/nuvra/track")).statusLine, "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(exchangeOverSocketPair(server, getRequest(trackTarget(outside / "Gone", "01.flac"))).statusLine,
              "HTTP/1.1 503 Error");
}

TEST_F(ShareRoutes, RequestHeadLimits)
{
    // 20,000 bytes without a blank line: the first 16 KiB are read and answered.
    const ParsedReply longHead =
        exchangeOverSocketPair(server, "GET /nuvra/hello HTTP/1.1\r\nX-Pad: " + std::string(20000, 'p'));
    EXPECT_EQ(longHead.status, 200);

    // Two requests on one connection: only the first is answered.
    const ParsedReply twice =
        exchangeOverSocketPair(server, getRequest("/nuvra/hello") + getRequest("/nuvra/collections"));
    EXPECT_EQ(twice.status, 200);
    EXPECT_EQ(twice.statusLines, 1);
    EXPECT_EQ(twice.body, "Nuvra\t" + computerName());

    // A target too long to read whole is refused, never cut to a shorter name that exists.
    const ParsedReply longTarget =
        exchangeOverSocketPair(server, getRequest("/nuvra/c/Trip/file/a.jpg?" + std::string(5000, 'q')));
    EXPECT_EQ(longTarget.status, 404);
    EXPECT_EQ(longTarget.body, "unknown");

    // A peer that closes before its head is complete gets nothing.
    EXPECT_EQ(exchangeOverSocketPair(server, "GET /nuvra/hello HTTP/1.1\r\n").status, 0);
}

TEST_F(ShareRoutes, CountsRequestsReadAsGet)
{
    const int32_t before = server.requestCount.load();
    exchangeOverSocketPair(server, getRequest("/nuvra/hello"));
    exchangeOverSocketPair(server, getRequest("/nowhere"));
    exchangeOverSocketPair(server, "POST /nuvra/hello HTTP/1.1\r\n\r\n");
    exchangeOverSocketPair(server, "GET /nuvra/hello HTTP/1.1\r\n");
    EXPECT_EQ(server.requestCount.load() - before, 2);
}

} // namespace

TEST(ShareRoutesIndexFolder, CollectionsLeaveOutTheWhenTakenIndexFolder)
{
    // The default photo folder holds the when-taken indexes in "_index"; the PC's own panel does not
    // offer it, so a peer must not be offered it either.
    TemporaryHome home;
    const std::string root = defaultPhotoFolder();
    makeDirectories(indexDir());
    makeDirectories(root + "/Trip");
    ASSERT_TRUE(writeWholeFile(indexDir() + "/photos-0123abcd.csv", "file,taken\n"));
    ASSERT_TRUE(writeWholeFile(root + "/Trip/a.jpg", makeJpeg(40, 30, 200, 40, 40)));
    ShareServer server;
    server.setRoot(root);
    EXPECT_EQ(exchangeOverSocketPair(server, getRequest("/nuvra/collections")).body, "Trip\t1\t0\n");
}
