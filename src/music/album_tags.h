// AlbumTags: what the tag readers learn from one track (texts and one embedded picture), and
// readTags, which picks the reader for a file by its extension.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

struct AlbumTags
{
    std::string album;
    std::string artist;
    std::string albumArtist;
    std::string date;
    std::string genre;
    std::string picture;         // the bytes of one embedded picture, any format
    bool pictureIsFront = false; // the picture was marked as the front cover

    // Any thread. Takes non-empty bytes when there is no picture yet, or when they are a front
    // cover and the picture held is not: the first picture stays unless a front cover follows.
    void offerPicture(std::string_view bytes, bool isFront);
};

// Any thread. Fills an empty field with the cleaned, trimmed value (cleanTagText); a field that holds
// text never changes, and a blank value leaves it open for a later one.
void setIfEmpty(std::string& field, std::string_view value);

// Any thread. Reads the file's tags into the record: ".flac" as FLAC; ".m4a", ".mp4" and ".aac" as
// MP4, falling back to ID3 when the file is no MP4 file; everything else as ID3. Pictures are read
// only when wantPicture is set. False when the file cannot be opened (the record then stays as it
// was) or reading it met an error of the disk or the network: what it holds cannot be known now;
// trouble, when given, then tells which (notAllowed: the user may not read it). A file that holds
// no tags, or damaged ones, was read all the same.
bool readTags(const std::string& path, AlbumTags& tags, bool wantPicture, ReadTrouble* trouble = nullptr);
