#pragma once
// Temporary files that their writer holds. One is made from a pattern whose last six characters
// are "XXXXXX" (as mkostemp takes it), opened close-on-exec, so that no child that another thread
// starts keeps it open, and locked (an exclusive flock) from the moment it is made until its
// descriptor is closed. A temporary file that no process holds was left by a writer that ended
// before it could remove it (killed): removeUnheldTemporaries removes those, and only those.
//
// Names: "." + the name of the file it stands for + a mark (such as ".download-") + six letters or
// digits. Paths are host paths.

#include <string>
#include <string_view>

namespace platform::fs {

// The pattern of a temporary file for `target` with the mark: in the target's folder.
std::string temporaryPattern(const std::string& target, std::string_view mark);

// Whether a file name is that of a temporary file with the mark.
bool isTemporaryName(std::string_view name, std::string_view mark);

// Makes and holds a temporary file from `pattern`, which becomes its path; its descriptor (closing
// it lets the file go), or -1 with errno set when none can be made or held.
int makeHeldTemporary(std::string& pattern);

// Removes the plain files of the folder with a temporary name of the mark that no process holds;
// the number removed.
int removeUnheldTemporaries(const std::string& folder, std::string_view mark);

}  // namespace platform::fs
