/*
 * Answers key look-ups from two tables in two ways: a quiet one that returns nullptr for a missing
 * key, and one built on it that returns an empty value and logs the key. Release empties both
 * tables and the memory of logged keys together.
 */
#include "catalog/GameSystemBase.h"

#include "engine/core/Log.h"

const std::string* GameSystemBase::GetSystemString(const std::string& key) const {
    auto it = systemStrings_.find(key);
    return it == systemStrings_.end() ? nullptr : &it->second;
}

const ResourceData* GameSystemBase::GetResource(const std::string& key) const {
    auto it = resources_.find(key);
    return it == resources_.end() ? nullptr : &it->second;
}

void GameSystemBase::Init() {
    ReadJsonData();
}

void GameSystemBase::Release() {
    systemStrings_.clear();
    resources_.clear();
    // Forgetting the logged keys lets a refilled catalog report a missing key again.
    missingLogged_.clear();
}

std::string GameSystemBase::GetText(const std::string& key) const {
    const std::string* text = GetSystemString(key);
    if (text) return *text;
    LogMissing("system string", key);
    return std::string();
}

const ResourceData& GameSystemBase::GetResourceOrEmpty(const std::string& key) const {
    // One static value, so the returned reference stays valid after the call.
    static const ResourceData kEmpty;
    const ResourceData* found = GetResource(key);
    if (found) return *found;
    LogMissing("resource", key);
    return kEmpty;
}

void GameSystemBase::LogMissing(const char* kind, const std::string& key) const {
    // An empty key is the code's way of saying "none" (an item without an icon), not a typo.
    if (key.empty()) return;
    // insert reports true only for a new entry, so a repeat stays silent; the kind is part of the
    // entry, so a string and a resource with the same key each get their line.
    if (missingLogged_.insert(std::string(kind) + "\n" + key).second)
        eng::log("%s %s \"%s\"", kMissingKeyLog, kind, key.c_str());
}
