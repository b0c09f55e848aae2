// The sharing server's replies: a head with a body, a file whole or by a byte range, and the
// content types of pictures and tracks. Every reply ends with "Connection: close".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Files are read in pieces of this size and sends carry at most sendPieceBytes at a time.
inline constexpr std::size_t fileReadPieceBytes = 262144;
inline constexpr std::size_t sendPieceBytes = 1048576;

inline constexpr std::string_view plainTextType = "text/plain";
inline constexpr std::string_view listingType = "text/plain; charset=utf-8";

// What part of a file one reply sends.
struct FileSlice
{
    int status = 200;  // 200 whole, 206 a range, 416 nothing can be sent
    int64_t first = 0; // offset of the first byte sent
    int64_t last = -1; // offset of the last byte sent
    int64_t count = 0; // bytes sent: last - first + 1
};

// Any thread. The slice of a file of size bytes for a range (-1: none). No range or a negative start
// sends the whole file, and so does any range on an empty file; an end at or past the file's end is
// cut to its last byte; a start at or past the end, or an end before the start, gives 416.
FileSlice chooseFileSlice(int64_t size, int64_t rangeStart, int64_t rangeEnd);

// Any thread. "OK", "Partial Content", "Forbidden", "Not Found", "Range Not Satisfiable"; "Error"
// for any other status.
std::string_view reasonPhrase(int status);


// Any thread. Content types by extension; anything unknown is "image/jpeg" or
// "application/octet-stream".
std::string_view imageMimeType(std::string_view path);
std::string_view audioMimeType(std::string_view path);

// Any thread. Sends the whole buffer (pieces of at most sendPieceBytes); stops quietly when the
// peer has gone.
void sendAll(int socket, const char* bytes, std::size_t length);

// Any thread. Status line, Content-Type, Content-Length, "Connection: close", a blank line, the body.
void sendReply(int socket, int status, std::string_view contentType, std::string_view body);

// Any thread. Sends a regular file whole (200) or the range's slice (206, with Content-Range),
// always with "Accept-Ranges: bytes". A file that cannot be opened or is no regular file (a pipe
// named like a picture must not hang the connection) answers 404 "not found"; an unsatisfiable
// range answers 416 with an empty body.
void sendFile(int socket, const std::string& path, std::string_view contentType, int64_t rangeStart, int64_t rangeEnd);
