/*
 * Checks file access against a temporary folder and log output through a capture object, with no
 * engine booted.
 */
#include <gtest/gtest.h>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "support/TestPaths.h"

TEST(FileUtils, ReadsWritesAndReplacesFiles) {
    test::TempDir dir;
    auto* fu = eng::FileUtils::getInstance();
    // Reads below use bare names resolved through this path, while writes, replacement and removal
    // take full paths.
    fu->setSearchPaths({dir.path()});
    EXPECT_TRUE(fu->getDataFromFile("absent.bin").empty());
    ASSERT_TRUE(fu->writeFileSynced(dir.path() + "tmp.bin", std::string("new")));
    ASSERT_TRUE(fu->writeFileSynced(dir.path() + "a.bin", std::string("old")));
    // The source takes over the target's name: a.bin then reads "new" and tmp.bin is gone.
    ASSERT_TRUE(fu->replaceFile(dir.path() + "tmp.bin", dir.path() + "a.bin"));
    EXPECT_EQ(fu->getStringFromFile("a.bin"), "new");
    EXPECT_FALSE(fu->isFileExist("tmp.bin"));
    EXPECT_EQ(fu->listFiles(dir.path()), std::vector<std::string>{"a.bin"});
    EXPECT_TRUE(fu->removeFile(dir.path() + "a.bin"));
    EXPECT_FALSE(fu->isFileExist("a.bin"));
}

TEST(Log, OneLinePerCallWithoutDoubleNewline) {
    eng::LogCapture capture;
    // Quiet mode does not keep lines from the capture, and it is switched off again because the
    // setting is shared.
    eng::Log::SetQuiet(true);
    eng::log("Scene create Failed!\n");
    eng::log("Cannot open file : %s", "x.json");
    eng::Log::SetQuiet(false);
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0], "Scene create Failed!");
    EXPECT_EQ(capture.lines()[1], "Cannot open file : x.json");
}
