/*
 * Runs the desktop host bridge against real files in a temporary folder: which names pass as
 * saves, how imports are listed, checked and copied, and how exports land in export/. The bridge
 * reports through handlers set on HostNotifications, and the tests drain MainThread before they
 * read what those handlers stored. The handlers capture test locals by reference and stay set
 * after a test returns, so each test that sets them ends by clearing them. The last test needs
 * them unset, because it checks what happens when nobody is listening.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "support/TestPaths.h"
#include "system/service/HostBridge.h"
#include "system/service/MainThread.h"

// An accepted name is a plain file name with something before a .sav ending; spaces and dashes may
// appear in it. A leading dot is refused even when the ending is right.
TEST(HostBridge, SafeSaveFileNames) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"game1.sav", true},
        {"my save 2026-12-23.sav", true},
        {"../game1.sav", false},
        {"a/b.sav", false},
        {"a\\b.sav", false},
        {"game1.json", false},
        {".sav", false},
        {"..sav", false},
        {"", false},
        {"x..y.sav", false},
        {"line\nbreak.sav", false},
        {".hidden.sav", false},
        // The import list separates names with ';': such a name would be offered as another.
        {"a;b.sav", false},
        {"x;game1.sav", false},
        {";.sav", false},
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

    // The checker answers an empty string to accept the bytes and a reason to refuse them. It sees
    // content only, so bad.sav is refused for holding JUNK and not for its name.
    DesktopHostBridge bridge([](const std::vector<unsigned char>& b) {
        return std::string(b.begin(), b.end()) == "GOOD" ? std::string() : std::string("not a story save");
    });
    std::string list;
    int importEnds = 0;
    std::vector<std::string> failures;
    HostNotifications::SetImportListHandler([&](const std::string& l) { list = l; });
    HostNotifications::SetImportEndHandler([&] { ++importEnds; });
    HostNotifications::SetFailureHandler([&](const std::string& key) { failures.push_back(key); });

    // Both folders, newest first; a name in both is offered once.
    fu->createDirectory(dir.path() + "export");
    fu->writeFileSynced(dir.path() + "export/game2_20261201-100000.sav", std::string("GOOD"));
    fu->writeFileSynced(dir.path() + "export/bad.sav", std::string("JUNK"));
    // Times are set by hand because files written back to back could carry the same one. bad.sav
    // is in both folders and its newer copy, 1500 in export/, is the one that counts, so the order
    // is 3000, 2000, 1500.
    const struct {
        const char* file;
        long time;
    } times[] = {{"import/good.sav", 3000},
                 {"import/bad.sav", 1000},
                 {"export/bad.sav", 1500},
                 {"export/game2_20261201-100000.sav", 2000}};
    for (const auto& t : times) {
        const utimbuf stamp{t.time, t.time};
        ASSERT_EQ(::utime((dir.path() + t.file).c_str(), &stamp), 0);
    }
    bridge.GetImportFileList();
    MainThread::Drain();
    // notes.txt is left out for its ending, yet bad.sav is offered: listing does not look at the
    // content, which is checked on import.
    EXPECT_EQ(list, "good.sav;game2_20261201-100000.sav;bad.sav");
    EXPECT_EQ(bridge.ImportFileTime("game2_20261201-100000.sav"), 2000);
    EXPECT_EQ(bridge.ImportFileTime("bad.sav"), 1500);
    // Zero stands for a file found in neither folder.
    EXPECT_EQ(bridge.ImportFileTime("missing.sav"), 0);

    eng::LogCapture log;
    eng::Log::SetQuiet(true);
    // Four refusals with different causes: content the checker rejects, a source name with a path
    // in it, a target that is not a save, and a source that does not exist. The middle two share
    // one failure key.
    bridge.ImportFile("bad.sav", dir.path() + "game1.sav");
    bridge.ImportFile("../game1.sav", dir.path() + "game1.sav");
    bridge.ImportFile("good.sav", "/etc/passwd");
    bridge.ImportFile("missing.sav", dir.path() + "game1.sav");
    MainThread::Drain();
    // A refused import must leave the player's present save as it was and must not announce an
    // end.
    EXPECT_EQ(fu->getStringFromFile(dir.path() + "game1.sav"), "OLD");
    EXPECT_EQ(importEnds, 0);
    EXPECT_EQ(log.lines().size(), 4u);
    EXPECT_TRUE(log.contains("[HostBridge] Import refused, not a story save : bad.sav"));
    EXPECT_EQ(failures, (std::vector<std::string>{"IMPORT_FAILED", "IMPORT_BAD_NAME", "IMPORT_BAD_NAME",
                                                  "IMPORT_NO_FILE"}));

    bridge.ImportFile("good.sav", dir.path() + "game1.sav");
    MainThread::Drain();
    EXPECT_EQ(fu->getStringFromFile(dir.path() + "game1.sav"), "GOOD");
    // A save just exported imports back from export/.
    fu->writeFileSynced(dir.path() + "game1.sav", std::string("OLD"));
    bridge.ImportFile("game2_20261201-100000.sav", dir.path() + "game1.sav");
    MainThread::Drain();
    eng::Log::SetQuiet(false);
    EXPECT_EQ(fu->getStringFromFile(dir.path() + "game1.sav"), "GOOD");
    // One end notice for each import that went through; the four refused ones added none.
    EXPECT_EQ(importEnds, 2);

    HostNotifications::SetImportListHandler({});
    HostNotifications::SetImportEndHandler({});
    HostNotifications::SetFailureHandler({});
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
    // The message is the caller's text, a line break and the full path of the copy.
    EXPECT_EQ(shown, "Exported!\n" + dir.path() + "export/game2_20261223.sav");
    std::vector<std::string> failures;
    HostNotifications::SetFailureHandler([&](const std::string& key) { failures.push_back(key); });
    eng::Log::SetQuiet(true);
    // The first export fails because its source was never written. The second has a good source,
    // but its name could not be listed for import again.
    bridge.ExportFile("game3.sav", dir.path() + "game3.sav", "Exported!");
    bridge.ExportFile("a;b.sav", dir.path() + "game2.sav", "Exported!");
    MainThread::Drain();
    eng::Log::SetQuiet(false);
    EXPECT_EQ(failures, (std::vector<std::string>{"EXPORT_FAILED", "EXPORT_FAILED"}));
    HostNotifications::SetMessageHandler({});
    HostNotifications::SetFailureHandler({});
}

// With no handler set, a notification has to log an error and return. The list is remembered even
// so, and LastImportList gives it back.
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
