// Pickers through zenity: "--file-selection" with "--directory" for a folder, or "--multiple" with
// a line feed between the chosen files, so names holding "|" (zenity's usual separator) survive;
// each one "--modal" and attached to the owner's window.
#include "app/pickers.h"

#include <cctype>

#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/text_lines.h"
#include "platform/folder_links.h"
#include "platform/program_output.h"

std::string anyCasePattern(const std::string& extension)
{
    std::string pattern = "*.";
    for (char c : extension) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalpha(byte)) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(byte));
            pattern += static_cast<char>(std::toupper(byte));
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

std::string Pickers::run(std::vector<std::string> arguments)
{
    // Without a parent zenity makes itself the child of the terminal it was started from, if any,
    // and may open behind the window that is waiting for it.
    arguments.push_back("--modal");
    if (ownerWindow != 0) arguments.push_back("--attach=" + std::to_string(ownerWindow));
    std::string output;
    int exitCode = -1;
    if (runProgramForOutput(arguments, output, exitCode) == ProgramRun::notStarted) {
        if (!missingLogged) logLine("Pickers: couldn't start %s, so nothing can be chosen", pickerProgram);
        missingLogged = true;
        return {};
    }
    return exitCode == 0 ? output : std::string();
}

std::string Pickers::pickFolder(const std::string& title, const std::string& initialFolder)
{
    std::vector<std::string> arguments = {pickerProgram, "--file-selection", "--directory",
                                          "--title=" + title};
    // A trailing "/" makes zenity open inside the folder rather than at its parent.
    if (!initialFolder.empty() && isFolder(initialFolder))
        arguments.push_back("--filename=" + initialFolder + "/");
    std::string chosen = run(arguments);
    if (!chosen.empty() && chosen.back() == '\n') chosen.pop_back();
    if (chosen.empty() || !isFolder(chosen)) return {};
    return chosen;
}

std::vector<std::string> Pickers::pickImages(const std::string& title)
{
    std::string filter = "--file-filter=Images |";
    for (const char* extension : pickerImageExtensions) {
        filter += ' ';
        filter += anyCasePattern(extension);
    }
    const std::string output = run({pickerProgram, "--file-selection", "--multiple", "--separator=\n",
                                    "--title=" + title, filter, "--file-filter=All files | *"});
    std::vector<std::string> files;
    forEachLine(output, [&](std::string_view line) {
        const std::string path(line);
        if (!path.empty() && isImageFile(path) && isRegularFile(path)) files.push_back(path);
    });
    return files;
}

std::string Pickers::askLine(const std::string& title, const std::string& prompt, const std::string& initial)
{
    std::string line =
        run({pickerProgram, "--entry", "--title=" + title, "--text=" + prompt, "--entry-text=" + initial});
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

bool collectionFolderExists(const std::string& photoFolder, const std::string& name)
{
    return pathExists(photoFolder + "/" + name);
}
