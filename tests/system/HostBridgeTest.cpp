#include <gtest/gtest.h>

#include <string>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "support/TestPaths.h"
#include "system/service/HostBridge.h"
#include "system/service/MainThread.h"

TEST(HostBridge, SafeSaveFileNames) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"game1.sav", true},      {"my save 2026-12-23.sav", true}, {"../game1.sav", false},
        {"a/b.sav", false},       {"a\\b.sav", false},              {"game1.json", false},
        {".sav", false},          {"..sav", false},                 {"", false},
        {"x..y.sav", false},      {"line\nbreak.sav", false},       {".hidden.sav", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSafeSaveFileName(c.name), c.ok) << c.name;
}

TEST(HostBridge, ImportListsChecksAndReplacesOnlyValidSaves) {
    test::TempDir dir;
    auto* fu = eng::FileUtils::getInstance();
    fu->setWritablePath(dir.path());
    fu->createDirectory(dir.path() + "import");
    fu->writeFileSynced(dir.path() + "import/good.sav", std::string("GOOD"));
    fu->writeFileSynced(dir.path() + "import/bad.sav", std::string("JUNK"));
    fu->writeFileSynced(dir.path() + "import/notes.txt", std::string("x"));
    fu->writeFileSynced(dir.path() + "game1.sav", std::string("OLD"));

    DesktopHostBridge bridge([](const std::vector<unsigned char>& b) {
        return std::string(b.begin(), b.end()) == "GOOD";
    });
    std::string list;
    int importEnds = 0;
    HostNotifications::SetImportListHandler([&](const std::string& l) { list = l; });
    HostNotifications::SetImportEndHandler([&] { ++importEnds; });

    bridge.GetImportFileList();
    MainThread::Drain();
    EXPECT_EQ(list, "bad.sav;good.sav");

    eng::LogCapture log;
    eng::Log::SetQuiet(true);
    bridge.ImportFile("bad.sav", dir.path() + "game1.sav");
    bridge.ImportFile("../game1.sav", dir.path() + "game1.sav");
    bridge.ImportFile("good.sav", "/etc/passwd");
    MainThread::Drain();
    EXPECT_EQ(fu->getStringFromFile(dir.path() + "game1.sav"), "OLD");
    EXPECT_EQ(importEnds, 0);
    EXPECT_EQ(log.lines().size(), 3u);

    bridge.ImportFile("good.sav", dir.path() + "game1.sav");
    MainThread::Drain();
    eng::Log::SetQuiet(false);
    EXPECT_EQ(fu->getStringFromFile(dir.path() + "game1.sav"), "GOOD");
    EXPECT_EQ(importEnds, 1);

    HostNotifications::SetImportListHandler({});
    HostNotifications::SetImportEndHandler({});
}

TEST(HostBridge, ExportCopiesIntoTheExportFolderAndReports) {
    test::TempDir dir;
    auto* fu = eng::FileUtils::getInstance();
    fu->setWritablePath(dir.path());
    fu->writeFileSynced(dir.path() + "game2.sav", std::string("SAVE"));
    std::string shown;
    HostNotifications::SetMessageHandler([&](const std::string& t) { shown = t; });
    DesktopHostBridge bridge;
    bridge.ExportFile("game2_20261223.sav", dir.path() + "game2.sav", "Exported!");
    MainThread::Drain();
    EXPECT_EQ(fu->getStringFromFile(dir.path() + "export/game2_20261223.sav"), "SAVE");
    EXPECT_EQ(shown, "Exported!");
    HostNotifications::SetMessageHandler({});
}

TEST(HostBridge, NotificationsWithoutAScreenLogTheError) {
    eng::LogCapture log;
    eng::Log::SetQuiet(true);
    HostNotifications::ImportEnd();
    HostNotifications::SendImportFileList("a.sav");
    eng::Log::SetQuiet(false);
    EXPECT_TRUE(log.contains("Error : pSaveLoad is null!!"));
    EXPECT_TRUE(log.contains("Error : pSystem is null!!"));
    EXPECT_EQ(HostNotifications::LastImportList(), "a.sav");
}
