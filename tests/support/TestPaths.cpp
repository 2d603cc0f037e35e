#include "support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace test {

std::string AssetDir() { return HT_TEST_ASSET_DIR "/"; }

std::string TestSourceDir() { return HT_TEST_SOURCE_DIR "/"; }

TempDir::TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "hearthtower-test-XXXXXX").string();
    char* made = mkdtemp(templ.data());
    path_ = made ? std::string(made) + "/" : std::string();
}

TempDir::~TempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace test
