#pragma once

#include <string>

namespace test {

// The build tree's asset folder (assets/ plus everything generated).
std::string AssetDir();
// The source folder of the tests (fixtures live under it).
std::string TestSourceDir();
// A new, empty folder under the system's temporary folder, removed when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The folder's path, ending with '/'.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace test
