/*
 * Writes a batch of outputs under temporary names beside their targets and then renames them
 * together. staged_ lists the temporaries still waiting: stage() adds to it, commit() takes
 * entries out, and the destructor deletes the files of those that remain.
 */
#include "tools/atlas/OutputSet.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "engine/core/FileUtils.h"

namespace assettool {

OutputSet::~OutputSet() {
    for (const Staged& s : staged_) eng::FileUtils::getInstance()->removeFile(s.temp);
}

bool OutputSet::stage(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    // The error code only keeps this call from throwing. A folder that could not be made shows up
    // as the failed write below.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The process id keeps two commands that write the same file at once from sharing a temporary.
    const std::string temp = path + "." + std::to_string(getpid()) + ".tmp";
    if (!eng::FileUtils::getInstance()->writeFileSynced(temp, bytes.data(), bytes.size())) {
        // The temporary is not in staged_ yet, so the destructor would miss a partly written one.
        eng::FileUtils::getInstance()->removeFile(temp);
        error = path + ": cannot write the file";
        return false;
    }
    staged_.push_back({temp, path});
    return true;
}

bool OutputSet::stage(const std::string& path, const std::string& text, std::string& error) {
    return stage(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

bool OutputSet::commit(std::string& error) {
    auto* files = eng::FileUtils::getInstance();
    // If the third of five moves fails, i is 2: two entries are erased and the destructor removes
    // the other three temporaries.
    for (size_t i = 0; i < staged_.size(); ++i) {
        if (!files->replaceFile(staged_[i].temp, staged_[i].target)) {
            error = staged_[i].target + ": cannot move the new file into place";
            // Targets already replaced are complete files; the rest are dropped.
            staged_.erase(staged_.begin(), staged_.begin() + static_cast<long>(i));
            return false;
        }
    }
    staged_.clear();
    return true;
}

bool IsSafeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == "." || part == "..") return false;
    }
    // getline gives no empty last part for "ui/", so a trailing slash needs its own test.
    return path.back() != '/';
}

}  // namespace assettool
