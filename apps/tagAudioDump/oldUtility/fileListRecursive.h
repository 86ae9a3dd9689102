#pragma once
#include <string>
#include <vector>

namespace oldUtility {

// Appends to paths, depth-first in the byte order of names, every entry below folder whose
// lower-cased name contains "." + ext (every entry when ext is empty or begins with '*').
// Folders whose names do not begin with '.' are searched instead of matched; symbolic links are
// never followed. Paths are the folder and the names joined with "/". A folder that cannot be
// listed gets "No *.<ext> files in current directory!" on standard output.
void fileListRecursive(std::vector<std::string>& paths, const std::string& folder, const std::string& ext);

}  // namespace oldUtility
