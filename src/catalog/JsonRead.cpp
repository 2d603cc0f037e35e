/*
 * Converts JSON values by their actual kind, with a fallback for each kind that has no conversion.
 * The overloads taking a key fetch the member through JsonMember and hand it to the value readers,
 * so an absent member and a null one read alike. The two checks at the end judge a value strictly
 * instead of converting it.
 */
#include "catalog/JsonRead.h"

#include <cmath>
#include <limits>

#include "frame/text/StringUtil.h"

const Json::Value& JsonMember(const Json::Value& object, const char* key) {
    // Static, because callers get a reference that must outlive the call.
    static const Json::Value kNull;
    if (!object.isObject()) return kNull;
    // find takes the key as a begin and end pointer and, unlike operator[] on a mutable value,
    // adds no member when the key is absent.
    const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : kNull;
}

std::string JsonText(const Json::Value& value) {
    switch (value.type()) {
        case Json::stringValue:
        case Json::intValue:
        case Json::uintValue:
        case Json::realValue:
        case Json::booleanValue:
            return value.asString();
        default:
            return std::string();
    }
}

std::string JsonText(const Json::Value& object, const char* key) {
    return JsonText(JsonMember(object, key));
}

int JsonInt(const Json::Value& value) {
    constexpr double kLow = std::numeric_limits<int>::min();
    constexpr double kHigh = std::numeric_limits<int>::max();
    switch (value.type()) {
        case Json::intValue: {
            const Json::Int64 v = value.asInt64();
            constexpr Json::Int64 kMin = std::numeric_limits<int>::min();
            constexpr Json::Int64 kMax = std::numeric_limits<int>::max();
            // Clamped while still 64 bits wide, since a plain cast would change the value:
            // 3000000000 becomes 2147483647.
            return static_cast<int>(v < kMin ? kMin : (v > kMax ? kMax : v));
        }
        case Json::uintValue: {
            // An unsigned value can't lie below the range, so only the upper bound is tested.
            const Json::UInt64 v = value.asUInt64();
            constexpr Json::UInt64 kMax = std::numeric_limits<int>::max();
            return v > kMax ? std::numeric_limits<int>::max() : static_cast<int>(v);
        }
        case Json::realValue: {
            const double v = value.asDouble();
            // NaN compares false with both bounds and would reach the cast, which is undefined for
            // it.
            if (std::isnan(v)) return 0;
            // The clamp must come before the cast for the same reason; within range the cast drops
            // the fraction, so 2.9 gives 2 and -2.9 gives -2.
            return static_cast<int>(v < kLow ? kLow : (v > kHigh ? kHigh : v));
        }
        case Json::booleanValue:
            return value.asBool() ? 1 : 0;
        default:
            return 0;
    }
}

int JsonInt(const Json::Value& object, const char* key) {
    return JsonInt(JsonMember(object, key));
}

bool JsonFlag(const Json::Value& object, const char* key) {
    const Json::Value& v = JsonMember(object, key);
    // Only a string can set a flag: a JSON true or the number 1 reads as false.
    return v.isString() && String2Bool(v.asString());
}

bool JsonIntIn(const Json::Value& value, int low, int high) {
    // isInt accepts 3.0 but not 3.5, and refuses values outside the int range, so the clamp in
    // JsonInt can't make a huge number pass.
    if (!value.isInt() || value.isBool()) return false;
    const int v = JsonInt(value);
    return v >= low && v <= high;
}

bool JsonIsText(const Json::Value& value) {
    return value.isString();
}
