#include "catalog/GameSystemBase.h"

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
}

std::string GameSystemBase::GetText(const std::string& key) const {
    const std::string* text = GetSystemString(key);
    return text ? *text : std::string();
}
