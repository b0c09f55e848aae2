// handleRequest and the route table: hello, the collections, a collection's list, index and
// files, an album's tracks and one track by byte ranges. Every name from the request is checked
// before a path is built from it; files must lie inside the folder they were asked from.
#include "share_server/share_routes.h"

#include <array>

#include "foundation/files.h"
#include "music/album_files.h"
#include "music/music_files.h"
#include "music/music_marker.h"
#include "platform/real_paths.h"
#include "platform/server_sockets.h"
#include "scene/collection_list.h"
#include "share_server/album_folders.h"
#include "share_server/lan_address.h"
#include "share_server/share_cache.h"
#include "share_server/share_replies.h"
#include "share_server/share_server.h"
#include "sharing/safe_paths.h"

namespace {

// Scaled photos are made with a short side in this range.
constexpr int64_t minFill = 32;
constexpr int64_t maxFill = 2048;

constexpr std::string_view collectionPrefix = "/nuvra/c/";

void helloRoute(const RouteCall& call)
{
    sendReply(call.socket, 200, listingType, "Nuvra\t" + computerName());
}

void collectionsRoute(const RouteCall& call)
{
    sendReply(call.socket, 200, listingType, collectionsListing(call.root));
}

void collectionFileRoute(const RouteCall& call, const std::string& folder, const std::string& relative)
{
    if (!isSafeRelativePath(relative) || !isImageFile(relative)) {
        sendReply(call.socket, 403, plainTextType, "not a photo");
        return;
    }
    const std::string photo = folder + "/" + relative;
    // A link leading out of the folder is refused as a missing file is.
    const bool inside = resolvesInside(folder, photo);
    const int64_t fill = readDecimal(queryParam(call.request.query, "fill"), 0);
    if (fill < 1) {
        if (inside)
            sendFile(call.socket, photo, imageMimeType(photo), -1, -1);
        else
            sendReply(call.socket, 404, plainTextType, "not found");
        return;
    }
    const int px = static_cast<int>(fill < minFill ? minFill : fill > maxFill ? maxFill : fill);
    const std::shared_ptr<const std::string> jpeg = inside ? servedJpeg(photo, px) : nullptr;
    if (jpeg)
        sendReply(call.socket, 200, "image/jpeg", *jpeg);
    else
        sendReply(call.socket, 404, plainTextType, "couldn't read that photo");
}

void collectionRoutes(const RouteCall& call)
{
    const std::string rest = call.request.path.substr(collectionPrefix.size());
    const std::size_t slash = rest.find('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : findCollectionFolder(call.root, rest.substr(0, slash));
    if (folder.empty()) {
        sendReply(call.socket, 404, plainTextType, "no such collection");
        return;
    }
    const std::string sub = rest.substr(slash + 1);
    if (sub == "list") {
        sendReply(call.socket, 200, listingType, photoListing(folder));
    } else if (sub == "_nuvra.csv") {
        const std::string index = folder + "/_nuvra.csv";
        if (resolvesInside(folder, index))
            sendFile(call.socket, index, "text/csv; charset=utf-8", -1, -1);
        else
            sendReply(call.socket, 404, plainTextType, "not found");
    } else if (sub.rfind("file/", 0) == 0) {
        collectionFileRoute(call, folder, sub.substr(5));
    } else {
        sendReply(call.socket, 404, plainTextType, "unknown");
    }
}

// The album folder of a track request in the index's own spelling; empty after replying 403 or 503.
std::string albumFolderFor(const RouteCall& call)
{
    const std::string asked = queryParam(call.request.query, "folder");
    const std::string folder =
        asked.empty() || holdsControlByte(asked) ? std::string() : findSharedAlbumFolder(call.root, asked);
    if (folder.empty()) {
        sendReply(call.socket, 403, plainTextType, "not an album here");
        return {};
    }
    uint64_t size = 0;
    int64_t lastWrite = 0;
    if (!fileStat(folder, size, lastWrite)) {
        sendReply(call.socket, 503, plainTextType, "the music isn't reachable from this PC");
        return {};
    }
    return folder;
}

bool isTrackExtension(const std::string& extension)
{
    static constexpr std::array<std::string_view, 6> tracks = {".flac", ".mp3", ".wav", ".m4a", ".ogg", ".opus"};
    for (std::string_view track : tracks)
        if (extension == track) return true;
    return false;
}

void tracksRoute(const RouteCall& call)
{
    const std::string folder = albumFolderFor(call);
    if (!folder.empty()) sendReply(call.socket, 200, listingType, trackListing(folder));
}

void trackRoute(const RouteCall& call)
{
    const std::string folder = albumFolderFor(call);
    if (folder.empty()) return;
    const std::string file = queryParam(call.request.query, "file");
    if (!isTrackExtension(lowerExtension(file)) || !isSafeRelativePath(file)) {
        sendReply(call.socket, 403, plainTextType, "not a track");
        return;
    }
    const std::string path = folder + "/" + file;
    if (!resolvesInside(folder, path)) {
        sendReply(call.socket, 404, plainTextType, "not found");
        return;
    }
    sendFile(call.socket, path, audioMimeType(file), call.request.rangeStart, call.request.rangeEnd);
}

// The protocol's routes, tried in this order.
constexpr ShareRoute shareRoutes[] = {
    {"/nuvra/hello", false, helloRoute},
    {"/nuvra/collections", false, collectionsRoute},
    {collectionPrefix, true, collectionRoutes},
    {"/nuvra/tracks", false, tracksRoute},
    {"/nuvra/track", false, trackRoute},
};

bool matches(const ShareRoute& route, const std::string& path)
{
    return route.prefix ? path.rfind(route.path, 0) == 0 : path == route.path;
}

} // namespace

std::vector<std::string> fetchablePhotos(const std::string& folder)
{
    std::vector<std::string> photos;
    const std::string realFolder = resolvedPath(folder);
    for (std::string& path : listImagesRecursive(folder)) {
        const std::string_view relative = std::string_view(path).substr(folder.size() + 1);
        if (isFetchableName(relative) && resolvesInsideResolved(realFolder, path))
            photos.push_back(std::move(path));
    }
    return photos;
}

std::string collectionsListing(const std::string& root)
{
    std::string listing;
    for (const std::string& name : listSubfolders(root)) {
        if (!isFetchableName(name) || isIndexFolderName(root, name)) continue;
        const std::string folder = root + "/" + name;
        listing += name + "\t" + std::to_string(fetchablePhotos(folder).size()) + "\t" +
                   (readMusicSource(folder).empty() ? "0" : "1") + "\n";
    }
    return listing;
}

std::string photoListing(const std::string& folder)
{
    std::string listing;
    for (const std::string& path : fetchablePhotos(folder)) {
        const std::string relative = path.substr(folder.size() + 1);
        uint64_t size = 0;
        int64_t lastWrite = 0;
        fileStat(path, size, lastWrite); // both stay 0 when the file cannot be examined
        listing += std::to_string(size) + "\t" + std::to_string(lastWrite) + "\t" + relative + "\n";
    }
    return listing;
}

std::string trackListing(const std::string& folder)
{
    std::string listing;
    const std::string realFolder = resolvedPath(folder);
    for (const std::string& track : listAlbumTracks(folder)) {
        const std::string path = folder + "/" + track;
        if (!isFetchableName(track) || !resolvesInsideResolved(realFolder, path)) continue;
        uint64_t size = 0;
        int64_t lastWrite = 0;
        fileStat(path, size, lastWrite); // the size stays 0 when the file cannot be examined
        listing += std::to_string(size) + "\t" + track + "\n";
    }
    return listing;
}

void dispatchRoute(const RouteCall& call)
{
    for (const ShareRoute& route : shareRoutes) {
        if (matches(route, call.request.path)) {
            route.handler(call);
            return;
        }
    }
    sendReply(call.socket, 404, plainTextType, "unknown");
}

void ShareServer::handleRequest(int socket)
{
    setSendTimeout(socket, headDeadlineMs);
    std::string head;
    if (!readRequestHead(socket, head)) return;
    const ShareRequest request = parseRequestHead(head);
    if (!request.isGet) {
        sendReply(socket, 404, plainTextType, "GET only");
        return;
    }
    const std::string sharedRoot = currentRoot();
    requestCount.fetch_add(1);
    if (request.targetTooLong) {
        sendReply(socket, 404, plainTextType, "unknown");
        return;
    }
    dispatchRoute(RouteCall{socket, request, sharedRoot});
}
