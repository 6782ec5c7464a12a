#pragma once
// Where the content root (scenes, templates, materials, animators, input scripts) lies when no
// one says: beside the running executable, at the same relative place an install puts it
// (`bin/sawline` and `share/sawline/`). The build tree mirrors that layout with a link to the
// repository's `content/`, so a build-tree run and an installed one find content alike and no
// absolute path is compiled in.

#include <filesystem>
#include <string>

namespace sawline {

// The running executable's path: /proc/self/exe, else `argv0` made absolute.
std::filesystem::path executablePath(const char* argv0);

struct ContentSearch {
    std::filesystem::path root;  // empty when none was found
    std::string error;           // then: where it looked and how to say where it is
};

// The content root: $SAWLINE_CONTENT when set (a folder), else `relative` (such as
// "../share/sawline") from the executable's folder when a `scenes` folder lies there.
ContentSearch findContentRoot(const std::filesystem::path& executable,
                              const std::filesystem::path& relative);

}  // namespace sawline
