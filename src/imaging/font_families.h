// Which installed font family stands in for each family the drawing code names.
// fontconfig always answers a lookup with something, so every answer is checked for the exact family.
#pragma once

#include <string>

// Any thread. True when fontconfig's best match for the family is that family itself (ASCII case
// ignored), not a substitute.
bool familyInstalled(const std::string& family);

// Any thread. The installed family to draw a named family with: "Segoe UI" becomes "Open Sans",
// "Consolas" "Inconsolata", "Bodoni MT" itself when installed else what "Georgia" becomes, and
// "Georgia" itself when installed else "DejaVu Serif". Where even the stand-in is missing the
// DejaVu family of the same kind serves. Any other name is returned unchanged. Looked up once per
// name and kept for the rest of the run.
const std::string& installedFamily(const std::string& family);
