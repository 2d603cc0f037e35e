#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The bridge to the host that exchanges save files with the device. A phone build plugs in the
// host activity's calls; the desktop build exchanges files through two folders beside the saves:
// export/ receives exported saves, and the import list offers the ".sav" files of import/ and
// export/ together (newest first), so that a save just exported can be imported back.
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
    // When an importable file was last written (0 when the host cannot tell), shown in the list.
    virtual std::time_t ImportFileTime(const std::string& name) const;

    // The bridge in use (the desktop one unless a build installs another).
    static HostBridge* Get();
    static void Install(std::unique_ptr<HostBridge> bridge);
};

// A name that arrives from outside must stay inside the folder it belongs to: no separators, no
// "..", no control characters, and the ".sav" extension. Nor a ';', which separates the names of
// the import list.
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
    // An import or export that did not happen: the system-string key of what to tell the player
    // ("IMPORT_BAD_NAME", "IMPORT_FAILED", "IMPORT_NO_FILE", "IMPORT_WRITE_FAILED", "EXPORT_FAILED").
    static void SetFailureHandler(std::function<void(const std::string&)> handler);

    static void ImportEnd();
    static void SendImportFileList(const std::string& list);
    static void ShowMessage(const std::string& text);
    static void Failed(const std::string& key);
    // The import list stored by the last SendImportFileList.
    static const std::string& LastImportList();
};

// The desktop host: folders under the writable folder.
class DesktopHostBridge : public HostBridge {
public:
    // `validate` answers why a file's bytes may not be imported ("" when they may: a story save the
    // game can show); an import of anything else is refused before it replaces the slot.
    using Validator = std::function<std::string(const std::vector<unsigned char>& bytes)>;
    explicit DesktopHostBridge(Validator validate = {});

    void ImportFile(const std::string& sourceName, const std::string& targetPath) override;
    void ExportFile(const std::string& exportName, const std::string& slotPath,
                    const std::string& endMessage) override;
    void GetImportFileList() override;
    std::time_t ImportFileTime(const std::string& name) const override;

    void SetValidator(Validator validate) { validate_ = std::move(validate); }
    static std::string ImportFolder();
    static std::string ExportFolder();

    // Where an offered name is read from: the newer of import/NAME and export/NAME ("" when in neither).
    static std::string FindImportFile(const std::string& name);

private:
    Validator validate_;
};
