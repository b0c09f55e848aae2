// The name prompt under SDL's offscreen driver answering keys, clipboard, clicks, drags and the owner's
// window events; and the editing of its line (caret, selection, whole characters within 255 bytes).
#include "app/name_prompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "app/prompt_editor.h"

namespace {

SDL_Event key(SDL_Keycode code, uint16_t modifiers = 0)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = code;
    event.key.keysym.mod = modifiers;
    return event;
}

SDL_Event text(const char* typed)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, typed, sizeof event.text.text - 1);
    return event;
}

SDL_Event control(SDL_Keycode code)
{
    return key(code, KMOD_LCTRL);
}

SDL_Event shifted(SDL_Keycode code)
{
    return key(code, KMOD_LSHIFT);
}

SDL_Event quit()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

class NamePrompt : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_F(NamePrompt, AnswersFromTheKeysTypedIntoIt)
{
    struct Case
    {
        const char* name;
        std::vector<SDL_Event> events;
        std::string answer;
        std::string clipboard = "keep";      // on the clipboard before
        std::string clipboardAfter = "keep"; // on the clipboard after
    };
    const Case cases[] = {
        {"typing replaces the selected suggestion", {text("Trip"), key(SDLK_RETURN)}, "Trip"},
        {"Enter alone keeps the suggestion", {key(SDLK_KP_ENTER)}, "Holiday pics"},
        {"Escape cancels", {text("Trip"), key(SDLK_ESCAPE)}, ""},
        {"blanks and trailing dots go", {text("  Holiday.. "), key(SDLK_RETURN)}, "Holiday"},
        {"only dots and blanks are nothing", {text(" .. "), key(SDLK_RETURN)}, ""},
        {"editing keys",
         {key(SDLK_END), key(SDLK_BACKSPACE), key(SDLK_HOME), key(SDLK_DELETE), key(SDLK_RIGHT),
          text("\xC3\xA9"), key(SDLK_RETURN)},
         "o\xC3\xA9liday pic"},
        {"select all again", {key(SDLK_LEFT), key(SDLK_a, KMOD_LCTRL), text("X"), key(SDLK_RETURN)}, "X"},
        {"Ctrl+V pastes in place of the selection",
         {control(SDLK_v), key(SDLK_RETURN)},
         "Holiday",
         "Holiday",
         "Holiday"},
        {"Shift+Insert pastes, line breaks as blanks",
         {key(SDLK_END), text(" "), shifted(SDLK_INSERT), key(SDLK_RETURN)},
         "Holiday pics Trip to Rome",
         "Trip\nto\r\nRome",
         "Trip\nto\r\nRome"},
        {"Ctrl+C copies the selection",
         {control(SDLK_c), key(SDLK_RETURN)},
         "Holiday pics",
         "keep",
         "Holiday pics"},
        {"Ctrl+Insert copies too", {control(SDLK_INSERT), key(SDLK_ESCAPE)}, "", "keep", "Holiday pics"},
        {"copying nothing keeps the clipboard",
         {key(SDLK_END), control(SDLK_c), key(SDLK_RETURN)},
         "Holiday pics"},
        {"cutting nothing keeps the clipboard",
         {key(SDLK_END), control(SDLK_x), key(SDLK_RETURN)},
         "Holiday pics"},
        {"Ctrl+X cuts what Shift+Left selected",
         {key(SDLK_END), shifted(SDLK_LEFT), shifted(SDLK_LEFT), shifted(SDLK_LEFT), shifted(SDLK_LEFT),
          control(SDLK_x), key(SDLK_RETURN)},
         "Holiday",
         "keep",
         "pics"},
        {"Shift+Delete cuts what Shift+Right selected",
         {key(SDLK_HOME), shifted(SDLK_RIGHT), shifted(SDLK_RIGHT), shifted(SDLK_RIGHT), shifted(SDLK_DELETE),
          key(SDLK_RETURN)},
         "iday pics",
         "keep",
         "Hol"},
        {"Shift+Home selects back to the start and typing replaces it",
         {key(SDLK_END), key(SDLK_LEFT), shifted(SDLK_HOME), text("Big"), key(SDLK_RETURN)},
         "Bigs"},
        {"Shift+End selects on to the end",
         {key(SDLK_HOME), shifted(SDLK_END), key(SDLK_DELETE), key(SDLK_RETURN)},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (SDL_Event event : c.events)
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        ASSERT_EQ(SDL_SetClipboardText(c.clipboard.c_str()), 0) << SDL_GetError();
        EXPECT_EQ(askText(nullptr, "New nuvra", "Name the new nuvra:", "Holiday pics", 1.0f, nullptr),
                  c.answer);
        char* clipboard = SDL_GetClipboardText();
        EXPECT_STREQ(clipboard, c.clipboardAfter.c_str());
        SDL_free(clipboard);
        SDL_PumpEvents();
        EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_TEXTINPUT), 0)
            << "events left over";
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

TEST_F(NamePrompt, AQuitRequestCancelsAndStaysQueued)
{
    SDL_Event events[] = {text("Trip"), quit(), key(SDLK_RETURN)};
    for (SDL_Event& event : events)
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_EQ(askText(nullptr, "New nuvra", "Name the new nuvra:", "", 1.5f, nullptr), "");
    SDL_Event left[4];
    SDL_PumpEvents();
    EXPECT_EQ(SDL_PeepEvents(left, 4, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

SDL_Event mouse(uint32_t type, int32_t x, uint32_t buttons = 0)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = 58; // the middle of the text field
        event.motion.state = buttons;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = 58;
    }
    return event;
}

// Pushed, for the prompt's window, as soon as it is shown.
std::vector<SDL_Event> pushedWhenShown;

int pushWhenShown(void*, SDL_Event* event)
{
    if (event->type != SDL_WINDOWEVENT || event->window.event != SDL_WINDOWEVENT_SHOWN) return 1;
    std::vector<SDL_Event> events;
    events.swap(pushedWhenShown);
    for (SDL_Event& pushed : events) {
        if (pushed.type == SDL_MOUSEMOTION) pushed.motion.windowID = event->window.windowID;
        if (pushed.type == SDL_MOUSEBUTTONDOWN || pushed.type == SDL_MOUSEBUTTONUP)
            pushed.button.windowID = event->window.windowID;
        SDL_PushEvent(&pushed);
    }
    return 1;
}

TEST_F(NamePrompt, AClickPlacesTheCaretAndADragSelects)
{
    // At scale 1 the field's text starts 28 pixels in; "Holiday pics" ends well before 410.
    const struct
    {
        const char* name;
        std::vector<SDL_Event> events;
        std::string answer;
    } cases[] = {
        {"a click at the text's start puts the caret there",
         {mouse(SDL_MOUSEBUTTONDOWN, 29), mouse(SDL_MOUSEBUTTONUP, 29), text("X"), key(SDLK_RETURN)},
         "XHoliday pics"},
        {"a drag from the end to the start selects it all",
         {mouse(SDL_MOUSEBUTTONDOWN, 410), mouse(SDL_MOUSEMOTION, 100, SDL_BUTTON_LMASK),
          mouse(SDL_MOUSEMOTION, 21, SDL_BUTTON_LMASK), mouse(SDL_MOUSEBUTTONUP, 21), text("Trip"),
          key(SDLK_RETURN)},
         "Trip"},
        {"moving after the release selects nothing",
         {mouse(SDL_MOUSEBUTTONDOWN, 410), mouse(SDL_MOUSEBUTTONUP, 410), mouse(SDL_MOUSEMOTION, 21),
          text("X"), key(SDLK_RETURN)},
         "Holiday picsX"},
    };
    SDL_AddEventWatch(pushWhenShown, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pushedWhenShown = c.events;
        EXPECT_EQ(askText(nullptr, "New nuvra", "Name the new nuvra:", "Holiday pics", 1.0f, nullptr),
                  c.answer);
        EXPECT_TRUE(pushedWhenShown.empty()) << "the prompt was never shown";
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    SDL_DelEventWatch(pushWhenShown, nullptr);
}

SDL_Event windowEvent(uint32_t windowId, uint8_t change, int32_t width = 0, int32_t height = 0)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = change;
    event.window.data1 = width;
    event.window.data2 = height;
    return event;
}

TEST_F(NamePrompt, TheOwnersWindowEventsGoOnWhileItsInputStaysBlocked)
{
    SDL_Window* owner = SDL_CreateWindow("Nuvra", 0, 0, 640, 400, SDL_WINDOW_HIDDEN);
    ASSERT_NE(owner, nullptr) << SDL_GetError();
    const uint32_t ownerId = SDL_GetWindowID(owner);
    SDL_Event click = mouse(SDL_MOUSEBUTTONDOWN, 10);
    click.button.windowID = ownerId;
    SDL_Event typed = key(SDLK_w);
    typed.key.windowID = ownerId;
    const SDL_Event events[] = {windowEvent(ownerId, SDL_WINDOWEVENT_SIZE_CHANGED, 800, 500),
                                click,
                                typed,
                                windowEvent(ownerId, SDL_WINDOWEVENT_EXPOSED),
                                text("Trip"),
                                key(SDLK_RETURN)};
    const auto ownersEvents = [ownerId](const std::vector<SDL_Event>& seen) {
        std::vector<std::string> found;
        for (const SDL_Event& event : seen) {
            if (event.type == SDL_WINDOWEVENT && event.window.windowID == ownerId)
                found.push_back(std::to_string(event.window.event) + " " +
                                std::to_string(event.window.data1));
            if (event.type != SDL_WINDOWEVENT && event.type != SDL_TEXTINPUT) found.push_back("input");
        }
        return found;
    };
    const std::vector<std::string> expected = {std::to_string(SDL_WINDOWEVENT_SIZE_CHANGED) + " 800",
                                               std::to_string(SDL_WINDOWEVENT_EXPOSED) + " 0"};

    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (SDL_Event event : events)
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    std::vector<SDL_Event> handed;
    PromptTies ties;
    ties.ownerEvents = [&handed](const SDL_Event& event) { handed.push_back(event); };
    EXPECT_EQ(askText(owner, "New nuvra", "Name the new nuvra:", "", 1.0f, nullptr, nullptr, ties), "Trip");
    EXPECT_EQ(ownersEvents(handed), expected);

    // Without a taker they wait in the queue for the main loop; the owner's input never does.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (SDL_Event event : events)
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_EQ(askText(owner, "New nuvra", "Name the new nuvra:", "", 1.0f, nullptr), "Trip");
    SDL_PumpEvents();
    std::vector<SDL_Event> left(64);
    const int count = SDL_PeepEvents(left.data(), 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_GE(count, 0);
    left.resize(static_cast<std::size_t>(count));
    EXPECT_EQ(ownersEvents(left), expected);
    SDL_DestroyWindow(owner);
}

// Clicks the close box of every window as soon as it is shown.
int closeWhenShown(void*, SDL_Event* event)
{
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SHOWN) {
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        close.window.windowID = event->window.windowID;
        SDL_PushEvent(&close);
    }
    return 1;
}

TEST_F(NamePrompt, TheCloseBoxCancels)
{
    SDL_AddEventWatch(closeWhenShown, nullptr);
    const std::string answer =
        askText(nullptr, "New nuvra", "Name the new nuvra:", "Holiday pics", 1.0f, nullptr);
    SDL_DelEventWatch(closeWhenShown, nullptr);
    EXPECT_EQ(answer, "");
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST(PromptEditor, EditsWholeCharactersWithinTheCap)
{
    PromptEditor editor;
    editor.reset("ab\xE2\x82\xAC"); // "ab€"
    EXPECT_EQ(editor.selectedText(), "ab\xE2\x82\xAC");
    editor.right();
    EXPECT_EQ(editor.cursor, 5u);
    editor.backspace(); // the whole three-byte euro sign
    EXPECT_EQ(editor.text, "ab");
    editor.left();
    editor.insert("\xF0\x9F\x99\x82"); // a four-byte character goes in whole
    EXPECT_EQ(editor.text, "a\xF0\x9F\x99\x82"
                           "b");
    editor.deleteForward();
    EXPECT_EQ(editor.text, "a\xF0\x9F\x99\x82");

    editor.reset(std::string(253, 'x'));
    editor.end();
    editor.insert("\xE2\x82\xAC"); // 256 bytes: refused whole, never cut in half
    EXPECT_EQ(editor.text.size(), 253u);
    editor.insert("yz!");
    EXPECT_EQ(editor.text, std::string(253, 'x') + "yz");
    editor.reset(std::string(300, 'q'));
    EXPECT_EQ(editor.text.size(), maxPromptTextBytes);
}

TEST(PromptEditor, SelectsLikeAnEditBox)
{
    const std::string full = "Holiday pics";
    const struct
    {
        const char* name;
        std::string initial;
        std::function<void(PromptEditor&)> steps;
        std::string text;
        std::size_t anchor;
        std::size_t cursor;
    } cases[] = {
        {"the initial text is selected", full, [](PromptEditor&) {}, full, 0, 12},
        {"left collapses a selection to its start", full, [](PromptEditor& e) { e.left(); }, full, 0, 0},
        {"right collapses it to its end", full, [](PromptEditor& e) { e.right(); }, full, 12, 12},
        {"shift-left shrinks the selection from the caret", full,
         [](PromptEditor& e) {
             e.left(true);
             e.left(true);
         },
         full, 0, 10},
        {"shift-home from the middle, then shift-end, turn about the anchor", "abcd",
         [](PromptEditor& e) {
             e.placeCaret(2, false);
             e.home(true);
             e.end(true);
         },
         "abcd", 2, 4},
        {"typing replaces the selection", full,
         [](PromptEditor& e) {
             e.end();
             e.left(true);
             e.left(true);
             e.left(true);
             e.left(true);
             e.insert("fun");
         },
         "Holiday fun", 11, 11},
        {"a click inside a character lands before it",
         "a\xE2\x82\xAC"
         "b",
         [](PromptEditor& e) { e.placeCaret(3, false); },
         "a\xE2\x82\xAC"
         "b",
         1, 1},
        {"a drag selects between press and caret", "abcd",
         [](PromptEditor& e) {
             e.placeCaret(3, false);
             e.placeCaret(1, true);
             e.backspace();
         },
         "ad", 1, 1},
        {"a click past the end lands at the end", "abcd", [](PromptEditor& e) { e.placeCaret(99, false); },
         "abcd", 4, 4},
        {"delete removes the selection only", "abcd",
         [](PromptEditor& e) {
             e.placeCaret(1, false);
             e.right(true);
             e.deleteForward();
         },
         "acd", 1, 1},
        {"pasting replaces the selection, each line break a blank", full,
         [](PromptEditor& e) { e.paste("Trip\r\nto\rRome\n"); }, "Trip to Rome ", 13, 13},
        {"bytes that are no UTF-8 are pasted as U+FFFD", "",
         [](PromptEditor& e) {
             e.paste("a\xFF"
                     "b");
         },
         "a\xEF\xBF\xBD"
         "b",
         5, 5},
        {"a paste stops at the cap on a whole character", std::string(252, 'x'),
         [](PromptEditor& e) {
             e.end();
             e.paste("y\n\xE2\x82\xAC");
         },
         std::string(252, 'x') + "y ", 254, 254},
        {"a huge paste fills the line", "", [](PromptEditor& e) { e.paste(std::string(1 << 20, 'q')); },
         std::string(255, 'q'), 255, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PromptEditor editor;
        editor.reset(c.initial);
        c.steps(editor);
        EXPECT_EQ(editor.text, c.text);
        EXPECT_EQ(editor.anchor, c.anchor);
        EXPECT_EQ(editor.cursor, c.cursor);
    }
}

TEST(PromptEditor, CutTakesTheSelectionOutAndNothingWithoutOne)
{
    PromptEditor editor;
    editor.reset("Holiday pics");
    editor.home();
    editor.right(true);
    editor.right(true);
    EXPECT_EQ(editor.cut(), "Ho");
    EXPECT_EQ(editor.text, "liday pics");
    EXPECT_EQ(editor.cut(), "");
    EXPECT_EQ(editor.text, "liday pics");
    EXPECT_EQ(editor.cursor, 0u);
}

TEST(PromptEditor, TheBoundaryNearestAClickAsksForFewWidths)
{
    int asked = 0;
    // Each byte is drawn 10 units wide, so the euro sign is 30.
    const auto width = [&asked](const std::string& start) {
        ++asked;
        return 10.0f * static_cast<float>(start.size());
    };
    const std::string euro = "a\xE2\x82\xAC"
                             "b"; // boundaries 0, 1, 4, 5 at 0, 10, 40, 50
    const struct
    {
        float x;
        std::size_t boundary;
    } cases[] = {{-5, 0}, {4, 0}, {6, 1}, {24, 1}, {26, 4}, {25, 4}, {46, 5}, {900, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(boundaryNearest(euro, c.x, width), c.boundary) << c.x;
    EXPECT_EQ(boundaryNearest("", 7, width), 0u);

    asked = 0;
    EXPECT_EQ(boundaryNearest(std::string(255, 'x'), 1234, width), 123u);
    EXPECT_LE(asked, 12);
}

TEST(PromptEditor, TheAnswerLosesLeadingBlanksAndTrailingBlanksAndDots)
{
    EXPECT_EQ(promptAnswer("  Holiday.. "), "Holiday");
    EXPECT_EQ(promptAnswer("\tSt. Ives"), "St. Ives");
    EXPECT_EQ(promptAnswer(".hidden"), ".hidden");
    EXPECT_EQ(promptAnswer(" . . "), "");
}

} // namespace
