// AlbumInfoLookup: gathers an album's tracks and web facts for the album card on one worker thread,
// owned by the Scene: the local tracks first, then the album-info cache or the web, whose answer it
// remembers. Each stage is published as an AlbumInfo the main thread copies out every frame.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "music/album_info.h"
#include "music/album_web_services.h"

// How one web stage ended.
enum class WebOutcome
{
    abandoned,    // a newer request or shut-down came: publish nothing more
    searchFailed, // the release search failed: the services were unreachable
    found,        // a release was chosen or a summary accepted
    notFound,
};

struct WebLookupResult
{
    WebOutcome outcome = WebOutcome::notFound;
    bool detailFailed = false;    // the release or release-group request failed: do not cache
    bool summaryAccepted = false; // a Wikipedia summary was stored
    std::vector<Track> tracks;    // the web track list: titles and seconds, no files
};

// The worker starts in the constructor and is stopped and joined by the destructor. Cannot be copied.
class AlbumInfoLookup
{
  public:
    explicit AlbumInfoLookup(AlbumInfoWeb web = {});
    // Stops the worker at its next cancellation point (a retry pause ends at once) and joins it.
    ~AlbumInfoLookup();
    AlbumInfoLookup(const AlbumInfoLookup&) = delete;
    AlbumInfoLookup& operator=(const AlbumInfoLookup&) = delete;

    // Main thread only. Asks for one album's information; returns at once. A repeated request for
    // the album whose result is there or on its way changes nothing.
    void request(const std::string& folder, const std::string& artist, const std::string& album);
    // Main thread only, every frame. Copies the published result into out and returns true when it
    // belongs to folder; false, out untouched, otherwise.
    bool result(const std::string& folder, AlbumInfo& out) const;

    // Worker thread only. One GET with MusicBrainz spacing and the busy-service retries; true for a
    // 2xx reply. False at once, without a log line, when cancelled during a wait.
    bool fetch(const std::string& url, std::string& body, bool musicBrainz);
    // Any thread. A newer request is pending or the lookup is stopping.
    bool cancelled() const;

  private:
    void run();
    void lookup(const std::string& folder, const std::string& artist, const std::string& album);
    void publish(const AlbumInfo& info);
    // Waits up to ms on the worker's condition variable; false when cancelled meanwhile.
    bool pause(int ms);
    // The web stage (in album_web_lookup.cpp): fills info's web fields and returns the outcome.
    WebLookupResult lookupOnWeb(const std::string& artist, const std::string& album, std::size_t localCount,
                                AlbumInfo& info);

    const AlbumInfoWeb web;          // the services and how they are reached
    std::thread thread;              // the worker, running run
    mutable std::mutex mutex;        // guards everything below but lastMbRequest
    mutable std::condition_variable wake; // signalled by request and the destructor
    bool stop = false;               // set by the destructor
    bool pending = false;            // a request waits to be taken by the worker
    std::string folder, artist, album; // the latest request
    AlbumInfo published;             // the published result; its key is the latest request's folder
    double lastMbRequest = 0;        // steady-clock seconds of the last MusicBrainz request; worker only
};
