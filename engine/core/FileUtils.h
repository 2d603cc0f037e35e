#pragma once

#include <string>
#include <vector>

namespace eng {

// The engine's file services: the asset search path, the writable folder, whole-file reads and
// safe writes. Relative names are looked up along the search path; absolute ones are used as given.
class FileUtils {
public:
    static FileUtils* getInstance();

    // Asset search path (folders end with '/'; one is added when missing). Earlier entries win.
    void setSearchPaths(const std::vector<std::string>& dirs);
    void addSearchPath(const std::string& dir, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The full path of a readable file, or an empty text when no folder of the search path has it.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Whole file as bytes; empty when absent or unreadable. Files larger than the limit are refused.
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // The folder the game may write to, ending with '/'. Created when set.
    std::string getWritablePath() const { return writablePath_; }
    void setWritablePath(const std::string& dir);

    // Writes the bytes to the path and flushes them to the disk (fsync) before answering true.
    bool writeFileSynced(const std::string& path, const void* data, size_t size) const;
    bool writeFileSynced(const std::string& path, const std::string& text) const {
        return writeFileSynced(path, text.data(), text.size());
    }
    // Renames `from` over `to` in one step (the old `to` stays until the new one is complete) and
    // syncs the folder so that the rename survives a crash.
    bool replaceFile(const std::string& from, const std::string& to) const;
    bool removeFile(const std::string& path) const;
    bool createDirectory(const std::string& path) const;
    // The plain file names (no folders) in a folder, sorted; empty when the folder is absent.
    std::vector<std::string> listFiles(const std::string& dir) const;

    static constexpr size_t kMaxFileSize = 256u * 1024u * 1024u;

private:
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace eng
