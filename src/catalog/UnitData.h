#pragma once

#include <json/json.h>

#include <string>

// One kind of thing that can stand on a tower tile (data/unit.json).
class UnitData {
public:
    enum Type {
        TYPE_OTHER = 0,
        TYPE_PLAYER = 1,
        TYPE_ITEM = 2,
        TYPE_ENEMY = 3,
        TYPE_STAIR = 4,
        TYPE_TRAP = 5,
        TYPE_DOOR = 6,
        TYPE_NPC = 7,
        TYPE_TORNADO = 8,
    };
    // `tileNumber` is the NUMBER of the tile record with the unit's ID, or 0.
    UnitData(const Json::Value& record, int tileNumber);

    const std::string& GetUnitID() const { return id_; }
    const std::string& GetFilename() const { return file_; }
    const std::string& GetDownFilename() const { return down_; }
    const std::string& GetUpFilename() const { return up_; }
    const std::string& GetLeftFilename() const { return left_; }
    const std::string& GetRightFilename() const { return right_; }
    Type GetType() const { return type_; }
    bool IsMove() const { return move_; }
    int GetTileID() const { return tile_; }

    static Type TypeFromText(const std::string& text);

private:
    std::string id_, file_, down_, up_, left_, right_;
    Type type_ = TYPE_OTHER;
    bool move_ = false;
    int tile_ = 0;
};
