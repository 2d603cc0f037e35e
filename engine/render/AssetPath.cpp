/*
 * Turns a file name found inside an asset into a path under that asset's folder, by resolving the
 * name's parts on a stack and joining what is left. The folder is used as given and never goes on
 * the stack, so ".." can cancel only parts of the name itself.
 */
#include "engine/render/AssetPath.h"

#include <vector>

namespace eng {

namespace {

bool HasForbiddenCharacter(const std::string& name) {
    for (char c : name) {
        if (c == '\\' || c == ':' || c == '\0') return true;
    }
    return false;
}

// Pushes the parts of a '/'-separated path onto the stack; false when ".." leaves the root.
bool PushParts(const std::string& path, std::vector<std::string>& parts) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        // For "a/../b.png" the stack goes [a], [], [b.png]; "a/../../b" finds it empty at the
        // second ".." and fails.
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

bool JoinAssetPath(const std::string& folder, const std::string& name, std::string& out) {
    if (name.empty() || name.front() == '/' || HasForbiddenCharacter(name)) return false;
    std::vector<std::string> parts;
    // A name such as "a/.." leaves no parts and would name the folder itself, so it is refused
    // too.
    if (!PushParts(name, parts) || parts.empty()) return false;
    std::string joined = folder;
    if (!joined.empty() && joined.back() != '/') joined += '/';
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) joined += '/';
        joined += parts[i];
    }
    out = std::move(joined);
    return true;
}

std::string AssetFolder(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace eng
