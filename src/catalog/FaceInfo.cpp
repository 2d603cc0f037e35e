/*
 * Reads the four whole-number placement values of a portrait from JSON and stores them as floats.
 */
#include "catalog/FaceInfo.h"

#include "catalog/JsonRead.h"

FaceInfo::FaceInfo(const Json::Value& r)
    : x(static_cast<float>(JsonInt(r, "X"))),
      y(static_cast<float>(JsonInt(r, "Y"))),
      left(static_cast<float>(JsonInt(r, "LEFT"))),
      right(static_cast<float>(JsonInt(r, "RIGHT"))) {}
