#pragma once

#include <string>
#include <vector>

// The data linter's checks. Each finding is one line naming where it was found and what is wrong.
struct LintOptions {
    std::string assetDir;                 // the asset folder (with data/, images/, sound/, map/)
    std::vector<std::string> sourceDirs;  // the game's sources scanned for literal look-ups
};

std::vector<std::string> RunLint(const LintOptions& options);
