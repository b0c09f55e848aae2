// Talking to the sharing server in tests: one request over a socket pair (no port), replies taken
// apart into status, headers and body, and the size of a JPEG that came back.
#pragma once

#include <map>
#include <string>

class ShareServer;

struct ParsedReply
{
    int status = 0;                             // 0 when nothing came back
    std::string statusLine;                     // the first line without its CR LF
    std::map<std::string, std::string> headers; // by name as sent
    std::string body;
    int statusLines = 0; // "HTTP/1.1 " lines in the whole reply: a second answer would show here

    // The header's value; empty when it did not come.
    std::string header(const std::string& name) const
    {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

// Splits a whole reply; a reply without a blank line gives status 0.
ParsedReply parseReply(const std::string& reply);

// Writes the request bytes into one end of a socket pair and ends that side's writing, runs handleRequest on the other end in a
// thread (closing it afterwards, as a connection thread does) and reads the reply until it closes.
ParsedReply exchangeOverSocketPair(ShareServer& server, const std::string& request);

// The width and height a JPEG's header states; false when the bytes are no JPEG.
bool jpegSize(const std::string& bytes, int& width, int& height);

// "GET <target> HTTP/1.1\r\nHost: pc\r\n" + extraHeaders + "\r\n".
std::string getRequest(const std::string& target, const std::string& extraHeaders = "");
