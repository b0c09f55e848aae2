// libFuzzer harness for the album-info web replies: the bytes as a MusicBrainz search, release and
// release-group reply, a Wikidata entity and a Wikipedia summary, read as the web stage reads them.
#include "music/album_web_lookup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const JsonValue reply = parseJson(std::string(reinterpret_cast<const char*>(data), size));
    std::string releaseId, groupId, wikiTitle, wikidataId;
    AlbumInfo info;
    std::vector<Track> tracks;
    chooseRelease(reply, size % 24, releaseId, groupId);
    readRelease(reply, info, groupId, tracks);
    readGroupLinks(reply, wikiTitle, wikidataId);
    reply.member("entities").member(wikidataId).member("sitelinks").member("enwiki").member("title").text();
    const std::string description = reply.member("description").text();
    describesAlbum(description);
    mentionsArtist(reply.member("title").text(), description, reply.member("extract").text());
    return 0;
}
