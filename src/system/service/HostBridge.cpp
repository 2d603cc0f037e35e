/*
 * Moves save files between the game's slots and two exchange folders, and carries the outcome back
 * to the game. Each desktop operation checks names first, does its file work at once in the
 * caller's thread, then posts exactly one notification to the main-thread queue: success, a
 * failure key or the list. The handlers for these live in one static state shared by the whole
 * process, as does the installed bridge. Listing and importing use the same rule to choose between
 * files of equal name, so the entry offered is the file that gets read.
 */
#include "system/service/HostBridge.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <utility>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "system/service/MainThread.h"

namespace {
// Built on first use, so Get works during static initialisation too. The default bridge has no
// validator until one is set.
std::unique_ptr<HostBridge>& Installed() {
    static std::unique_ptr<HostBridge> bridge = std::make_unique<DesktopHostBridge>();
    return bridge;
}

struct NotificationState {
    std::function<void()> importEnd;
    std::function<void(const std::string&)> importList;
    std::function<void(const std::string&)> message;
    std::function<void(const std::string&)> failure;
    std::string lastList;
};

NotificationState& Notes() {
    static NotificationState state;
    return state;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Copies through a temporary file in the target's folder so the target is replaced in one step.
bool CopyFileSafely(const std::vector<unsigned char>& bytes, const std::string& target) {
    auto* fu = eng::FileUtils::getInstance();
    // The added ending also keeps a leftover out of the import list: "a.sav.part" does not end in
    // ".sav".
    std::string tmp = target + ".part";
    if (!fu->writeFileSynced(tmp, bytes.data(), bytes.size())) {
        fu->removeFile(tmp);
        return false;
    }
    if (!fu->replaceFile(tmp, target)) {
        fu->removeFile(tmp);
        return false;
    }
    return true;
}
}  // namespace

HostBridge* HostBridge::Get() {
    return Installed().get();
}

void HostBridge::Install(std::unique_ptr<HostBridge> bridge) {
    // Null is ignored, so Get never returns null. Installing destroys the former bridge, so a
    // pointer taken from Get earlier must not be kept across this call.
    if (bridge) Installed() = std::move(bridge);
}

bool IsSafeSaveFileName(const std::string& name) {
    // The name needs at least one character before the extension: ".sav" (4 bytes) is refused,
    // "a.sav" (5) passes. The upper limit counts bytes, not characters.
    if (name.size() <= 4 || name.size() > 255 || !EndsWith(name, ".sav")) return false;
    if (name.find("..") != std::string::npos) return false;
    // The bytes are read as unsigned so that UTF-8 names pass. As signed values, bytes from 0x80
    // up would be negative and fall under the control-character test.
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f || c == ':' || c == ';') return false;
    }
    return name.front() != '.';
}

void HostNotifications::SetImportEndHandler(std::function<void()> handler) {
    Notes().importEnd = std::move(handler);
}

void HostNotifications::SetImportListHandler(std::function<void(const std::string&)> handler) {
    Notes().importList = std::move(handler);
}

void HostNotifications::SetMessageHandler(std::function<void(const std::string&)> handler) {
    Notes().message = std::move(handler);
}

void HostNotifications::SetFailureHandler(std::function<void(const std::string&)> handler) {
    Notes().failure = std::move(handler);
}

void HostNotifications::Failed(const std::string& key) {
    if (Notes().failure) Notes().failure(key);
}

std::time_t HostBridge::ImportFileTime(const std::string&) const {
    return 0;
}

void HostNotifications::ImportEnd() {
    if (!Notes().importEnd) {
        eng::log("Error : pSaveLoad is null!!");
        return;
    }
    Notes().importEnd();
}

void HostNotifications::SendImportFileList(const std::string& list) {
    // Stored before the handler check, so LastImportList has the answer even when no menu is
    // registered.
    Notes().lastList = list;
    if (!Notes().importList) {
        eng::log("Error : pSystem is null!!");
        return;
    }
    Notes().importList(list);
}

void HostNotifications::ShowMessage(const std::string& text) {
    if (Notes().message) Notes().message(text);
}

const std::string& HostNotifications::LastImportList() {
    return Notes().lastList;
}

DesktopHostBridge::DesktopHostBridge(Validator validate) : validate_(std::move(validate)) {}

std::string DesktopHostBridge::ImportFolder() {
    return eng::FileUtils::getInstance()->getWritablePath() + "import/";
}

std::string DesktopHostBridge::ExportFolder() {
    return eng::FileUtils::getInstance()->getWritablePath() + "export/";
}

namespace {
std::time_t ModifiedTime(const std::string& path) {
    struct stat st {};
    // A file that cannot be examined counts as time 0, which makes it the oldest in comparisons
    // and puts it last in the list.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

void Fail(const char* key) {
    // The queued call owns its own copy of the key, independent of the caller's pointer.
    const std::string k = key;
    MainThread::Post([k] { HostNotifications::Failed(k); });
}
}  // namespace

std::string DesktopHostBridge::FindImportFile(const std::string& name) {
    if (!IsSafeSaveFileName(name)) return {};
    auto* fu = eng::FileUtils::getInstance();
    std::string found;
    for (const std::string& folder : {ImportFolder(), ExportFolder()}) {
        const std::string path = folder + name;
        // Strictly newer is required to replace the first find, so import/ wins a tie. With times
        // 100 in import/ and 200 in export/ the export/ file is chosen; with 200 in both, the
        // import/ one.
        if (fu->isFileExist(path) && (found.empty() || ModifiedTime(path) > ModifiedTime(found)))
            found = path;
    }
    return found;
}

std::time_t DesktopHostBridge::ImportFileTime(const std::string& name) const {
    const std::string path = FindImportFile(name);
    return path.empty() ? 0 : ModifiedTime(path);
}

void DesktopHostBridge::ImportFile(const std::string& sourceName, const std::string& targetPath) {
    auto* fu = eng::FileUtils::getInstance();
    const std::string writable = fu->getWritablePath();
    if (!IsSafeSaveFileName(sourceName)) {
        eng::log("[HostBridge] Import refused, bad file name : %s", sourceName.c_str());
        Fail("IMPORT_BAD_NAME");
        return;
    }
    // The target must be a plain save name directly in the writable folder: what follows the
    // prefix may hold no separator, so a path into import/ is refused. The empty test comes first
    // because an empty prefix would match every path. A matching prefix also guarantees that
    // substr starts within the string.
    if (writable.empty() || targetPath.compare(0, writable.size(), writable) != 0 ||
        !IsSafeSaveFileName(targetPath.substr(writable.size()))) {
        eng::log("[HostBridge] Import refused, bad target : %s", targetPath.c_str());
        Fail("IMPORT_BAD_NAME");
        return;
    }
    const std::string source = FindImportFile(sourceName);
    // A missing, unreadable or empty file all end up as no bytes and share one failure key.
    const auto bytes = source.empty() ? std::vector<unsigned char>() : fu->getDataFromFile(source);
    if (bytes.empty()) {
        eng::log("Cannot open file : %s", (source.empty() ? ImportFolder() + sourceName : source).c_str());
        Fail("IMPORT_NO_FILE");
        return;
    }
    if (validate_) {
        // The validator sees the very bytes that are written below, not a second read of the file,
        // and it runs before the slot is touched. Its reason goes only to the log; the player's
        // message comes from the fixed key.
        const std::string reason = validate_(bytes);
        if (!reason.empty()) {
            eng::log("[HostBridge] Import refused, %s : %s", reason.c_str(), sourceName.c_str());
            Fail("IMPORT_FAILED");
            return;
        }
    }
    if (!CopyFileSafely(bytes, targetPath)) {
        eng::log("[HostBridge] Import failed, cannot write : %s", targetPath.c_str());
        Fail("IMPORT_WRITE_FAILED");
        return;
    }
    eng::log("[HostBridge] Imported %s into %s", source.c_str(), targetPath.c_str());
    // Posted only once the slot has been replaced, so the handler can read the new save.
    MainThread::Post([] { HostNotifications::ImportEnd(); });
}

void DesktopHostBridge::ExportFile(const std::string& exportName, const std::string& slotPath,
                                   const std::string& endMessage) {
    auto* fu = eng::FileUtils::getInstance();
    if (!IsSafeSaveFileName(exportName)) {
        eng::log("[HostBridge] Export refused, bad file name : %s", exportName.c_str());
        Fail("EXPORT_FAILED");
        return;
    }
    auto bytes = fu->getDataFromFile(slotPath);
    if (bytes.empty()) {
        eng::log("Cannot open file : %s", slotPath.c_str());
        Fail("EXPORT_FAILED");
        return;
    }
    // The folder must exist before the copy, because the temporary file is created in it as well.
    fu->createDirectory(ExportFolder());
    const std::string target = ExportFolder() + exportName;
    if (!CopyFileSafely(bytes, target)) {
        eng::log("[HostBridge] Export failed, cannot write : %s", target.c_str());
        Fail("EXPORT_FAILED");
        return;
    }
    eng::log("[HostBridge] Exported %s as %s", slotPath.c_str(), target.c_str());
    // The desktop says where the file went, below the game's own text.
    const std::string shown = endMessage.empty() ? target : endMessage + "\n" + target;
    MainThread::Post([shown] { HostNotifications::ShowMessage(shown); });
}

void DesktopHostBridge::GetImportFileList() {
    // Both folders, one entry per name (the newer file when a name is in both), newest first.
    std::map<std::string, std::time_t> newest;
    auto* fu = eng::FileUtils::getInstance();
    for (const std::string& folder : {ImportFolder(), ExportFolder()}) {
        for (const auto& name : fu->listFiles(folder)) {
            if (!IsSafeSaveFileName(name)) continue;
            const std::time_t t = ModifiedTime(folder + name);
            auto it = newest.find(name);
            // Same order of folders and same strict comparison as FindImportFile, so the time
            // sorted on belongs to the file an import would read.
            if (it == newest.end() || t > it->second) newest[name] = t;
        }
    }
    std::vector<std::pair<std::string, std::time_t>> files(newest.begin(), newest.end());
    // The map delivers names in byte order and the stable sort keeps that order for equal times.
    // With a.sav at 100 and b.sav and c.sav at 200, the list becomes "b.sav;c.sav;a.sav".
    std::stable_sort(files.begin(), files.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string list;
    for (const auto& [name, time] : files) {
        if (!list.empty()) list += ';';
        list += name;
    }
    // Sent even when nothing was found; the empty string then tells the handler that there are no
    // files.
    MainThread::Post([list] { HostNotifications::SendImportFileList(list); });
}
