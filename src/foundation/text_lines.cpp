// Cutting a text into its lines at LF without copying them, and the CR that a CR LF file leaves
// at the end of each line.
#include "foundation/text_lines.h"

std::string_view nextLine(std::string_view text, std::size_t& position)
{
    std::size_t end = text.find('\n', position);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(position, end - position);
    position = end + 1;
    return line;
}

std::string_view withoutFinalCr(std::string_view line)
{
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool isBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}
