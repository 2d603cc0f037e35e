#pragma once

#include <map>
#include <string>

#include "catalog/ResourceData.h"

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
    // The system string, or an empty text for a missing key.
    std::string GetText(const std::string& key) const;
    virtual void Init();
    virtual void Release();

    const std::map<std::string, std::string>& GetSystemStringTable() const { return systemStrings_; }
    const std::map<std::string, ResourceData>& GetResourceTable() const { return resources_; }

protected:
    std::map<std::string, std::string> systemStrings_;
    std::map<std::string, ResourceData> resources_;
};
