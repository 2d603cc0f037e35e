#pragma once

#include <json/json.h>

#include <string>

// One loading tip (data/tip.json), its text in the language it was read in.
class TipData {
public:
    TipData(const Json::Value& record, const std::string& languageId);

    int GetID() const { return id_; }
    bool IsRandom() const { return random_; }
    bool IsUseChallenge() const { return challenge_; }
    const std::string& GetText() const { return text_; }

private:
    int id_ = 0;
    bool random_ = false, challenge_ = false;
    std::string text_;
};
