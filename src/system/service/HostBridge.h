#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The bridge to the host that exchanges save files with the device. A phone build plugs in the
// host activity's calls; the desktop build exchanges files through two folders beside the saves:
// export/ receives exported saves, import/ offers ".sav" files for import.
class HostBridge {
public:
    virtual ~HostBridge() = default;

    // "JavaJniImportFile": copy the importable file `sourceName` over `targetPath`, then send the
    // import-end notification.
    virtual void ImportFile(const std::string& sourceName, const std::string& targetPath) = 0;
    // "JavaJniExportFile": hand the save at `slotPath` to the device under `exportName`; when done,
    // the host shows `endMessage`.
    virtual void ExportFile(const std::string& exportName, const std::string& slotPath,
                            const std::string& endMessage) = 0;
    // "JavaJniGetImportFileList": ask for the importable files; the answer arrives as the
    // import-file-list notification (names joined with ';').
    virtual void GetImportFileList() = 0;

    // The bridge in use (the desktop one unless a build installs another).
    static HostBridge* Get();
    static void Install(std::unique_ptr<HostBridge> bridge);
};

// A name that arrives from outside must stay inside the folder it belongs to: no separators, no
// "..", no control characters, and the ".sav" extension.
bool IsSafeSaveFileName(const std::string& name);

// The host's notifications to the game. They run on the main thread: the desktop bridge posts them
// to the main-thread queue (MainThread.h).
class HostNotifications {
public:
    // The save/load screen (import end) and the system menu (import list) register themselves while
    // they live; without one the notification logs an error.
    static void SetImportEndHandler(std::function<void()> handler);
    static void SetImportListHandler(std::function<void(const std::string&)> handler);
    // Shown when an export has finished (the text given to ExportFile).
    static void SetMessageHandler(std::function<void(const std::string&)> handler);

    static void ImportEnd();
    static void SendImportFileList(const std::string& list);
    static void ShowMessage(const std::string& text);
    // The import list stored by the last SendImportFileList.
    static const std::string& LastImportList();
};

// The desktop host: folders under the writable folder.
class DesktopHostBridge : public HostBridge {
public:
    // `validate` tells whether a file's bytes are an acceptable save (a valid container); an import
    // of anything else is refused before it replaces the slot.
    using Validator = std::function<bool(const std::vector<unsigned char>& bytes)>;
    explicit DesktopHostBridge(Validator validate = {});

    void ImportFile(const std::string& sourceName, const std::string& targetPath) override;
    void ExportFile(const std::string& exportName, const std::string& slotPath,
                    const std::string& endMessage) override;
    void GetImportFileList() override;

    void SetValidator(Validator validate) { validate_ = std::move(validate); }
    static std::string ImportFolder();
    static std::string ExportFolder();

private:
    Validator validate_;
};
