// The collection names as the Scene lists and remembers them: their order, the prefix of a sharing
// PC's collections, which names may be offered at all, and the recent list's text form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TagTable;

// The 6 bytes "PC · " (a blank, U+00B7, a blank) that begin the name of a sharing PC's collection.
inline constexpr std::string_view pcPrefix = "PC \xC2\xB7 ";

// The recent list keeps at most this many names once a new one is remembered.
inline constexpr std::size_t maxRecentCollections = 8;

// Any thread. The collection list's order: both texts with 'A'-'Z' folded to 'a'-'z' (no other
// byte changes), compared byte by byte as unsigned values, a proper prefix first.
bool lessAsciiNoCase(std::string_view a, std::string_view b);

// Any thread. Whether the name begins with pcPrefix.
bool isPcCollectionName(std::string_view name);

// Any thread. The collection's name on its PC (the part after pcPrefix); empty when the name does
// not begin with pcPrefix.
std::string pcCollectionName(std::string_view name);

// Any thread. A name can be offered as a collection only when it is non-empty, well-formed UTF-8
// and holds no control byte (below 0x20, or 0x7F): any other name could not travel through the
// settings files, whose values are single lines, nor be drawn as text.
bool isOfferableCollectionName(std::string_view name);

// Any thread. Removes from recent every entry that is non-empty, is not a sharing PC's name and is
// not in collections (exact comparison), keeping the order of the rest; true when any was removed.
bool dropMissingCollections(std::vector<std::string>& recent, const std::vector<std::string>& collections);

// Any thread. Whether the subfolder name of the photo folder is the folder of the when-taken
// indexes: it holds no photos, so it is no collection, on this PC nor for a sharing peer.
bool isIndexFolderName(const std::string& photoFolder, const std::string& name);

// Any thread. The recent list from the text of the open setting: split at every '|', empty pieces
// skipped, "*" for the empty name, repeats dropped. No length limit.
std::vector<std::string> parseRecentText(std::string_view text);

// Any thread. The text of the open setting: the entries joined by '|', "*" for the empty name.
std::string recentText(const std::vector<std::string>& recent);

// Any thread. The albums an index offers for listening: the non-empty values of its "audio" column
// (0 when it has no rows).
int32_t albumsToListenTo(const TagTable& tags);

// Any thread. Why a collection cannot be listened to, or empty. Said only when there is a sound
// device, no album to play, and either an index was read or a music marker names a source.
std::string listenNoticeFor(const TagTable& tags, bool device, bool musicMarker);
