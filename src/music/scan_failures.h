// What a scan could not read of its source, or write into its collection. A folder or file that was
// listed but cannot be read now (a drive unplugged, a share dropped, a folder moved while the scan
// runs) is never taken for an empty one: its album or film is left out, counted here, and the scan
// ends cut short with its mark kept, so the next start resumes it. Once the source itself is gone,
// nothing more of it is walked. What the user may not read is no failure: it stays so until its
// permission changes, so it is only named in the log and passed over, and the scan may still end
// whole. A picture, list or index the scan cannot write (a full or read-only drive) is a failure
// too: the item is not filed, and nothing more is taken up, since the next would fail alike.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>

#include "platform/file_identity.h"
#include "platform/file_system.h"

class ScanFailures
{
  public:
    // kind begins each log line ("Music", "Movies").
    explicit ScanFailures(const char* kind) : kind(kind) {}

    // Coordinator, before its walk, while no worker has a job: forgets the last scan's failures and
    // notes which folder the source is now, so a folder put in its place later does not pass for it.
    void begin(const std::string& source);

    // Scan threads. The folder or file at path was listed but cannot be read now (the walk and an
    // album's processing may both meet one folder: it counts once); it is named in the log. False
    // once the source itself is gone (no longer there, or another folder in its place): nothing more
    // of it is worth walking.
    bool record(const std::string& path);

    // Scan threads. The folder or file at path was listed but cannot be read now, for that trouble.
    // One the user may not read is passed over (named in the log, nothing recorded): true, and the
    // scan goes on without it. Unless the source is gone: a drive pulled from under a mount point only
    // root may open leaves every path below it refused alike. That, and any other trouble, is
    // recorded as record does: false, and what the path belongs to must not be filed without it.
    bool passOver(const std::string& path, ReadTrouble trouble);

    // Scan threads. A file of the collection (a picture, a list, the index, the scan's mark) could
    // not be written; it is named in the log.
    void recordWrite(const std::string& path);

    // Any thread. A write has failed: what comes next would only fail alike.
    bool writeFailed() const { return unwritten.load(); }
    // Any thread. Nothing more is worth taking up: the source is gone, or a write has failed.
    bool stopsTheScan() const { return gone.load() || unwritten.load(); }
    // Any thread. The folders and files of the source recorded in this scan.
    int32_t count() const;
    // Any thread. The files of the collection that could not be written in this scan.
    int32_t writeCount() const;

    // Any thread. For the status: empty when nothing failed; "Couldn't reach " and the source once it
    // is gone; otherwise "Couldn't write " and the first path that could not be written, else
    // "Couldn't read " and the first path that could not be read, followed by " and N more" when
    // there were others of the same kind.
    std::string message() const;

  private:
    // The paths of one kind of failure, each once, and the first of them.
    struct Paths
    {
        std::string first;
        std::unordered_set<std::string> all;

        void add(const std::string& path);
        // what, the first path, and " and N more" when there were others; empty when there are none.
        std::string message(const char* what) const;
    };

    // The source is still the folder begin found, and can be reached.
    bool sourceThere() const;
    // record, once whether the source is there was asked.
    bool recordRead(const std::string& path, bool there);

    const char* kind;
    std::string source;          // set by begin only, while no other thread reads it
    FileIdentity sourceIdentity; // the source at begin
    bool identityKnown = false;  // begin could ask for it
    std::atomic<bool> gone{false};
    std::atomic<bool> unwritten{false};

    mutable std::mutex mutex; // guards the two below; never held while another lock is taken
    Paths unread;
    Paths unwrittenPaths;
};
