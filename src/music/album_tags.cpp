// The tag record's two setters and the choice of reader by extension.
#include "music/album_tags.h"

#include "foundation/files.h"
#include "music/flac_tags.h"
#include "music/id3_tags.h"
#include "music/mp4_tags.h"
#include "music/music_files.h"
#include "music/tag_text.h"

void AlbumTags::offerPicture(std::string_view bytes, bool isFront)
{
    if (bytes.empty()) return;
    if (!picture.empty() && (pictureIsFront || !isFront)) return;
    picture.assign(bytes);
    pictureIsFront = isFront;
}

void setIfEmpty(std::string& field, std::string_view value)
{
    if (field.empty()) field = cleanTagText(value);
}

bool readTags(const std::string& path, AlbumTags& tags, bool wantPicture, ReadTrouble* trouble)
{
    FILE* file = openFileUtf8(path, "rb", trouble);
    if (!file) return false;
    const std::string extension = lowerExtension(path);
    if (extension == ".flac") {
        readFlacTags(file, tags, wantPicture);
    } else if (extension == ".m4a" || extension == ".mp4" || extension == ".aac") {
        if (!readMp4Tags(file, tags, wantPicture)) readId3Tags(file, tags, wantPicture);
    } else {
        readId3Tags(file, tags, wantPicture);
    }
    // The readers stop at a failed read as at the end of the file; only the stream tells them apart.
    const bool whole = std::ferror(file) == 0;
    std::fclose(file);
    if (!whole && trouble != nullptr) *trouble = ReadTrouble::unavailable;
    return whole;
}
