// Scene: the one central object: settings, collections and photos, the instance records the renderer
// draws, the camera and everything that moves, the services beside the swarm and the status line.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/temporary_sweep.h"
#include "imaging/image.h"
#include "imaging/photo.h"
#include "layouts/layout_generator.h"
#include "layouts/vector_types.h"
#include "movies/film_scanner.h"
#include "music/album_info_lookup.h"
#include "music/album_scanner.h"
#include "music/music_player.h"
#include "panel_records/facets.h"
#include "panel_records/panel_state.h"
#include "scene/album_list_entry.h"
#include "scene/aligned_allocator.h"
#include "scene/draw_order_sort.h"
#include "scene/drift_waves.h"
#include "scene/frame.h"
#include "scene/hand_state.h"
#include "scene/headset_input.h"
#include "scene/inst.h"
#include "scene/move_keys.h"
#include "scene/nearest_search.h"
#include "scene/saved_view.h"
#include "scene/tag_table.h"
#include "scene/when_taken_index.h"
#include "settings/settings.h"
#include "sharing/keep_store.h"

class Canvas2D;
class GpuSink;
class PhotoLoader;
struct PanelActions;
struct PanelModel;

// Detail images are kept in this many slots.
inline constexpr int32_t detailSlotCount = 32;
// The host of the page where a newer version can be fetched; the version check asks the same host.
inline constexpr const char* updateHost = "updates.nuvra.example";

// Instance arrays start on 32-byte boundaries.
using InstVector = std::vector<Inst, AlignedAllocator<Inst, 32>>;

// Main thread only, every operation: the shell owns one Scene, builds it before any GPU device
// exists, and drives it once per frame. Never copied or moved.
class Scene
{
  public:
    // Borrows gpu and loader (either may be null in tests); the shell keeps both alive longer.
    // Needs no device: the renderer answers wantsMipLevels without one.
    Scene(GpuSink* gpu, PhotoLoader* loader);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Called once after the settings are loaded and the callbacks, link label and version are set.
    void start(double now);
    // Shows text on the status line for `seconds` from the Scene clock; replaces any earlier message.
    void setStatus(const std::string& text, double seconds);
    // True while an album scan runs and for 3 s after it was seen to end.
    bool isBusy() const;
    // Shows the notice of a newer version for 9 s; an empty or equal text changes nothing.
    void setLatestVersion(const std::string& latest);
    // Frees all detail slots and forgets an outstanding detail request.
    void resetDetailSlots();

    // Collections. listCollections rebuilds collections; collectionSource resolves the collection
    // setting to a folder or a sharing PC's address, anew on every call; openCollection opens or
    // reopens it; openCollectionNamed switches to another one, keeping each collection's camera.
    // The recent list is kept in the open setting by storeRecentSetting (in memory only).
    void listCollections();
    std::string collectionSource() const;
    void openCollection();
    // Hands the photo folder, its collection folders and the kept collections' folders to
    // temporarySweep (each is swept once per run); called by openCollection after listing.
    void sweepCollectionFolders();
    void openCollectionNamed(const std::string& name);
    void rememberCollection(const std::string& name);
    void forgetCollection(const std::string& name);
    void parseRecentSetting();
    void storeRecentSetting();

    // Once per frame, before move: polls the keep store, the scanners and the loader, takes finished
    // thumbnails and detail images to the GPU and reports a finished load. The second form times the
    // thumbnail uploads with uploadClock (monotonic nanoseconds) instead of the steady clock.
    void update(double now);
    void update(double now, const std::function<int64_t()>& uploadClock);

    // Ordering. Writes tile.x (photo index) and tile.y (aspect) of instances 0 .. n-1 following the
    // order setting; a sorted order reuses sortedItems while its size and key still fit.
    void arrange(int32_t n);
    // Sort keys of one photo, lower-cased in ASCII except a date; an index outside photos gives
    // the empty text ("~" for the date key).
    std::string nameKey(int32_t photo) const;
    std::string dateKey(int32_t photo) const;
    std::string folderKey(int32_t photo) const;

    // Tag filter. tagFilter from the filter setting and back (only groupable columns are written).
    void parseFilterSetting();
    void storeFilterSetting();
    // Whether a photo has one of the chosen values in every chosen column but ignoredColumn.
    bool passesFilter(int32_t photo, const std::string& ignoredColumn) const;
    // Rebuilds filtered; says so on the status line when nothing of a finished load matches.
    void applyFilter();
    // Adds or removes one chosen value, then refilters, rearranges, uploads, saves and reports.
    void toggleFilterValue(const std::string& column, const std::string& value);

    // The panel. filterFacets brings the facet cache up to date (the reference lasts until the next
    // call); buildPanelModel copies what a panel draw shows (now: the clock the status fades by);
    // drawHeadsetPanel draws the headset panel into a canvas already aimed at its texture (defined
    // with the panel's drawing, which lies above the Scene and reads it; nothing here calls it);
    // applyPanelActions carries out the Scene's half of what one draw asked for, in a fixed order.
    const std::vector<FacetColumn>& filterFacets();
    PanelModel buildPanelModel(double now);
    void drawHeadsetPanel(Canvas2D* canvas, PanelActions& actions);
    void applyPanelActions(const PanelActions& actions);

    // Layout application. applyLayout rebuilds every item's target for the current settings and
    // starts a blend from where each item is drawn; setLayout takes an index 0..11 (others do
    // nothing); reshuffle picks a new seed 1..99999. Both save the settings.
    void applyLayout();
    void setLayout(int index);
    void reshuffle();
    // The aspect generateLayout sees: tile.y of instance i when above 0, else 1.
    float instanceAspect(int32_t i) const;
    // Where the photo shader draws the centre of instance i this frame, and its size in metres.
    Float3 itemPosition(int32_t i) const;
    // itemPosition of every instance in use. During Scene::move the list is filled once and shared
    // by that frame's passes (proximity, detail choice, draw order); outside it, filled per call.
    const std::vector<Float3>& instancePositions();
    // itemPosition of instances from .. to - 1 into framePositions (sized to the instances in use),
    // keeping their drift terms; the list is not marked filled.
    void placeItems(int32_t from, int32_t to);
    // The drift's clock terms for the present drift time, worked out once per time.
    const DriftClock& frameDriftClock() const;
    float itemSize(int32_t i) const;
    // The drift amplitude, capped while the comfort setting is on.
    float driftAmount() const;

    // Camera and views. The window camera's turn; the headset tracking space in the world; the eye
    // position and view directions of the frame (input null outside the headset).
    Float4 cameraOrientation() const;
    Float4x4 rigMatrix() const;
    void updateCameraBasis(const HeadsetInput* input);
    // The view and reversed-depth projection of the window (or a screenshot) and of one headset eye.
    CameraView windowViewProjection(int32_t width, int32_t height) const;
    CameraView eyeViewProjection(const EyePose& eye, int32_t width, int32_t height) const;
    // The frame's scene-wide constants (renderer fields left 0) and what the renderer draws.
    Frame frameConstants() const;
    FrameDraw drawDescription(const HeadsetInput* input, bool panelDrawn) const;
    // The same into a FrameDraw kept from frame to frame, so the rays reuse its capacity.
    void drawDescription(const HeadsetInput* input, bool panelDrawn, FrameDraw& draw) const;

    // Motion and pointing. move is the per-frame step after update: clocks, blend, keys and
    // controllers (input null outside the headset), flights, jumps, cruising, proximity and bump,
    // detail choice, vignette, the hands' rays and the draw order.
    void move(double now, float dt, const HeadsetInput* input, const MoveKeys& keys);
    void proximity(float dt, bool inHeadset);
    // Flies in front of an instance, or jumps there behind a black fade when fadeJump is set.
    void focusItem(int32_t index, bool fadeJump);
    void clearFocus();
    void resetMotion();
    void toggleCruise();
    // Mouse look in device-independent pixels; the wheel's push in notches.
    void look(float dx, float dy, bool dragged);
    void dolly(float notches);
    void onVrStarted();
    void onVrStopped();
    // The controllers: panel, buttons, trigger and sticks; returns the velocity they add (m/s).
    Float3 controllerInput(const HeadsetInput& input, double now, float dt);
    void placeHeadsetPanel(const HeadsetInput& input);
    // One hand's ray against the items (the hands take turns), then the hover.
    void pointWithHands(const HeadsetInput& input);
    // The window's mouse: the instance under a point of the client area (-1 none), a click, a hover.
    int32_t pick(float x, float y, int32_t width, int32_t height) const;
    void select(float x, float y, int32_t width, int32_t height);
    void hover(float x, float y, int32_t width, int32_t height);
    // Detail slots and draw order: the choice every 0.25 s and the far-to-near upload while
    // blendEdges is on.
    void updateDetailSlots(double now);
    void sortForDrawing();
    // True when this frame's detail choice or draw-order sort will walk every instance at now.
    bool placesEveryItem(double now) const;

    Settings settings; // first member, so a Scene is also usable as its Settings
    std::function<void(int32_t hand, float amplitude, float seconds)> hapticPulse; // installed by the shell
    std::function<void(const std::string& path)> openFile;                         // installed by the shell
    bool roomAvailable = false;           // nothing in this system sets it, so the room toggle stays inert
    std::string linkLabel;                // connection label shown by the panel
    std::string version;                  // the running version text
    std::vector<std::string> collections; // collection names as listed
    std::vector<int32_t> drawOrder;       // instance indices, far to near
    std::vector<float> drawDistances;     // squared eye distances of that order
    InstVector sortedInsts;               // instances copied in draw order
    int32_t sortFrame = 0;                // frame counter of the draw-order sort
    bool sortedUploaded = false;          // the sorted array is the one last uploaded
    DrawOrderScratch drawOrderScratch;    // the draw-order sort's working storage
    int32_t sortsBeforeRefining = 0;      // sorts left that skip refining the last order, after one gave up
    std::vector<Float3> framePositions;   // instancePositions' list
    bool framePositionsShared = false;    // move runs: a filled list stays valid for its passes
    bool framePositionsFilled = false;    // framePositions holds this frame's positions
    std::vector<ItemWaves> itemWaveCache; // per instance: the drift terms of its record, maxInstances
    mutable DriftClock driftClockCache;   // frameDriftClock's terms, kept while the drift time stands
    float vignette = 0;                   // comfort vignette strength (Frame.Vignette)
    float fade = 0;                       // teleport fade (Frame.Fade)
    bool teleporting = false;             // a fade-out teleport runs
    bool teleportJumped = false;          // the teleport jumped and fades back in
    Float3 teleportTarget;                // where the teleport puts the camera
    GpuSink* gpu = nullptr;               // the renderer, not owned
    PhotoLoader* loader = nullptr;        // the photo loader, not owned
    InstVector insts;                     // always maxInstances records, zeroed at construction
    int32_t instCount = 0;                // records of insts in use
    std::vector<Photo> photos;            // one per listed picture; the index is the atlas cell
    int32_t photoCount = 0;               // the loader's total for the current load
    int32_t loaderGeneration = -1;        // the loader generation photos belongs to
    bool loadReported = false;            // the end of the current load has been logged and shown
    int32_t thumbsTaken = 0;              // thumbnails of the current generation taken into photos
    bool rearrangeDue = false;            // new thumbnails or a new size since the last rearrangement
    int32_t thumbBatch = 8;               // thumbnails taken per frame, 1 to 48
    Image thumbUploadTile;                // a cell's picture framed for upload, kept between uploads
    double lastArrange = 0;               // time of the last rearrangement while loading
    double lastMips = 0;                  // time of the last generateMips
    double now = 0;                       // the Scene clock: the last time handed in by the shell
    double loadStart = 0;                 // when the current load's generation was first seen
    std::vector<int32_t> sortedItems;     // cached item list of the last sorted order
    std::string sortedKey;                // what sortedItems was built for
    TagTable tags;                        // the open collection's index
    MusicPlayer musicPlayer;              // album playback
    std::vector<std::string> recent;      // recent collections, at most 8 once one was remembered
    std::string pcBaseUrl;                // a sharing PC's base address; nothing in this system fills it
    std::vector<std::string> pcShared;    // that PC's collection names; nothing in this system fills it
    KeepStore keep;                       // collections and music kept on the device
    int32_t keepChangeSeen = 0;           // the keep store's change counter last acted on
    double nextKeepCheck = 0;             // earliest time of the next reaction to a keep change
    std::string albumsKey;                // collection and filter albumsShowing was counted for
    int32_t albumsShowing = 0;            // albums among the filtered items for that key
    std::string removeArmedName;          // kept collection whose removal waits for a second press
    double removeArmedUntil = 0;          // that confirmation's deadline
    std::unordered_map<std::string, SavedView> savedViews; // camera remembered per collection
    int32_t albumPhoto = -1;                               // photo index of the open album, -1 none
    Float3 albumReturnPosition;                     // camera position to return to when the album closes
    Float3 albumViewPoint;                          // camera position chosen for viewing the open album
    std::string albumFolder;                        // the open album's folder
    std::set<std::string> indexedFolders;           // folders handed to the when-taken thread since start
    std::string whenTakenPath;                      // index path of the last when-taken job
    std::atomic<bool> whenTakenBusy{false};         // a when-taken thread runs
    std::atomic<bool> whenTakenDone{false};         // the when-taken thread has finished
    std::atomic<int32_t> whenTakenCount{0};         // lines the last when-taken thread wrote
    AlbumInfoLookup albumInfo;                      // album information
    AlbumScanner albumScanner;                      // builds music collections
    FilmScanner filmScanner;                        // builds movie collections
    std::string musicFolder;                        // music source of the open collection
    std::string movieFolder;                        // movie source of the open collection
    int32_t filmIndexVersionSeen = 0;               // the film scanner's index version last acted on
    bool filmScanWasRunning = false;                // the film scanner ran at the last update or since
    int32_t albumIndexVersionSeen = 0;              // the album scanner's index version last acted on
    bool albumScanWasRunning = false;               // the album scanner ran at the last update or since
    double albumScanEndedAt = -1e9;                 // when the album scanner was last seen to stop
    std::unordered_set<std::string> scannedSources; // sources given a first-time scan since start
    bool canListen = false;                         // listening is offered for the open collection
    std::string listenNotice;                       // why listening is not offered
    std::unordered_map<std::string, int32_t> groupCounts; // items per value of the group column
    std::unordered_map<std::string, std::vector<std::string>> tagFilter; // chosen filter values per column
    std::vector<int32_t> filtered;       // photos that pass the filter; empty means all
    std::vector<FacetColumn> facetCache; // the panel's filter facets
    std::string facetCacheKey;           // what facetCache was built for
    double facetCacheTime = -1;          // when facetCache was built; negative lifts the once-a-second wait
    NearestSearch panelNearest;          // the panel's last "Around you" search
    uint32_t layoutsApplied = 0;         // applyLayout calls: the only writer of where instances are placed
    LayoutResult layoutResult;           // the current layout
    bool hasEnclosure = false;           // the current layout has an enclosing surface
    Float3 wrap{100, 100, 100};          // wrap extents (Frame.Wrap)
    double mixStart = -1e9;              // when the current layout blend started
    float mix = 1.0f;                    // layout blend 0 to 1 (Frame.Mix)
    float time = 0;                      // drift time (Frame.Time)
    float clock = 0;                     // running clock (Frame.Clock)
    Float3 cameraPos;                    // camera (rig) position
    Float3 velocity;                     // camera velocity, m/s
    Float3 eyePos;                       // the viewer's eye position of the frame
    Float3 forward{0, 0, -1};            // the frame's view direction, unit length
    Float3 right{1, 0, 0};               // the view's horizontal right direction, unit length
    float rigYaw = 0;                    // headset tracking space yaw, radians
    float yaw = 0;                       // window camera yaw, degrees
    float pitch = 0;                     // window camera pitch, degrees
    bool focusing = false;               // a focus flight is under way
    int32_t focusIndex = -1;             // the focused item, -1 none
    Float3 focusTarget;                  // where the focus flight ends
    Float3 lookTarget;                   // point the camera turns toward during the flight
    bool turnToTarget = true;            // the flight also turns the view
    double odometer = 0;                 // metres swum
    int32_t hoverIndex = -1;             // the item under the pointer, -1 none
    float cruiseSpeed = 1.2f;            // remembered cruise speed, m/s
    int32_t proximityFrame = 0;          // frame counter of the proximity check
    int32_t proximityPartsDone = 0;      // thirds of the next nearness search already walked
    int32_t proximityPartsCount = 0;     // instCount those thirds were walked for
    int32_t proximityNearest = -1;       // nearest instance in those thirds, -1 none
    float proximityBest = 0;             // its squared distance from the eye when walked
    float nearestDistance = 1e9f;        // distance to the nearest item's surface
    float bumpCooldown = 0;              // seconds before the next bump may start
    float popT = -99;                    // clock at the last bump (Frame.PopT)
    float popAmp = 0;                    // bump amplitude (Frame.PopAmp)
    bool bumpActive = false;             // the eye was within 0.15 m of the nearest item at the last check
    Float3 popPos;                       // where the bump happened (Frame.PopPos)
    std::array<int32_t, detailSlotCount> detailPhoto{}; // photo in each detail slot, -1 free
    std::array<double, detailSlotCount> detailTime{};   // when each slot's photo was last wanted
    std::array<float, detailSlotCount> detailClock{};   // clock at each slot's arrival
    bool detailPending = false;                         // a detail request is outstanding
    double lastDetailPick = 0;                          // time of the last choice of detail photos
    double detailRequestTime = 0;                       // when the outstanding request was made
    std::array<HandState, 2> hands;                     // left, right
    int32_t handTurn = 0;                               // counts pointing tests; even: left hand, odd: right
    PanelState headsetPanel;                            // the headset's panel
    bool headsetPanelShown = false;                     // the headset panel is shown
    bool panelShowPending = false;      // the next controller update shows and places the panel
    bool menuWasDown = false;           // the menu button's previous state
    Float3 panelCentre;                 // headset panel centre, tracking space
    Float3 panelRight{1, 0, 0};         // the panel's right axis
    Float3 panelUp{0, 1, 0};            // the panel's up axis
    Float3 panelNormal{0, 0, 1};        // the panel's facing direction
    std::array<bool, 2> handOnPanel{};  // each hand's ray is on the panel
    std::array<bool, 2> handPressing{}; // each hand presses on the panel
    std::string statusText;             // the status line's text
    double statusUntil = 0;             // Scene-clock time until which it shows
    double scanTroubleUntil = -1;       // a scan's "Couldn't ..." shows until then, not covered by a load's report
    std::mt19937 rng;                   // new layout seeds; seeded once from the platform's random source

    // Albums, music and movie collections, and the when-taken index.
    // An item's title from the index; where an album's tracks are read from; the albums of the items
    // that pass the filter; playing, opening and closing an item's album (item: an instance index).
    std::string itemTitle(int32_t photo) const;
    std::string albumTracksSource(const std::string& folder) const;
    std::vector<AlbumListEntry> albumList() const;
    void playAlbum(int32_t item);
    void openAlbum(int32_t item);
    void closeAlbum();
    // A collection for a folder of albums or films, reused when one has that source, else made under
    // the photo folder; opened and scanned. False when none was opened. The switches start, or stop,
    // the scan of the open collection.
    bool makeMusicCollection(const std::string& folder);
    bool makeMovieCollection(const std::string& folder);
    void startAlbumScan();
    void startFilmScan();
    // update calls startWhenTakenIndex once when a load completes, and takeWhenTakenIndex every frame
    // before it takes thumbnails; the result is loaded only into the collection it was made for.
    void startWhenTakenIndex();
    void takeWhenTakenIndex();
    std::string whenTakenSource;     // the source the last when-taken job indexes
    WhenTakenThread whenTakenThread; // after the when-taken atomics, so it is joined before they go
    // Removes what killed runs left half written in the folders this program writes through
    // temporary files, each folder once per run; start and openCollection hand the folders over.
    TemporarySweep temporarySweep;

    // Scratch of updateDetailSlots, kept so the choice every 0.25 s reuses their capacity.
    std::vector<float> detailScores;                     // per photo: how large it appears
    std::vector<std::pair<int32_t, float>> detailWanted; // photos wanted in detail, with their scores
};
