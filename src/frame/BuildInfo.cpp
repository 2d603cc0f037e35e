/*
 * Returns the version text fixed at compile time by HT_VERSION.
 */
#include "frame/BuildInfo.h"

const char* GetGameVersion() { return HT_VERSION; }
