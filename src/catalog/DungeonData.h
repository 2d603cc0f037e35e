/*
 * Describes one floor layout: the stage and floors it is meant for and the texts that define it.
 * The catalog tries Covers on its entries in order and falls back to those with IsRandom set.
 */
#pragma once

#include <json/json.h>

#include <string>

// One floor layout choice (data/dungeon.json): a stage and a floor range "min~max".
class DungeonData {
public:
    explicit DungeonData(const Json::Value& record);

    int GetStage() const { return stage_; }
    int GetFloorMin() const { return floorMin_; }
    int GetFloorMax() const { return floorMax_; }
    const std::string& GetObjectString() const { return object_; }
    const std::string& GetWall() const { return wall_; }
    const std::string& GetFloor() const { return land_; }
    bool IsFog() const { return fog_; }
    bool IsRandom() const { return random_; }
    // Both ends count: with a range of 3 to 7, floor 7 is covered and floor 8 is not.
    bool Covers(int stage, int floor) const {
        return stage == stage_ && floorMin_ <= floor && floor <= floorMax_;
    }

private:
    int stage_ = 0, floorMin_ = 0, floorMax_ = 0;
    std::string object_, wall_, land_;
    bool fog_ = false, random_ = false;
};
