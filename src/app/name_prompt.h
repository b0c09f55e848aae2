// The name prompt: a small modal window of our own asking for one line of text, drawn through a
// canvas of its own and typed into with SDL text input.
#pragma once

#include <SDL2/SDL.h>
#include <pango/pango.h>

#include <functional>
#include <string>

struct Pickers;

// What the prompt reaches beyond its own window (the clipboard is SDL's), as plain parameters so
// tests can stand in.
struct PromptTies
{
    // The owner window's own events while the prompt is open (size, exposure, focus, moves: all
    // but its close box), handed over as they come, as the main loop would handle them. Left
    // empty, they wait in the queue for the main loop.
    std::function<void(const SDL_Event&)> ownerEvents;
};

// The prompt's client area and controls in 96-dpi units; every one is scaled by the display scale.
inline constexpr float promptWidth = 440;
inline constexpr float promptHeight = 156;

// Main thread only; blocks until the prompt is answered. The prompt is centred on owner (which may
// be null) and, like a modal dialog, takes all keyboard and mouse input while it is open: typing,
// the editing keys with Shift to select, Ctrl+C, Ctrl+X and Ctrl+V (and Ctrl+Insert, Shift+Delete,
// Shift+Insert) through the clipboard, a click placing the caret and a drag selecting, Enter (OK),
// Escape (Cancel), its close box (Cancel), clicks on OK and Cancel. The owner's window events go to
// ties.ownerEvents. A quit request, or the owner's close box, cancels the prompt and is put back in
// the queue for the main loop. The text starts as initial, wholly selected.
// fontMap may be null (the thread's default font map is used then). Answers promptAnswer of the text on OK,
// and an empty text on Cancel or when the window cannot be made. Where the window system gives the
// prompt's window no surface to draw into (SDL on Wayland), the question goes to the pickers' text
// entry instead (a Pickers of its own when pickers is null), so the user still sees and answers it.
std::string askText(SDL_Window* owner, const std::string& title, const std::string& prompt,
                    const std::string& initial, float scale, PangoFontMap* fontMap,
                    Pickers* pickers = nullptr, const PromptTies& ties = {});

// Main thread only; blocks. askText's question through the pickers' text entry (a Pickers of its own
// when pickers is null): the typed line held to the prompt's 255 bytes and trimmed as its answer is.
std::string askTextThroughPickers(Pickers* pickers, const std::string& title, const std::string& prompt,
                                  const std::string& initial);
