/*
 * Turns the executable's path into a content folder, returning an error text instead of throwing
 * when the folder checks fail.
 */
#include "platform/assets_location.h"

#include <cstdlib>
#include <system_error>

namespace sawline {

namespace fs = std::filesystem;

fs::path executablePath(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self;
    if (!argv0 || !*argv0) return {};
    fs::path given(argv0);
    return fs::absolute(given, ec);
}

ContentSearch findContentRoot(const fs::path& executable, const fs::path& relative) {
    std::error_code ec;
    if (const char* env = std::getenv("SAWLINE_CONTENT"); env && *env) {
        if (fs::is_directory(env, ec)) return {fs::path(env), {}};
        // A set but wrong variable ends the search here rather than falling back to the folder
        // beside the executable.
        return {{}, "SAWLINE_CONTENT=" + std::string(env) + " is not a folder"};
    }
    if (!executable.empty()) {
        // For example /opt/bin/sawline with "../share/sawline" gives /opt/share/sawline, the
        // "bin/.." pair being folded away.
        fs::path beside = (executable.parent_path() / relative).lexically_normal();
        if (fs::is_directory(beside / "scenes", ec)) return {beside, {}};
        return {{},
                "no content found in " + beside.string() +
                    " (beside the executable); give --content DIR or set SAWLINE_CONTENT"};
    }
    return {{}, "cannot tell where the executable is; give --content DIR or set SAWLINE_CONTENT"};
}

}  // namespace sawline
