#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assettool {

// The files one tool run produces. Each is written next to its target under a temporary name and
// synced; commit() renames them all into place. A run that fails before commit() leaves no
// temporary and no half-written file behind (the destructor removes what was staged).
class OutputSet {
public:
    OutputSet() = default;
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;
    ~OutputSet();

    bool stage(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
    bool stage(const std::string& path, const std::string& text, std::string& error);
    bool commit(std::string& error);

private:
    struct Staged {
        std::string temp;
        std::string target;
    };
    std::vector<Staged> staged_;
};

// True when the relative path stays inside the folder it is joined to: not empty, not absolute, no
// "..", ".", backslash or empty component.
bool IsSafeRelativePath(const std::string& path);

}  // namespace assettool
