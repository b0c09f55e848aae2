// The tag readers over fixtures built in code: ID3v2.2/2.3/2.4, FLAC and MP4, with hostile sizes.
#include "music/album_tags.h"
#include "music/id3_tags.h"
#include "music/mp4_tags.h"
#include "music/tag_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "music/tag_bytes.h"
#include "support/temp_folder.h"
#include "support/unprivileged_child.h"

namespace {

struct Texts
{
    std::string album, artist, albumArtist, date, genre;
};

Texts textsOf(const AlbumTags& tags)
{
    return {tags.album, tags.artist, tags.albumArtist, tags.date, tags.genre};
}

void expectTexts(const AlbumTags& tags, const Texts& want, const std::string& label)
{
    Texts got = textsOf(tags);
    EXPECT_EQ(got.album, want.album) << label;
    EXPECT_EQ(got.artist, want.artist) << label;
    EXPECT_EQ(got.albumArtist, want.albumArtist) << label;
    EXPECT_EQ(got.date, want.date) << label;
    EXPECT_EQ(got.genre, want.genre) << label;
}

AlbumTags readFile(const TempFolder& folder, const std::string& name, const std::string& bytes, bool wantPicture = true)
{
    AlbumTags tags;
    // Damaged and tagless files are read all the same.
    EXPECT_TRUE(readTags(folder.write(name, bytes), tags, wantPicture)) << name;
    return tags;
}

// Inserts a zero after every 0xFF: the unsynchronisation a writer applies.
std::string unsynchronise(std::string_view bytes)
{
    std::string out;
    for (char c : bytes) {
        out.push_back(c);
        if (c == '\xFF') out.push_back('\0');
    }
    return out;
}

const std::string jpeg = std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0\xFF\0\x01\xFF\xD9", 16);

} // namespace

TEST(TagReaders, ReadsId3TextFramesOfEachVersion)
{
    const std::string v24ExtendedHeader = syncsafeBytes(6) + std::string("\x01\x00", 2);
    const struct { const char* label; std::string file; Texts want; } cases[] = {
        {"2.2 three-letter frames",
         id3Tag(2, 0, id3Frame(2, "TAL", id3Text("Album")) + id3Frame(2, "TP1", id3Text("Band")) +
                          id3Frame(2, "TYE", id3Text("1987")) + id3Frame(2, "TCO", id3Text("(17)"))),
         {"Album", "Band", "", "1987", "Rock"}},
        {"2.3 empty TPE2, TYER before TDRC",
         id3Tag(3, 0, id3Frame(3, "TPE2", id3Text("  ")) + id3Frame(3, "TPE1", id3Text("Band")) +
                          id3Frame(3, "TYER", id3Text("1999")) + id3Frame(3, "TDRC", id3Text("2001-02-03"))),
         {"", "Band", "", "1999", ""}},
        {"2.3 unsynchronised tag",
         id3Tag(3, 0x80, unsynchronise(id3Frame(3, "TALB", id3Text("A\xFF\xFE", 0)) + id3Frame(3, "TCON", id3Text("Jazz")))),
         {"A\xC3\xBF\xC3\xBE", "", "", "", "Jazz"}},
        {"2.3 extended header",
         id3Tag(3, 0x40, bigEndian(6, 4) + std::string(6, '\0') + id3Frame(3, "TPE2", id3Text("Various"))),
         {"", "", "Various", "", ""}},
        {"2.3 extended header running past the body",
         id3Tag(3, 0x40, bigEndian(1000, 4) + id3Frame(3, "TALB", id3Text("Never"))), {}},
        {"2.4 extended header and frame flags",
         id3Tag(4, 0x40, v24ExtendedHeader + id3Frame(4, "TALB", id3Text("Secret"), 0x04) +
                             id3Frame(4, "TALB", id3Text("Packed"), 0x08) +
                             id3Frame(4, "TALB", bigEndian(5, 4) + id3Text("Shown"), 0x01) +
                             id3Frame(4, "TPE1", unsynchronise(id3Text("X\xFF", 3)), 0x02) +
                             id3Frame(4, "TCON", id3Text("255")) + id3Frame(4, "TCON", id3Text("(17)Rock and Roll"))),
         {"Shown", "X\xEF\xBF\xBD", "", "", "Rock and Roll"}},
        {"UTF-16 with a mark and a surrogate pair",
         id3Tag(3, 0, id3Frame(3, "TALB", id3Text(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), 1))),
         {"\xF0\x9F\x98\x80", "", "", "", ""}},
        {"UTF-16 big-endian, an unpaired surrogate, a control byte",
         id3Tag(3, 0, id3Frame(3, "TALB", id3Text(std::string("\0A\xD8\x01\0\x09\0B", 8), 2))),
         {"A\xEF\xBF\xBD B", "", "", "", ""}},
        {"UTF-8 stops at the first zero",
         id3Tag(3, 0, id3Frame(3, "TALB", id3Text(std::string("A\0B", 3), 3))), {"A", "", "", "", ""}},
        {"a frame longer than the tag ends the walk",
         id3Tag(3, 0, id3Frame(3, "TPE1", id3Text("Kept")) + "TALB" + bigEndian(0xFFFFFFF0u, 4) + "\0\0" + "xx"),
         {"", "Kept", "", "", ""}},
        {"zero padding ends the walk",
         id3Tag(3, 0, id3Frame(3, "TPE1", id3Text("Kept")) + std::string(20, '\0') + id3Frame(3, "TALB", id3Text("No"))),
         {"", "Kept", "", "", ""}},
    };
    TempFolder folder;
    for (const auto& c : cases) expectTexts(readFile(folder, "t.mp3", c.file + "audio"), c.want, c.label);
}

TEST(TagReaders, Id3GenreReferencesAndLongTexts)
{
    const struct { const char* text; const char* genre; } cases[] = {
        {"(17)", "Rock"}, {"(17)Rock and Roll", "Rock and Roll"}, {"17", "Rock"}, {"255", ""},
        {"1999", "1999"}, {"Jazz", "Jazz"}, {"(RX)", "(RX)"}, {"(79)", "Hard Rock"}, {"(80)", ""}, {"(17", "(17"},
    };
    for (const auto& c : cases) EXPECT_EQ(id3GenreName(c.text), c.genre) << c.text;

    const std::string longText = std::string(1023, 'a') + "\xC3\xA9" + std::string(100, 'b');
    EXPECT_EQ(cleanTagText(longText), std::string(1023, 'a'));
    EXPECT_EQ(cleanTagText(std::string(3000, ' ') + "x"), "x");
    EXPECT_EQ(cleanTagText("a\xC0\xAFz\xED\xA0\x80"), "a\xEF\xBF\xBD\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TagReaders, KeepsTheFrontCoverAmongId3Pictures)
{
    const std::string back = "back-picture", front = "front-picture", second = "other-front";
    const struct { const char* label; std::string body; bool want; std::string picture; bool isFront; } cases[] = {
        {"back then front", id3Frame(3, "APIC", apicData(4, back)) + id3Frame(3, "APIC", apicData(3, front)), true, front, true},
        {"front then front", id3Frame(3, "APIC", apicData(3, front)) + id3Frame(3, "APIC", apicData(3, second)), true, front, true},
        {"pictures not wanted", id3Frame(3, "APIC", apicData(3, front)), false, "", false},
        {"UTF-16 description", id3Frame(3, "APIC", std::string("\x01image/png\0\x03\xFF\xFE" "d\0\0\0", 18) + jpeg), true, jpeg, true},
        {"MIME type without end", id3Frame(3, "APIC", std::string("\0image/png", 10)), true, "", false},
        {"2.2 PIC", "", true, front, true},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        std::string tag = c.body.empty() ? id3Tag(2, 0, id3Frame(2, "PIC", std::string("\0JPG\x03\0", 6) + front))
                                         : id3Tag(3, 0, c.body);
        AlbumTags tags = readFile(folder, "p.mp3", tag, c.want);
        EXPECT_EQ(tags.picture, c.picture) << c.label;
        EXPECT_EQ(tags.pictureIsFront, c.isFront) << c.label;
    }
}

TEST(TagReaders, RefusesOrCutsHostileId3Sizes)
{
    TempFolder folder;
    // Claims 96 MiB + 1 byte: not read at all.
    std::string huge = std::string("ID3\x03\0\0", 6) + syncsafeBytes(96 * 1024 * 1024 + 1) + id3Frame(3, "TALB", id3Text("x"));
    AlbumTags tags;
    std::string path = folder.write("huge.mp3", huge);
    FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_FALSE(readId3Tags(file, tags, true));
    std::fclose(file);
    // Claims 90 MiB in a file of a few bytes: read as far as the file goes, nothing more allocated.
    std::string cut = std::string("ID3\x03\0\0", 6) + syncsafeBytes(90 * 1024 * 1024) + id3Frame(3, "TALB", id3Text("Cut"));
    expectTexts(readFile(folder, "cut.mp3", cut), {"Cut", "", "", "", ""}, "cut");
    for (const std::string& bad : {std::string("ID3\x05\0\0\0\0\0\0", 10), std::string("ID"), std::string()}) {
        path = folder.write("bad.mp3", bad);
        file = std::fopen(path.c_str(), "rb");
        EXPECT_FALSE(readId3Tags(file, tags, true)) << bad.size();
        std::fclose(file);
    }
}

TEST(TagReaders, ReadsFlacCommentsAndPictures)
{
    const std::string comments = vorbisComment({"ARTIST=X", "artist=Y", "ALBUM=Disc", "Album Artist=Many", "DATE=2003",
                                                "GENRE=(17)", "noequals", "year=1990"});
    const std::string info = flacBlock(0, flacStreamInfo(44100, 1000));
    const struct { const char* label; std::string file; bool want; Texts texts; std::string picture; } cases[] = {
        {"comments, both cases", "fLaC" + info + flacBlock(4, comments, true), true, {"Disc", "X", "Many", "2003", "(17)"}, ""},
        {"behind an ID3 tag", id3Tag(3, 0, id3Frame(3, "TALB", id3Text("Id3"))) + "fLaC" + info +
                                  flacBlock(4, vorbisComment({"album=Flac"}), true), true, {"Flac", "", "", "", ""}, ""},
        {"picture block", "fLaC" + info + flacBlock(6, flacPicture(4, "back-bytes")) + flacBlock(6, flacPicture(3, jpeg), true),
         true, {}, jpeg},
        {"picture not wanted", "fLaC" + info + flacBlock(6, flacPicture(3, jpeg), true), false, {}, ""},
        {"picture length past its block", "fLaC" + flacBlock(6, flacPicture(3, jpeg).substr(0, 50), true), true, {}, ""},
        {"comment count larger than the body", "fLaC" + flacBlock(4, littleEndian(0, 4) + littleEndian(0xFFFFFFFFu, 4) +
                                                                         littleEndian(6, 4) + "genre=", true),
         true, {}, ""},
        {"block claiming more than the file", "fLaC" + flacBlock(4, vorbisComment({"album=A"})).substr(0, 4) + "short",
         true, {}, ""},
        {"last-block bit stops the walk", "fLaC" + flacBlock(0, flacStreamInfo(1, 1), true) + flacBlock(4, comments),
         true, {}, ""},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        AlbumTags tags = readFile(folder, "a.flac", c.file + "frames", c.want);
        expectTexts(tags, c.texts, c.label);
        EXPECT_EQ(tags.picture, c.picture) << c.label;
    }
}

TEST(TagReaders, ReadsMp4ItemsWithWideAndOpenEndedAtoms)
{
    const std::string items = mp4Item("\xA9" "alb", 1, "Album") + mp4Item("\xA9" "ART", 1, "Band") +
                              mp4Item("aART", 1, "Various") + mp4Item("\xA9" "day", 1, "2011-01-01T00:00:00Z") +
                              mp4Item("gnre", 0, bigEndian(18, 2));
    const std::string tagged = mp4WithItems(items);
    const std::string ftyp = atom("ftyp", "M4A ");
    const std::string moov = tagged.substr(ftyp.size());
    const struct { const char* label; std::string file; Texts texts; std::string picture; } cases[] = {
        {"items", tagged, {"Album", "Band", "Various", "2011-01-01T00:00:00Z", "Rock"}, ""},
        {"64-bit media atom first", ftyp + wideAtom("mdat", "audio") + moov, {"Album", "Band", "Various", "2011-01-01T00:00:00Z", "Rock"}, ""},
        {"open-ended movie atom", ftyp + bigEndian(0, 4) + moov.substr(4), {"Album", "Band", "Various", "2011-01-01T00:00:00Z", "Rock"}, ""},
        {"gnre 0 and a text genre after it", mp4WithItems(mp4Item("gnre", 0, bigEndian(0, 2)) + mp4Item("\xA9" "gen", 1, "Dub")),
         {"", "", "", "", "Dub"}, ""},
        {"covr PNG then JPEG", mp4WithItems(mp4Item("covr", 14, "png-bytes") + mp4Item("covr", 13, jpeg)), {}, "png-bytes"},
        {"covr of type 21 is ignored", mp4WithItems(mp4Item("covr", 21, "other") + mp4Item("covr", 13, jpeg)), {}, jpeg},
        {"atom size near 2^64", ftyp + bigEndian(1, 4) + "mdat" + bigEndian(~0ull - 3, 8) + moov, {}, ""},
        {"movie atom beyond the file", ftyp + bigEndian(0x7FFFFFFF, 4) + "moov" + "short", {}, ""},
        {"item larger than its list", mp4WithItems(bigEndian(400, 4) + "\xA9" "alb" + dataAtom(1, "x")), {}, ""},
        {"without ftyp, read as ID3", id3Tag(3, 0, id3Frame(3, "TALB", id3Text("Id3"))), {"Id3", "", "", "", ""}, ""},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        AlbumTags tags = readFile(folder, "a.m4a", c.file);
        expectTexts(tags, c.texts, c.label);
        EXPECT_EQ(tags.picture, c.picture) << c.label;
    }
}

TEST(TagReaders, OffersPicturesFrontFirstAndSetsTextsOnce)
{
    AlbumTags tags;
    tags.offerPicture("", true);
    EXPECT_TRUE(tags.picture.empty());
    tags.offerPicture("a", false);
    tags.offerPicture("b", false);
    EXPECT_EQ(tags.picture, "a");
    tags.offerPicture("c", true);
    tags.offerPicture("d", true);
    EXPECT_EQ(tags.picture, "c");
    EXPECT_TRUE(tags.pictureIsFront);

    setIfEmpty(tags.album, " \t ");
    EXPECT_EQ(tags.album, "");
    setIfEmpty(tags.album, " First\r\n");
    setIfEmpty(tags.album, "Second");
    EXPECT_EQ(tags.album, "First");

    AlbumTags untouched;
    ReadTrouble trouble = ReadTrouble::none;
    EXPECT_FALSE(readTags("/nonexistent/track.mp3", untouched, true, &trouble));
    EXPECT_TRUE(untouched.album.empty());
    EXPECT_EQ(trouble, ReadTrouble::unavailable);
    // A read that fails once the file is open (here one of a folder) tells nothing of the tags.
    TempFolder folder;
    std::filesystem::create_directories(folder / "Folder.mp3");
    trouble = ReadTrouble::none;
    EXPECT_FALSE(readTags(folder / "Folder.mp3", untouched, true, &trouble));
    EXPECT_EQ(trouble, ReadTrouble::unavailable);
    // A track the user may not read is told apart: that lasts until someone changes it.
    const std::string locked = folder.write("locked.mp3", "ID3");
    ASSERT_TRUE(openToEveryone(folder.path));
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const int result = runWithoutRootRights([&] {
        AlbumTags tags;
        ReadTrouble why = ReadTrouble::none;
        return !readTags(locked, tags, true, &why) && why == ReadTrouble::notAllowed ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
}
