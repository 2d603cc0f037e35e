/*
 * Holds one stage record, set by the constructor and not changed afterwards. Items are handed out
 * as text, either as whole lists or as one random draw.
 */
#pragma once

#include <json/json.h>

#include <string>
#include <vector>

// One stage of the tower (data/stage.json).
class StageData {
public:
    explicit StageData(const Json::Value& record);

    int GetStage() const { return stage_; }
    const std::string& GetEnemy() const { return enemy_; }
    // This and the next getter return references into the object, so copy the list if it must
    // outlive the stage.
    const std::vector<std::string>& GetItemList() const { return items_; }
    const std::vector<std::string>& GetGoodItemList() const { return goodItems_; }
    // A random entry of ITEM (GOOD_ITEM), or "" when the list is empty.
    std::string GetRandomItem() const;
    // Draws from std::rand(), so results follow the program-wide seed and each call advances that
    // shared sequence.
    std::string GetRandomGoodItem() const;
    int GetEnemyLevel() const { return level_; }
    const std::string& GetUniqueItem() const { return unique_; }
    bool IsEscape() const { return escape_; }
    bool IsJump() const { return jump_; }
    const std::string& GetBGM() const { return bgm_; }

private:
    int stage_ = 0;
    std::string enemy_;
    std::vector<std::string> items_, goodItems_;
    int level_ = 0;
    std::string unique_;
    bool escape_ = false, jump_ = false;
    std::string bgm_;
};
