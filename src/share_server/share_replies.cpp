// Reply heads byte for byte, and files streamed through one 256-KiB buffer with a sequential-read
// hint; a file must be a regular file, opened without blocking.
#include "share_server/share_replies.h"

#include <cstdlib>
#include <memory>

#include "music/music_files.h"
#include "platform/sequential_file.h"
#include "platform/server_sockets.h"

namespace {

struct FreeDeleter
{
    void operator()(char* bytes) const { std::free(bytes); }
};

std::string fileHead(std::string_view contentType, const FileSlice& slice, int64_t size)
{
    std::string head = slice.status == 206 ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
    head += "Content-Type: ";
    head += contentType;
    head += "\r\nContent-Length: " + std::to_string(slice.count) + "\r\nAccept-Ranges: bytes\r\n";
    if (slice.status == 206)
        head += "Content-Range: bytes " + std::to_string(slice.first) + "-" + std::to_string(slice.last) + "/" +
                std::to_string(size) + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}

void sendSlice(int socket, int file, const FileSlice& slice)
{
    std::unique_ptr<char, FreeDeleter> buffer(static_cast<char*>(std::aligned_alloc(32, fileReadPieceBytes)));
    if (!buffer) return;
    int64_t offset = slice.first;
    int64_t due = slice.count;
    while (due > 0) {
        const std::size_t want = due < static_cast<int64_t>(fileReadPieceBytes) ? static_cast<std::size_t>(due)
                                                                                 : fileReadPieceBytes;
        const long got = readFileAt(file, buffer.get(), want, offset);
        if (got <= 0) return;
        if (!sendWhole(socket, buffer.get(), static_cast<std::size_t>(got), sendPieceBytes)) return;
        offset += got;
        due -= got;
    }
}

} // namespace

FileSlice chooseFileSlice(int64_t size, int64_t rangeStart, int64_t rangeEnd)
{
    FileSlice slice;
    if (rangeStart < 0 || size <= 0) {
        slice.last = size - 1;
        slice.count = size > 0 ? size : 0;
        return slice;
    }
    slice.first = rangeStart;
    slice.last = rangeEnd >= 0 && rangeEnd < size ? rangeEnd : size - 1;
    if (slice.first >= size || slice.last < slice.first) {
        slice = FileSlice{416, 0, -1, 0};
        return slice;
    }
    slice.status = 206;
    slice.count = slice.last - slice.first + 1;
    return slice;
}

std::string_view reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    default: return "Error";
    }
}

std::string_view imageMimeType(std::string_view path)
{
    const std::string extension = lowerExtension(path);
    if (extension == ".png") return "image/png";
    if (extension == ".gif") return "image/gif";
    if (extension == ".webp") return "image/webp";
    if (extension == ".bmp") return "image/bmp";
    return "image/jpeg";
}

std::string_view audioMimeType(std::string_view path)
{
    const std::string extension = lowerExtension(path);
    if (extension == ".flac") return "audio/flac";
    if (extension == ".mp3") return "audio/mpeg";
    if (extension == ".wav") return "audio/wav";
    if (extension == ".m4a") return "audio/mp4";
    return "application/octet-stream";
}

void sendAll(int socket, const char* bytes, std::size_t length)
{
    sendWhole(socket, bytes, length, sendPieceBytes);
}

void sendReply(int socket, int status, std::string_view contentType, std::string_view body)
{
    std::string head = "HTTP/1.1 " + std::to_string(status) + " ";
    head += reasonPhrase(status);
    head += "\r\nContent-Type: ";
    head += contentType;
    head += "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    // Head and body leave in one send: a separate small body would wait for the head's
    // acknowledgement first.
    head += body;
    sendAll(socket, head.data(), head.size());
}

void sendFile(int socket, const std::string& path, std::string_view contentType, int64_t rangeStart, int64_t rangeEnd)
{
    int64_t size = 0;
    const int file = openFileForSending(path, size);
    if (file < 0) {
        sendReply(socket, 404, plainTextType, "not found");
        return;
    }
    const FileSlice slice = chooseFileSlice(size, rangeStart, rangeEnd);
    if (slice.status == 416) {
        closeFile(file);
        sendReply(socket, 416, plainTextType, "");
        return;
    }
    const std::string head = fileHead(contentType, slice, size);
    sendAll(socket, head.data(), head.size());
    sendSlice(socket, file, slice);
    closeFile(file);
}
