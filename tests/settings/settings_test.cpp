// Settings: the key accessors, reading and writing the settings files, the collection file names,
// and the load/save sequence through a temporary home.
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "foundation/paths.h"
#include "support/temp_home.h"

namespace {

// A temporary home for one test, so no test touches the real user's settings.
class SettingsHome : public SceneHome
{
  protected:
    std::string settingsFolder() const { return home.path + "/config/Nuvra"; }
};

// The defaults as the global file holds them, line by line.
const char* const defaultGlobalText =
    "count=1000\nseed=1\nlayout=cocoon\norder=random\nblend=solid\nsharp=1\n"
    "blendEdges=0\nendless=1\ngroup=\nfilter=\nstill=0\ncomfort=1\nroom=0\n"
    "share=0\nphotoFolder=\ncollection=\nopen=\nspread=1\ntwist=0\njitter=0\n"
    "gap=0\nshells=1\nfacing=0\nopacity=0.8\nsize=0.7\nsizeVar=0.3\npulse=0\n"
    "membrane=0.9\nframe=0\nsoftEdge=0\nfog=70\ncruise=0\ndrift=0.3\n"
    "driftSpeed=1\nmorph=1.8\nstagger=0.6\n";

} // namespace

TEST(SettingsKeys, AccessorsNameExactlyTheirMembers)
{
    Settings settings;
    const char* numberKeys[] = {
        "spread",   "twist", "jitter",   "gap", "shells", "facing", "opacity",    "size",  "sizeVar", "pulse",
        "membrane", "frame", "softEdge", "fog", "cruise", "drift",  "driftSpeed", "morph", "stagger"};
    for (const char* key : numberKeys)
        EXPECT_NE(settings.floatByKey(key), nullptr) << key;
    EXPECT_EQ(settings.floatByKey("fog"), &settings.fog);
    EXPECT_EQ(settings.boolByKey("blendEdges"), &settings.blendEdges);
    EXPECT_EQ(settings.stringByKey("layout"), &settings.layout);

    // Case matters, blanks are not trimmed, and each accessor names only its own kind.
    for (const char* key : {"Fog", "fog ", "count", "sharp", "layout", ""})
        EXPECT_EQ(settings.floatByKey(key), nullptr) << key;
    for (const char* key : {"room", "share", "Sharp", "spread"})
        EXPECT_EQ(settings.boolByKey(key), nullptr) << key;
    for (const char* key : {"group", "filter", "photoFolder", "collection", "open", "Order"})
        EXPECT_EQ(settings.stringByKey(key), nullptr) << key;

    int globals = 0;
    for (const char* key : {"photoFolder", "collection", "open", "comfort", "still", "room", "share", "count",
                            "layout", "sharp", "endless", "group", "filter", "spread", "Collection"})
        globals += isGlobalSetting(key) ? 1 : 0;
    EXPECT_EQ(globals, 7);
    EXPECT_FALSE(isGlobalSetting("Collection"));
}

TEST(SettingsFileText, DefaultsGiveTheDocumentedLines)
{
    Settings settings;
    settings.photoFolder.clear();
    EXPECT_EQ(settingsFileText(settings, false), defaultGlobalText);

    // A collection file holds the same lines without the seven global ones.
    EXPECT_EQ(
        settingsFileText(settings, true),
        "count=1000\nseed=1\nlayout=cocoon\norder=random\nblend=solid\nsharp=1\nblendEdges=0\nendless=1\n"
        "group=\nfilter=\nspread=1\ntwist=0\njitter=0\ngap=0\nshells=1\nfacing=0\nopacity=0.8\nsize=0.7\n"
        "sizeVar=0.3\npulse=0\nmembrane=0.9\nframe=0\nsoftEdge=0\nfog=70\ncruise=0\ndrift=0.3\n"
        "driftSpeed=1\nmorph=1.8\nstagger=0.6\n");
}

TEST(SettingsFileText, NumbersUseShortestPrintfG)
{
    struct Case
    {
        float value;
        const char* text;
    };
    const Case cases[] = {{-0.25f, "twist=-0.25"},   {123.456789f, "twist=123.457"},
                          {0.00001f, "twist=1e-05"}, {1.8f, "twist=1.8"},
                          {70.0f, "twist=70"},       {1234567.0f, "twist=1.23457e+06"},
                          {-0.0f, "twist=-0"}};
    for (const Case& c : cases) {
        Settings settings;
        settings.twist = c.value;
        EXPECT_NE(settingsFileText(settings, true).find(std::string("\n") + c.text + "\n"), std::string::npos)
            << c.text;
    }
}

TEST_F(SettingsHome, ValueWithLineBreakIsNeverWritten)
{
    // A folder name holding LF must not be able to add a line such as share=1 to the file.
    // (In the fixture, so the log line this writes stays out of the real home.)
    Settings settings;
    settings.collection = "holiday\nshare=1";
    settings.filter = "kind=album\rseed=5";
    settings.open = "a|b";
    const std::string text = settingsFileText(settings, false);
    EXPECT_EQ(text.find("share=1"), std::string::npos);
    EXPECT_EQ(text.find("collection="), std::string::npos);
    EXPECT_EQ(text.find("filter="), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.find("\nopen=a|b\n"), std::string::npos);
}

TEST_F(SettingsHome, ReadingAppliesEachLineByItsKind)
{
    struct Case
    {
        const char* name;
        const char* file;
        bool perCollectionOnly;
        std::function<void(const Settings&)> check;
    };
    const Case cases[] = {
        {"crlf and no final newline", "count=250\r\nlayout=helix\r\nfilter=kind=album", false,
         [](const Settings& s) {
             EXPECT_EQ(s.count, 250);
             EXPECT_EQ(s.layout, "helix");
             EXPECT_EQ(s.filter, "kind=album");
         }},
        {"count below range", "count=5\n", false, [](const Settings& s) { EXPECT_EQ(s.count, 12); }},
        {"count above range", "count=99999\n", false, [](const Settings& s) { EXPECT_EQ(s.count, 20000); }},
        {"count letters only", "count=many\n", false, [](const Settings& s) { EXPECT_EQ(s.count, 1000); }},
        {"count with trailing word", "count= 250 photos\n", false,
         [](const Settings& s) { EXPECT_EQ(s.count, 250); }},
        {"count beyond 32 bits", "count=99999999999\n", false,
         [](const Settings& s) { EXPECT_EQ(s.count, 1000); }},
        {"seed signed", "seed=-17\n", false, [](const Settings& s) { EXPECT_EQ(s.seed, -17); }},
        {"seed plus sign", "seed=+42x\n", false, [](const Settings& s) { EXPECT_EQ(s.seed, 42); }},
        {"unknown layout", "layout=Cocoon\n", false,
         [](const Settings& s) { EXPECT_EQ(s.layout, "cocoon"); }},
        {"flags need exactly 1", "sharp=true\nendless=\nroom=1\nblendEdges=1\n", false,
         [](const Settings& s) {
             EXPECT_FALSE(s.sharp);
             EXPECT_FALSE(s.endless);
             EXPECT_TRUE(s.room);
             EXPECT_TRUE(s.blendEdges);
         }},
        {"empty photo folder keeps the old one, empty collection selects all", "photoFolder=\ncollection=\n",
         false,
         [](const Settings& s) {
             EXPECT_EQ(s.photoFolder, "/photos");
             EXPECT_EQ(s.collection, "");
         }},
        {"blanks around the equals sign", "spread = 1.5\n", false,
         [](const Settings& s) { EXPECT_EQ(s.spread, 1.0f); }},
        {"numbers read as far as they convert", "spread=2.5cm\nfog=1e2\ntwist=-.5\nmorph= 3\n", false,
         [](const Settings& s) {
             EXPECT_EQ(s.spread, 2.5f);
             EXPECT_EQ(s.fog, 100.0f);
             EXPECT_EQ(s.twist, -0.5f);
             EXPECT_EQ(s.morph, 3.0f);
         }},
        {"numbers that do not convert are skipped, the rest is read",
         "spread=wide\nfog=1e99\ndrift=nan\nsize=inf\ncruise=2\n", false,
         [](const Settings& s) {
             EXPECT_EQ(s.spread, 1.0f);
             EXPECT_EQ(s.fog, 70.0f);
             EXPECT_EQ(s.drift, 0.3f);
             EXPECT_EQ(s.size, 0.7f);
             EXPECT_EQ(s.cruise, 2.0f);
         }},
        {"numbers too small for a normal float read as 0", "fog=0x1p-143\nspread=8.96831e-44\ntwist=-1e-99\n",
         false,
         [](const Settings& s) {
             EXPECT_EQ(s.fog, 0.0f);
             EXPECT_EQ(s.spread, 0.0f);
             EXPECT_EQ(s.twist, 0.0f);
         }},
        {"values are not clamped to the panel's ranges", "spread=50\n", false,
         [](const Settings& s) { EXPECT_EQ(s.spread, 50.0f); }},
        {"lines without a key or equals sign", "\n\nnothing here\n=5\nunknown=1\n", false,
         [](const Settings& s) { EXPECT_EQ(s.count, 1000); }},
        {"collection file ignores global keys",
         "photoFolder=/elsewhere\ncollection=x\nopen=x\ncomfort=0\nstill=1\nroom=1\nshare=1\ngroup=artist\n",
         true,
         [](const Settings& s) {
             EXPECT_EQ(s.photoFolder, "/photos");
             EXPECT_EQ(s.collection, "start");
             EXPECT_EQ(s.open, "");
             EXPECT_TRUE(s.comfort);
             EXPECT_FALSE(s.still);
             EXPECT_FALSE(s.room);
             EXPECT_FALSE(s.share);
             EXPECT_EQ(s.group, "artist");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = home.write("case.ini", c.file);
        Settings settings;
        settings.photoFolder = "/photos";
        settings.collection = "start";
        ASSERT_TRUE(readSettingsFile(path, settings, c.perCollectionOnly));
        c.check(settings);
    }
}

TEST_F(SettingsHome, EveryNumberThatReadsWritesBackAsTheSameNumber)
{
    // A hand-edited value that reads must still read the same after the next save rewrote it.
    for (const char* text : {"fog=0x1p-143\n", "fog=1.17549e-38\n", "fog=3.4e38\n", "fog=-0.000123\n"}) {
        SCOPED_TRACE(text);
        Settings first;
        ASSERT_TRUE(readSettingsFile(home.write("hand.ini", text), first, true));
        Settings second;
        second.fog = 12345.0f;
        ASSERT_TRUE(readSettingsFile(home.write("saved.ini", settingsFileText(first, true)), second, true));
        EXPECT_EQ(second.fog, first.fog);
    }
    Settings subnormal;
    subnormal.fog = 1e-44f;
    EXPECT_NE(settingsFileText(subnormal, true).find("\nfog=0\n"), std::string::npos);
}

TEST_F(SettingsHome, OverlongLineIsSkippedWhole)
{
    // A damaged file with a line of several megabytes: that line is dropped, its neighbours are read.
    const std::string path =
        home.write("long.ini", "count=250\nfilter=" + std::string(3 << 20, 'x') + "\nseed=9\nfog=7");
    Settings settings;
    ASSERT_TRUE(readSettingsFile(path, settings, false));
    EXPECT_EQ(settings.count, 250);
    EXPECT_EQ(settings.filter, "");
    EXPECT_EQ(settings.seed, 9);
    EXPECT_EQ(settings.fog, 7.0f);
}

TEST_F(SettingsHome, MissingFileChangesNothing)
{
    Settings settings;
    settings.count = 3; // out of range, but a file that was not read does not clamp
    settings.layout = "nonsense";
    EXPECT_FALSE(readSettingsFile(home.path + "/absent.ini", settings, false));
    EXPECT_EQ(settings.count, 3);
    EXPECT_EQ(settings.layout, "nonsense");

    // A folder in the file's place cannot be read either, so it is not reported as read.
    std::filesystem::create_directories(home.path + "/folder.ini");
    EXPECT_FALSE(readSettingsFile(home.path + "/folder.ini", settings, false));
    EXPECT_EQ(settings.count, 3);
    EXPECT_EQ(settings.layout, "nonsense");
}

TEST_F(SettingsHome, CollectionFileNames)
{
    const std::string folder = settingsFolder() + "/collections/";
    EXPECT_EQ(settingsPath(), settingsFolder() + "/settings.ini");
    struct Case
    {
        std::string name;
        std::string file;
    };
    const Case cases[] = {{"Summer 2024", "Summer 2024.ini"},
                          {"", "_all.ini"},
                          {"_all", "_all.ini"},
                          {"a.b", "a_b.ini"},
                          {"a:b", "a_b.ini"},
                          {"a_b", "a_b.ini"},
                          {"Caf\xC3\xA9-1", "Caf\xC3\xA9-1.ini"},
                          {"../up\\x\ny", "___up_x_y.ini"}};
    for (const Case& c : cases)
        EXPECT_EQ(collectionSettingsPath(c.name), folder + c.file) << c.name;
}

TEST_F(SettingsHome, SaveAndLoadRoundTrip)
{
    Settings saved;
    saved.count = 4550;
    saved.layout = "galaxy";
    saved.seed = 31337;
    saved.twist = -0.25f;
    saved.fog = 123.5f;
    saved.sharp = false;
    saved.still = true;
    saved.share = true;
    saved.photoFolder = home.path + "/My Photos";
    saved.collection = "Summer 2024";
    saved.open = "Summer 2024|Winter";
    saved.group = "artist";
    saved.filter = "kind=album";
    saved.save();

    // The files hold exactly these lines, so a line the writer drops is noticed.
    const std::string collectionLines =
        "count=4550\nseed=31337\nlayout=galaxy\norder=random\nblend=solid\nsharp=0\nblendEdges=0\n"
        "endless=1\ngroup=artist\nfilter=kind=album\nspread=1\ntwist=-0.25\njitter=0\ngap=0\nshells=1\n"
        "facing=0\nopacity=0.8\nsize=0.7\nsizeVar=0.3\npulse=0\nmembrane=0.9\nframe=0\nsoftEdge=0\n"
        "fog=123.5\ncruise=0\ndrift=0.3\ndriftSpeed=1\nmorph=1.8\nstagger=0.6\n";
    const std::string globalLines =
        "count=4550\nseed=31337\nlayout=galaxy\norder=random\nblend=solid\nsharp=0\nblendEdges=0\n"
        "endless=1\ngroup=artist\nfilter=kind=album\nstill=1\ncomfort=1\nroom=0\nshare=1\nphotoFolder=" +
        home.path +
        "/My Photos\ncollection=Summer 2024\nopen=Summer 2024|Winter\nspread=1\ntwist=-0.25\njitter=0\n"
        "gap=0\nshells=1\nfacing=0\nopacity=0.8\nsize=0.7\nsizeVar=0.3\npulse=0\nmembrane=0.9\nframe=0\n"
        "softEdge=0\nfog=123.5\ncruise=0\ndrift=0.3\ndriftSpeed=1\nmorph=1.8\nstagger=0.6\n";
    EXPECT_EQ(readWholeFile(collectionSettingsPath("Summer 2024")), collectionLines);
    EXPECT_EQ(readWholeFile(settingsPath()), globalLines);

    EXPECT_EQ(readWholeFile(collectionSettingsPath("Summer 2024")), settingsFileText(saved, true));
    EXPECT_EQ(readWholeFile(settingsPath()), settingsFileText(saved, false));

    Settings loaded;
    loaded.load();
    EXPECT_EQ(settingsFileText(loaded, false), settingsFileText(saved, false));
    EXPECT_EQ(settingsFileText(loaded, false), globalLines);

    // A rewrite replaces the file whole and leaves no temporary file beside it.
    saved.fog = 71.0f;
    saved.save();
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(settingsFolder()))
        entries += entry.path().filename() != "collections" ? 1 : 0;
    EXPECT_EQ(entries, 1);
    EXPECT_NE(readWholeFile(settingsPath()).find("\nfog=71\n"), std::string::npos);
}

TEST_F(SettingsHome, CollectionFileOverridesGlobalFileAndSwitchingKeepsTheLook)
{
    home.write("config/Nuvra/settings.ini", "collection=Trips\nspread=2\nlayout=torus\nfog=80\n");
    home.write("config/Nuvra/collections/Trips.ini", "spread=1.5\nlayout=sphere\ncollection=Other\n");
    Settings settings;
    settings.load();
    EXPECT_EQ(settings.collection, "Trips");
    EXPECT_EQ(settings.spread, 1.5f);
    EXPECT_EQ(settings.layout, "sphere");
    EXPECT_EQ(settings.fog, 80.0f);

    // A collection without a file of its own keeps the values of the one the user came from.
    settings.collection = "New";
    EXPECT_FALSE(settings.reloadCollection());
    EXPECT_EQ(settings.layout, "sphere");
    settings.collection = "Trips";
    settings.spread = 3.0f;
    EXPECT_TRUE(settings.reloadCollection());
    EXPECT_EQ(settings.spread, 1.5f);
}

TEST_F(SettingsHome, LoadWithoutFilesGivesDefaultsAndTheDefaultPhotoFolder)
{
    Settings settings;
    settings.load();
    Settings defaults;
    defaults.photoFolder = defaultPhotoFolder();
    EXPECT_EQ(settingsFileText(settings, false), settingsFileText(defaults, false));
    EXPECT_EQ(settings.photoFolder, home.path + "/Pictures/Nuvra");
}
