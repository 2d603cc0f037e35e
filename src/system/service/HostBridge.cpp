#include "system/service/HostBridge.h"

#include <utility>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "system/service/MainThread.h"

namespace {
std::unique_ptr<HostBridge>& Installed() {
    static std::unique_ptr<HostBridge> bridge = std::make_unique<DesktopHostBridge>();
    return bridge;
}

struct NotificationState {
    std::function<void()> importEnd;
    std::function<void(const std::string&)> importList;
    std::function<void(const std::string&)> message;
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

HostBridge* HostBridge::Get() { return Installed().get(); }

void HostBridge::Install(std::unique_ptr<HostBridge> bridge) {
    if (bridge) Installed() = std::move(bridge);
}

bool IsSafeSaveFileName(const std::string& name) {
    if (name.size() <= 4 || name.size() > 255 || !EndsWith(name, ".sav")) return false;
    if (name.find("..") != std::string::npos) return false;
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f || c == ':') return false;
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

void HostNotifications::ImportEnd() {
    if (!Notes().importEnd) {
        eng::log("Error : pSaveLoad is null!!");
        return;
    }
    Notes().importEnd();
}

void HostNotifications::SendImportFileList(const std::string& list) {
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

const std::string& HostNotifications::LastImportList() { return Notes().lastList; }

DesktopHostBridge::DesktopHostBridge(Validator validate) : validate_(std::move(validate)) {}

std::string DesktopHostBridge::ImportFolder() {
    return eng::FileUtils::getInstance()->getWritablePath() + "import/";
}

std::string DesktopHostBridge::ExportFolder() {
    return eng::FileUtils::getInstance()->getWritablePath() + "export/";
}

void DesktopHostBridge::ImportFile(const std::string& sourceName, const std::string& targetPath) {
    auto* fu = eng::FileUtils::getInstance();
    const std::string writable = fu->getWritablePath();
    if (!IsSafeSaveFileName(sourceName)) {
        eng::log("[HostBridge] Import refused, bad file name : %s", sourceName.c_str());
        return;
    }
    if (writable.empty() || targetPath.compare(0, writable.size(), writable) != 0 ||
        !IsSafeSaveFileName(targetPath.substr(writable.size()))) {
        eng::log("[HostBridge] Import refused, bad target : %s", targetPath.c_str());
        return;
    }
    std::string source = ImportFolder() + sourceName;
    auto bytes = fu->getDataFromFile(source);
    if (bytes.empty()) {
        eng::log("Cannot open file : %s", source.c_str());
        return;
    }
    if (validate_ && !validate_(bytes)) {
        eng::log("[HostBridge] Import refused, not a save file : %s", sourceName.c_str());
        return;
    }
    if (!CopyFileSafely(bytes, targetPath)) return;
    eng::log("[HostBridge] Imported %s into %s", sourceName.c_str(), targetPath.c_str());
    MainThread::Post([] { HostNotifications::ImportEnd(); });
}

void DesktopHostBridge::ExportFile(const std::string& exportName, const std::string& slotPath,
                                   const std::string& endMessage) {
    auto* fu = eng::FileUtils::getInstance();
    if (!IsSafeSaveFileName(exportName)) {
        eng::log("[HostBridge] Export refused, bad file name : %s", exportName.c_str());
        return;
    }
    auto bytes = fu->getDataFromFile(slotPath);
    if (bytes.empty()) {
        eng::log("Cannot open file : %s", slotPath.c_str());
        return;
    }
    fu->createDirectory(ExportFolder());
    if (!CopyFileSafely(bytes, ExportFolder() + exportName)) return;
    eng::log("[HostBridge] Exported %s as %s", slotPath.c_str(), (ExportFolder() + exportName).c_str());
    MainThread::Post([endMessage] { HostNotifications::ShowMessage(endMessage); });
}

void DesktopHostBridge::GetImportFileList() {
    std::string list;
    for (const auto& name : eng::FileUtils::getInstance()->listFiles(ImportFolder())) {
        if (!IsSafeSaveFileName(name)) continue;
        if (!list.empty()) list += ';';
        list += name;
    }
    MainThread::Post([list] { HostNotifications::SendImportFileList(list); });
}
