/*
 * Gives callers the HT_VERSION text without their needing its definition.
 */
#include "frame/core/BuildInfo.h"

const char* GetGameVersion() {
    return HT_VERSION;
}
