// The name prompt's window, drawing and event loop. The window is drawn in software into a Cairo
// image that is copied onto the window's own surface, so it needs no GL context of its own.
#include "app/name_prompt.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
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
    // The text scrolls left so the caret stays inside the field.
    const float room = editBox.x1 - editBox.x0 - 2 * editInset;
    const float caretX = canvas.measureText(editor.text.substr(0, editor.cursor), promptFont);
    const float shift = std::max(0.0f, caretX - room);
    const float textX = editBox.x0 + editInset - shift;
    canvas.pushClip(editBox.x0 + 2, editBox.y0 + 2, editBox.x1 - 2, editBox.y1 - 2);
    if (editor.allSelected)
        canvas.fillRect(textX, editBox.y0 + 5, textX + canvas.measureText(editor.text, promptFont),
                        editBox.y1 - 5, selectionFill);
    canvas.drawText(editor.text, promptFont, textX, editBox.y0 + 6, editBox.x1 + 4096, editBox.y1, panelText,
                    alignLeading);
    if (caretOn && !editor.allSelected)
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

Answer keyPressed(const SDL_Keysym& key, PromptEditor& editor)
{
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
        editor.deleteForward();
        break;
    case SDLK_LEFT:
        editor.left();
        break;
    case SDLK_RIGHT:
        editor.right();
        break;
    case SDLK_HOME:
        editor.home();
        break;
    case SDLK_END:
        editor.end();
        break;
    case SDLK_a:
        if (key.mod & KMOD_CTRL) editor.selectAll();
        break;
    default:
        break;
    }
    return Answer::open;
}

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
                    const std::string& initial, float scale, PangoFontMap* fontMap, Pickers* pickers)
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
        const uint32_t promptId = SDL_GetWindowID(window.window);
        const uint32_t ownerId = owner ? SDL_GetWindowID(owner) : 0;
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
            switch (event.type) {
            case SDL_QUIT:
                forMainLoop.push_back(event);
                answer = Answer::cancelled;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event != SDL_WINDOWEVENT_CLOSE) break;
                if (event.window.windowID == promptId) answer = Answer::cancelled;
                if (event.window.windowID == ownerId) {
                    forMainLoop.push_back(event);
                    answer = Answer::cancelled;
                }
                break;
            // The prompt is modal: whichever window the keyboard was on, typing goes to the prompt.
            case SDL_KEYDOWN:
                answer = keyPressed(event.key.keysym, editor);
                break;
            case SDL_TEXTINPUT:
                editor.insert(event.text.text);
                break;
            case SDL_MOUSEBUTTONDOWN: {
                if (event.button.windowID != promptId || event.button.button != SDL_BUTTON_LEFT) break;
                const float x = static_cast<float>(event.button.x) / window.scale;
                const float y = static_cast<float>(event.button.y) / window.scale;
                if (okBox.holds(x, y)) answer = Answer::accepted;
                if (cancelBox.holds(x, y)) answer = Answer::cancelled;
                if (editBox.holds(x, y)) editor.end();
                break;
            }
            case SDL_DROPFILE:
            case SDL_DROPTEXT:
                SDL_free(event.drop.file);
                break;
            default:
                break;
            }
        }
        if (!textInputWasOn) SDL_StopTextInput();
    }
    for (SDL_Event& event : forMainLoop)
        SDL_PushEvent(&event);
    if (owner) SDL_RaiseWindow(owner);
    return answer == Answer::accepted ? promptAnswer(editor.text) : std::string();
}
