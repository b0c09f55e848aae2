// The when-taken index: one small CSV per photo folder in indexDir with the date each photo was
// taken and its camera, written from the photos' EXIF blocks, plus the thread owner that writes it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Any thread. A path flattened into a file name: separators and control bytes become single
// hyphens, hyphens and blanks go from the start, hyphens, blanks and full stops from the end, and
// only the last 120 bytes are kept. May be empty.
std::string sanitizeFileName(const std::string& text);
// Any thread. The text after the last '/' or '\\', or all of it when it has neither; case kept.
std::string baseName(const std::string& text);
// Any thread. indexDir() + "/" + sanitizeFileName(source) + "-" + 8 hex digits of the source's
// hash (trailing '/' left out) + ".csv"; empty when the sanitized name is empty. The hash keeps
// folders apart whose names sanitize alike ("Trips" and "Trips.", "a:b" and "a-b").
std::string whenTakenIndexPath(const std::string& source);
// Any thread. The "file" field of a photo: its path below source with '/' between folders, so
// pictures of one name in different subfolders keep their own lines; the bare name for a photo
// directly in source (as indexes always held) or outside it.
std::string whenTakenFileField(const std::string& photoPath, const std::string& source);
// Any thread. Reads the start of every photo and writes the index of those with a date or a camera
// through a temporary file beside indexPath; the number of photo lines written, or 0 when there was
// no line (nothing is written), the file could not be written whole, or stop was raised before
// every photo was read (nothing is written either, so a later run indexes the folder in full).
int32_t writeWhenTakenIndex(const std::string& source, const std::vector<std::string>& photoPaths,
                            const std::string& indexPath, const std::atomic<bool>* stop = nullptr);

// Owns the one when-taken thread of a Scene. Its destructor raises the stop flag and joins, so a
// running job never outlives the object that owns it.
class WhenTakenThread
{
  public:
    WhenTakenThread() = default;
    ~WhenTakenThread();
    WhenTakenThread(const WhenTakenThread&) = delete;
    WhenTakenThread& operator=(const WhenTakenThread&) = delete;

    // Main thread only. Joins an earlier job (which must have reported its end), clears the stop
    // flag and runs job on a new thread; the job reads the flag between photos.
    void start(std::function<void(const std::atomic<bool>& stop)> job);
    // Main thread only. Raises the stop flag and waits for the job to end.
    void stopAndJoin();

  private:
    std::atomic<bool> stop{false};
    std::thread thread;
};
