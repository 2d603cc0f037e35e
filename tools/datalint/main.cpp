// datalint: loads the catalog in both languages through the game's own code and fails, with a list,
// on dangling references, texts without both languages, keys the code looks up that the data lacks,
// and resources or sounds without their files.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Lint.h"

namespace {
// Self-test mode: the findings must be exactly the lines of the file (in any order).
int CompareWithExpected(std::vector<std::string> findings, const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) expected.push_back(line);
    std::sort(findings.begin(), findings.end());
    std::sort(expected.begin(), expected.end());
    int wrong = 0;
    for (const auto& line : expected)
        if (!std::binary_search(findings.begin(), findings.end(), line)) {
            std::printf("datalint: NOT FOUND: %s\n", line.c_str());
            ++wrong;
        }
    for (const auto& line : findings)
        if (!std::binary_search(expected.begin(), expected.end(), line)) {
            std::printf("datalint: UNEXPECTED: %s\n", line.c_str());
            ++wrong;
        }
    return expected.empty() || wrong ? 1 : 0;
}
}  // namespace

int main(int argc, char** argv) {
    LintOptions options;
    std::string expectFile;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--assets") {
            options.assetDir = argv[i + 1];
        } else if (flag == "--expect") {
            expectFile = argv[i + 1];
        } else if (flag == "--sources") {
            options.sourceDirs.emplace_back(argv[i + 1]);
        } else {
            std::fprintf(stderr, "unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    if (options.assetDir.empty()) {
        std::fprintf(stderr, "usage: datalint --assets DIR [--sources DIR]...\n");
        return 2;
    }
    auto findings = RunLint(options);
    for (const auto& line : findings) std::printf("datalint: %s\n", line.c_str());
    std::printf("datalint: %zu problem(s)\n", findings.size());
    if (expectFile.empty()) return findings.empty() ? 0 : 1;
    return CompareWithExpected(findings, expectFile);
}
