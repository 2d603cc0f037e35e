#pragma once

#include <map>
#include <set>
#include <string>

#include "catalog/ResourceData.h"

// The start of the one log line a missing key writes; tests and the e2e scripts fail on it.
inline constexpr const char* kMissingKeyLog = "Missing key:";

// The base of the catalog: the system strings and the picture references every screen looks up.
class GameSystemBase {
public:
    GameSystemBase() = default;
    virtual ~GameSystemBase() = default;
    GameSystemBase(const GameSystemBase&) = delete;
    GameSystemBase& operator=(const GameSystemBase&) = delete;

    // Fills both tables and everything else of the catalog from the data files.
    virtual void ReadJsonData() = 0;
    // nullptr when the key is missing (GameState turns that into an empty text).
    virtual const std::string* GetSystemString(const std::string& key) const;
    virtual const ResourceData* GetResource(const std::string& key) const;
    // The accessors of keys the code names (GameState's go through them): the system string or the
    // resource, or an empty one for a missing key, which logs one line per key and catalog:
    // 'Missing key: system string "KEY"' or 'Missing key: resource "KEY"'. Code that asks whether an
    // optional key exists uses GetSystemString or GetResource above, which log nothing.
    std::string GetText(const std::string& key) const;
    const ResourceData& GetResourceOrEmpty(const std::string& key) const;
    virtual void Init();
    virtual void Release();

    const std::map<std::string, std::string>& GetSystemStringTable() const { return systemStrings_; }
    const std::map<std::string, ResourceData>& GetResourceTable() const { return resources_; }

protected:
    std::map<std::string, std::string> systemStrings_;
    std::map<std::string, ResourceData> resources_;

private:
    void LogMissing(const char* kind, const std::string& key) const;
    mutable std::set<std::string> missingLogged_;
};
