// Answers of a sharing PC's track route for the loopback server: byte ranges as 206 with
// Content-Range, and the same bytes sent whole with 200, plus the test tracks' byte pattern.
#pragma once

#include <cstdint>
#include <string>

// A track's bytes with no period near any range size, so a misplaced range shows.
std::string patternBytes(int64_t size);
// The requested range of "Range: bytes=a-b"; false when the request asks for none.
bool requestedRange(const std::string& request, int64_t& first, int64_t& last);
// "206 Partial Content" with the asked slice of track and "Content-Range: bytes a-b/total"; a request
// without a range gets the whole track with 200.
std::string rangeAnswer(const std::string& request, const std::string& track);
