// The folder and image pickers, run as the desktop's own file chooser program (zenity) with an
// argument vector, and the test whether a collection of a given name exists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The picker program, looked up on PATH.
inline constexpr const char* pickerProgram = "zenity";
// The extensions the image picker's "Images" filter shows, in this order.
inline constexpr const char* pickerImageExtensions[] = {"jpg",  "jpeg", "jpe",  "png",  "gif",  "bmp", "tif",
                                                        "tiff", "webp", "heic", "heif", "avif", "jxr"};

// Main thread only: each call blocks until the user has answered. A picker program that cannot be
// started counts as a cancelled dialog and is logged once per Pickers. Every dialog is modal and,
// where the window system lets it name its parent, belongs to ownerWindow, so it opens in front of
// the window that waits for it.
struct Pickers
{
    bool missingLogged = false; // the missing picker program was logged
    uint64_t ownerWindow = 0;   // the X11 id of the window the dialogs belong to; 0 for none

    // An existing folder the user chose, or empty. initialFolder (may be empty) is where it opens.
    std::string pickFolder(const std::string& title, const std::string& initialFolder);
    // The existing regular picture files the user chose, in the order given; empty when cancelled.
    std::vector<std::string> pickImages(const std::string& title);
    // The line the user typed into the program's text entry (initial shown first) and confirmed,
    // without its line feed; empty when cancelled. For windows that cannot show our own prompt.
    std::string askLine(const std::string& title, const std::string& prompt, const std::string& initial);

  private:
    // The program's output when it ran and the user confirmed; empty otherwise. The dialog's own
    // arguments are followed by those that make it modal and attach it to ownerWindow.
    std::string run(std::vector<std::string> arguments);
};

// Any thread. "*.[jJ][pP][gG]": a file pattern that matches the extension in any letter case.
std::string anyCasePattern(const std::string& extension);

// Any thread. Something (a file, a folder, a link) already has the name in the photo folder.
bool collectionFolderExists(const std::string& photoFolder, const std::string& name);
