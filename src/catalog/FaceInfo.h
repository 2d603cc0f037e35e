#pragma once

#include <json/json.h>

// Where the story layer places a portrait and its speech balloon (data/face_info.json).
struct FaceInfo {
    float x = 0.0f;
    float y = 0.0f;
    float left = 0.0f;
    float right = 0.0f;

    FaceInfo() = default;
    explicit FaceInfo(const Json::Value& record);
};
