/*
 * Gives a test its own scratch directory, created by the constructor and deleted by the
 * destructor, with paths inside it built through the / operator.
 */
#pragma once
// A fresh directory under the system temp directory, removed with everything in it.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace sawline::testing {

class TempDir {
  public:
    TempDir() {
        // mkdtemp replaces the XXXXXX in place, so the pattern needs a writable buffer and holds
        // the real name afterwards.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sawline-store-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace sawline::testing
