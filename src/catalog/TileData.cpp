/*
 * Copies a tile record field by field; a record without PASS gives a tile that can't be walked on.
 */
#include "catalog/TileData.h"

#include "catalog/JsonRead.h"

TileData::TileData(const Json::Value& r)
    : id(JsonText(r, "ID")),
      number(JsonInt(r, "NUMBER")),
      pass(JsonFlag(r, "PASS")),
      pickax(JsonFlag(r, "PICKAX")),
      wood(JsonFlag(r, "WOOD")),
      cost(JsonInt(r, "COST")) {}
