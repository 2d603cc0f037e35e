/*
 * Gives tests their asset and source folders, fixed at build time by two macros, plus fixture
 * text, a checked text replacement and a temporary folder.
 */
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/FileUtils.h"

namespace test {

std::string AssetDir() {
    return HT_TEST_ASSET_DIR "/";
}

std::string TestSourceDir() {
    return HT_TEST_SOURCE_DIR "/";
}

std::string ReadFixture(const std::string& relativePath) {
    return eng::FileUtils::getInstance()->getStringFromFile(TestSourceDir() + relativePath);
}

std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TempDir::TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "hearthtower-test-XXXXXX").string();
    // mkdtemp fills in the X's inside templ itself. If it fails, path_ stays empty and the
    // destructor removes nothing.
    char* made = mkdtemp(templ.data());
    path_ = made ? std::string(made) + "/" : std::string();
}

TempDir::~TempDir() {
    if (path_.empty()) return;
    // With an error code, a failed removal does not throw from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace test
