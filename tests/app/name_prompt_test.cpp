// The name prompt under SDL's offscreen driver, answered by events queued before it opens, and the
// editing of its line on whole characters within 255 bytes.
#include "app/name_prompt.h"

#include <gtest/gtest.h>

#include <cstring>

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (SDL_Event event : c.events)
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        EXPECT_EQ(askText(nullptr, "New nuvra", "Name the new nuvra:", "Holiday pics", 1.0f, nullptr),
                  c.answer);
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
    EXPECT_TRUE(editor.allSelected);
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

TEST(PromptEditor, TheAnswerLosesLeadingBlanksAndTrailingBlanksAndDots)
{
    EXPECT_EQ(promptAnswer("  Holiday.. "), "Holiday");
    EXPECT_EQ(promptAnswer("\tSt. Ives"), "St. Ives");
    EXPECT_EQ(promptAnswer(".hidden"), ".hidden");
    EXPECT_EQ(promptAnswer(" . . "), "");
}

} // namespace
