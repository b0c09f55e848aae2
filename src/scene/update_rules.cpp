// The per-frame update's rules as plain functions: batch, pace, atlas pages and the end texts.
// Kept apart from the Scene so each rule is checked with its own numbers.
#include "scene/update_rules.h"

#include <algorithm>

#include "foundation/text.h"
#include "imaging/gpu_sink.h"

namespace {

constexpr const char* middleDot = " \xC2\xB7 ";
constexpr double scanMessageSeconds = 6.0;
constexpr double scanCountSeconds = 5.0;
constexpr double samplesNoticeSeconds = 6.0;
constexpr double loadedSeconds = 5.0;
constexpr int32_t cellsPerPage = 256;

} // namespace

int32_t adaptThumbBatch(int32_t batch, double milliseconds)
{
    if (milliseconds < fastUploadMilliseconds) return std::min(batch + thumbBatchStep, maxThumbBatch);
    if (milliseconds > slowUploadMilliseconds) return std::max(batch / 2, 1);
    return batch;
}

double rearrangeInterval(int32_t photoCount)
{
    return std::min(photoCount / 3000.0, 1.6) + 0.4;
}

int32_t atlasPagesFor(int32_t photoCount)
{
    return (std::max(photoCount, 0) + cellsPerPage - 1) / cellsPerPage;
}

StatusMessage scanEndStatus(const ScanStatus& status, bool films)
{
    if (!status.message.empty()) return {status.message, scanMessageSeconds};
    std::string text = status.stopped ? "Stopped looking: " : "Done looking: ";
    text += formatCount(status.added);
    if (films)
        text += status.added == 1 ? " new film" : " new films";
    else
        text += status.added == 1 ? " new album" : " new albums";
    return {text, scanCountSeconds};
}

StatusMessage loadCompleteStatus(bool samples, const std::string& photoFolder, int32_t total,
                                 int32_t unreadable, int32_t overLimit)
{
    if (samples)
        return {"No photos yet: showing samples. Put photos in " + photoFolder, samplesNoticeSeconds};
    std::string text = formatCount(static_cast<int64_t>(total) - unreadable) + " of your photos loaded";
    if (unreadable != 0) text += middleDot + std::to_string(unreadable) + " couldn't be read";
    if (overLimit != 0)
        text += middleDot + std::to_string(overLimit) + " over the " +
                formatCount(static_cast<int64_t>(maxAtlasPages()) * cellsPerPage) + " limit";
    return {text, loadedSeconds};
}
