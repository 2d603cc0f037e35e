#pragma once

#include <string>

namespace test {

// The build tree's asset folder (assets/ plus everything generated).
std::string AssetDir();
// The source folder of the tests (fixtures live under it).
std::string TestSourceDir();
// The text of a fixture file under the tests' source folder (empty when it is missing).
std::string ReadFixture(const std::string& relativePath);
// The text with the first `from` replaced by `to`; a test failure when `from` is not there.
std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to);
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
