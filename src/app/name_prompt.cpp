// The name prompt's window, drawing and event loop (keys, clipboard and mouse made edits), drawn in
// software into a Cairo image copied onto the window's own surface: no GL context of its own.
#include "app/name_prompt.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/pickers.h"
#include "app/prompt_editor.h"
#include "graphics/d2d_canvas.h"
#include "graphics/draw_context.h"
#include "panel_records/panel_colours.h"

namespace {

struct Box
{
    float x0, y0, x1, y1;
    bool holds(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The controls, in 96-dpi units.
constexpr Box promptLabelBox{20, 16, 420, 38};
constexpr Box editBox{20, 44, 420, 72};
constexpr Box okBox{234, 104, 324, 136};
constexpr Box cancelBox{330, 104, 420, 136};
constexpr float editInset = 8;
constexpr int32_t promptFont = 15; // 13 px interface text
constexpr int32_t buttonFont = 10; // 12 px interface text, medium
// How long the loop waits for an event before drawing again (the caret blinks on this beat).
constexpr int waitMs = 250;

constexpr Colour fieldFill = colourFromBytes(22, 30, 38, 1.0f);
constexpr Colour selectionFill = colourFromBytes(201, 161, 91, 0.45f);

struct PromptWindow
{
    SDL_Window* window = nullptr;
    cairo_surface_t* surface = nullptr;
    DrawContext context;
    D2DCanvas canvas;
    float scale = 1;
    float scroll = 0; // how far the field's text is scrolled left, in 96-dpi units
    int width = 0;
    int height = 0;

    ~PromptWindow()
    {
        canvas.releaseAll();
        if (surface) cairo_surface_destroy(surface);
        if (window) SDL_DestroyWindow(window);
    }
};

void drawButton(Canvas2D& canvas, const Box& box, const char* label, bool primary)
{
    canvas.fillRoundRect(box.x0, box.y0, box.x1, box.y1, 6, primary ? panelGold : buttonPlainFill);
    if (!primary) canvas.strokeRect(box.x0, box.y0, box.x1, box.y1, panelLine, 1);
    canvas.drawText(label, buttonFont, box.x0, box.y0 + 8, box.x1, box.y1,
                    primary ? buttonPrimaryLabel : panelText, alignCentre);
}

// Where the field's text starts, in 96-dpi units, with the text scrolled by prompt.scroll.
float textLeft(const PromptWindow& prompt)
{
    return editBox.x0 + editInset - prompt.scroll;
}

// Scrolls the field's text only as far as needed to keep the caret in view, and never so far that
// room is left empty after the text's end.
void scrollToCaret(PromptWindow& prompt, float caretX, float textWidth)
{
    const float room = editBox.x1 - editBox.x0 - 2 * editInset;
    if (caretX - prompt.scroll > room) prompt.scroll = caretX - room;
    if (caretX < prompt.scroll) prompt.scroll = caretX;
    prompt.scroll = std::min(prompt.scroll, std::max(0.0f, textWidth - room));
}

void draw(PromptWindow& prompt, const std::string& label, const PromptEditor& editor, bool caretOn)
{
    if (!prompt.context.beginDraw(prompt.surface)) return;
    prompt.context.clear(panelInk);
    Canvas2D& canvas = prompt.canvas;
    canvas.setView(prompt.scale, 0, 0);
    canvas.drawText(label, promptFont, promptLabelBox.x0, promptLabelBox.y0, promptLabelBox.x1,
                    promptLabelBox.y1, panelText, alignLeading);

    canvas.fillRect(editBox.x0, editBox.y0, editBox.x1, editBox.y1, fieldFill);
    canvas.strokeRect(editBox.x0, editBox.y0, editBox.x1, editBox.y1, panelLine, 1);
    const float caretX = canvas.measureText(editor.text.substr(0, editor.cursor), promptFont);
    scrollToCaret(prompt, caretX, canvas.measureText(editor.text, promptFont));
    const float textX = textLeft(prompt);
    canvas.pushClip(editBox.x0 + 2, editBox.y0 + 2, editBox.x1 - 2, editBox.y1 - 2);
    if (editor.hasSelection()) {
        // The caret is one end of the selection and is measured already; only the anchor is left.
        const float anchorX = canvas.measureText(editor.text.substr(0, editor.anchor), promptFont);
        canvas.fillRect(textX + std::min(caretX, anchorX), editBox.y0 + 5, textX + std::max(caretX, anchorX),
                        editBox.y1 - 5, selectionFill);
    }
    canvas.drawText(editor.text, promptFont, textX, editBox.y0 + 6, editBox.x1 + 4096, editBox.y1, panelText,
                    alignLeading);
    if (caretOn)
        canvas.fillRect(textX + caretX, editBox.y0 + 6, textX + caretX + 1.5f, editBox.y1 - 6, panelText);
    canvas.popClip();

    drawButton(canvas, okBox, "OK", true);
    drawButton(canvas, cancelBox, "Cancel", false);
    prompt.context.endDraw();
    cairo_surface_flush(prompt.surface);

    SDL_Surface* target = SDL_GetWindowSurface(prompt.window);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(prompt.surface), prompt.width, prompt.height, 32,
        cairo_image_surface_get_stride(prompt.surface), SDL_PIXELFORMAT_ARGB8888);
    if (target && source) {
        SDL_BlitSurface(source, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(prompt.window);
    }
    if (source) SDL_FreeSurface(source);
}

bool openPrompt(PromptWindow& prompt, SDL_Window* owner, const std::string& title, float scale,
                PangoFontMap* fontMap)
{
    prompt.scale = scale > 0 ? scale : 1;
    prompt.width = static_cast<int>(std::lround(promptWidth * prompt.scale));
    prompt.height = static_cast<int>(std::lround(promptHeight * prompt.scale));
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    if (owner) {
        int ownerX = 0, ownerY = 0, ownerWidth = 0, ownerHeight = 0;
        SDL_GetWindowPosition(owner, &ownerX, &ownerY);
        SDL_GetWindowSize(owner, &ownerWidth, &ownerHeight);
        x = ownerX + (ownerWidth - prompt.width) / 2;
        y = ownerY + (ownerHeight - prompt.height) / 2;
    }
    prompt.window = SDL_CreateWindow(title.c_str(), x, y, prompt.width, prompt.height,
                                     SDL_WINDOW_SHOWN | SDL_WINDOW_SKIP_TASKBAR);
    if (!prompt.window) return false;
    // The window's own software surface, as the main window uses: no GL renderer behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (owner) SDL_SetWindowModalFor(prompt.window, owner); // where the window system knows of it
    prompt.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, prompt.width, prompt.height);
    if (cairo_surface_status(prompt.surface) != CAIRO_STATUS_SUCCESS) return false;
    // The thread's default map is made once and kept: fonts are set up only once per process.
    if (!fontMap) fontMap = pango_cairo_font_map_get_default();
    return prompt.canvas.init(&prompt.context, fontMap);
}

enum class Answer
{
    open,
    accepted,
    cancelled,
};

std::string desktopClipboardText()
{
    char* held = SDL_GetClipboardText(); // "" (never null) when there is none or it cannot be read
    if (!held) return {};
    std::string text(held, strnlen(held, maxPastedBytes));
    SDL_free(held);
    return text;
}

// Like an edit box, copying or cutting nothing leaves the clipboard as it was.
void copySelection(const PromptEditor& editor)
{
    if (editor.hasSelection()) SDL_SetClipboardText(editor.selectedText().c_str());
}

void cutSelection(PromptEditor& editor)
{
    if (editor.hasSelection()) SDL_SetClipboardText(editor.cut().c_str());
}

void paste(PromptEditor& editor)
{
    editor.paste(desktopClipboardText());
}

Answer keyPressed(const SDL_Keysym& key, PromptEditor& editor)
{
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    const bool control = (key.mod & KMOD_CTRL) != 0;
    switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Answer::accepted;
    case SDLK_ESCAPE:
        return Answer::cancelled;
    case SDLK_BACKSPACE:
        editor.backspace();
        break;
    case SDLK_DELETE:
        if (shift)
            cutSelection(editor);
        else
            editor.deleteForward();
        break;
    case SDLK_INSERT:
        if (control)
            copySelection(editor);
        else if (shift)
            paste(editor);
        break;
    case SDLK_LEFT:
        editor.left(shift);
        break;
    case SDLK_RIGHT:
        editor.right(shift);
        break;
    case SDLK_HOME:
        editor.home(shift);
        break;
    case SDLK_END:
        editor.end(shift);
        break;
    case SDLK_a:
        if (control) editor.selectAll();
        break;
    case SDLK_c:
        if (control) copySelection(editor);
        break;
    case SDLK_x:
        if (control) cutSelection(editor);
        break;
    case SDLK_v:
        if (control) paste(editor);
        break;
    default:
        break;
    }
    return Answer::open;
}

// One open prompt's event handling: its window, its line, and what goes back to the main loop.
struct PromptSession
{
    PromptWindow& window;
    PromptEditor& editor;
    const PromptTies& ties;
    std::vector<SDL_Event>& forMainLoop;
    uint32_t promptId = 0;
    uint32_t ownerId = 0;  // 0 without an owner
    bool dragging = false; // the left button went down in the field and still selects

    // The field's character boundary under the window position x (in window pixels).
    std::size_t boundaryAt(int32_t x)
    {
        const float inText = static_cast<float>(x) / window.scale - textLeft(window);
        return boundaryNearest(editor.text, inText, [this](const std::string& start) {
            return window.canvas.measureText(start, promptFont);
        });
    }

    Answer windowChanged(const SDL_Event& event)
    {
        const SDL_WindowEvent& change = event.window;
        if (change.windowID == promptId && change.event == SDL_WINDOWEVENT_CLOSE) return Answer::cancelled;
        if (ownerId == 0 || change.windowID != ownerId) return Answer::open;
        if (change.event == SDL_WINDOWEVENT_CLOSE) {
            forMainLoop.push_back(event);
            return Answer::cancelled;
        }
        // The owner still follows its window while the prompt is open: a resize or maximise
        // must reach the renderer, or the swarm stays drawn at the old size.
        if (ties.ownerEvents)
            ties.ownerEvents(event);
        else
            forMainLoop.push_back(event);
        return Answer::open;
    }

    Answer buttonPressed(const SDL_MouseButtonEvent& button)
    {
        if (button.windowID != promptId || button.button != SDL_BUTTON_LEFT) return Answer::open;
        const float x = static_cast<float>(button.x) / window.scale;
        const float y = static_cast<float>(button.y) / window.scale;
        if (okBox.holds(x, y)) return Answer::accepted;
        if (cancelBox.holds(x, y)) return Answer::cancelled;
        if (editBox.holds(x, y)) {
            editor.placeCaret(boundaryAt(button.x), (SDL_GetModState() & KMOD_SHIFT) != 0);
            dragging = true;
        }
        return Answer::open;
    }

    void mouseMoved(const SDL_MouseMotionEvent& motion)
    {
        // A release seen by no window of ours still ends the drag.
        if (dragging && !(motion.state & SDL_BUTTON_LMASK)) dragging = false;
        if (dragging && motion.windowID == promptId) editor.placeCaret(boundaryAt(motion.x), true);
    }

    Answer handle(SDL_Event& event)
    {
        switch (event.type) {
        case SDL_QUIT:
            forMainLoop.push_back(event);
            return Answer::cancelled;
        case SDL_WINDOWEVENT:
            return windowChanged(event);
        // The prompt is modal: whichever window the keyboard was on, typing goes to the prompt.
        case SDL_KEYDOWN:
            return keyPressed(event.key.keysym, editor);
        case SDL_TEXTINPUT:
            editor.insert(event.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            return buttonPressed(event.button);
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) dragging = false;
            break;
        case SDL_MOUSEMOTION:
            mouseMoved(event.motion);
            break;
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
            SDL_free(event.drop.file);
            break;
        default:
            break;
        }
        return Answer::open;
    }
};

} // namespace

std::string askTextThroughPickers(Pickers* pickers, const std::string& title, const std::string& prompt,
                                  const std::string& initial)
{
    Pickers own;
    const std::string line = (pickers ? *pickers : own).askLine(title, prompt, initial);
    if (line.empty()) return {};
    PromptEditor editor;
    editor.reset(line);
    return promptAnswer(editor.text);
}

std::string askText(SDL_Window* owner, const std::string& title, const std::string& prompt,
                    const std::string& initial, float scale, PangoFontMap* fontMap, Pickers* pickers,
                    const PromptTies& ties)
{
    PromptEditor editor;
    editor.reset(initial);
    // Events that belong to the main loop: taken out of the queue to end the prompt, put back after.
    std::vector<SDL_Event> forMainLoop;
    Answer answer = Answer::cancelled;
    {
        PromptWindow window;
        if (!openPrompt(window, owner, title, scale, fontMap)) return {};
        if (!SDL_GetWindowSurface(window.window)) {
            SDL_DestroyWindow(window.window);
            window.window = nullptr;
            return askTextThroughPickers(pickers, title, prompt, initial);
        }
        PromptSession session{window, editor, ties, forMainLoop};
        session.promptId = SDL_GetWindowID(window.window);
        session.ownerId = owner ? SDL_GetWindowID(owner) : 0;
        const bool textInputWasOn = SDL_IsTextInputActive();
        SDL_StartTextInput();
        answer = Answer::open;
        bool caretOn = true;
        while (answer == Answer::open) {
            draw(window, prompt, editor, caretOn);
            SDL_Event event;
            if (!SDL_WaitEventTimeout(&event, waitMs)) {
                caretOn = !caretOn;
                continue;
            }
            caretOn = true;
            answer = session.handle(event);
            // Whatever else is queued already is handled before the next drawing: a drag or a burst
            // of typing is laid out and drawn once, not once per event.
            while (answer == Answer::open && SDL_PollEvent(&event))
                answer = session.handle(event);
        }
        if (!textInputWasOn) SDL_StopTextInput();
    }
    for (SDL_Event& event : forMainLoop)
        SDL_PushEvent(&event);
    if (owner) SDL_RaiseWindow(owner);
    return answer == Answer::accepted ? promptAnswer(editor.text) : std::string();
}
