#include "catalog/Asset.h"

#include <algorithm>
#include <limits>

void Asset::Clamp() {
    // With crossed bounds the maximum wins, as a clamp to the minimum then the maximum gives.
    if (value_ < min_) value_ = min_;
    if (value_ > max_) value_ = max_;
}

void Asset::Set(int v) {
    value_ = v;
    Clamp();
}

void Asset::Add(int d) {
    // Summed in 64 bits so that a large gain cannot wrap around before the clamp.
    const long long sum = static_cast<long long>(value_) + d;
    value_ = static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    Clamp();
}

void Asset::SetMin(int m) {
    min_ = m;
    Clamp();
}

void Asset::SetMax(int m) {
    max_ = m;
    Clamp();
}

void Asset::SetMinMax(int low, int high) {
    min_ = low;
    max_ = high;
    Clamp();
}
