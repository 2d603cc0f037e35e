#pragma once

// Literal keys of the catalog written in code away from their look-up (a table row, a helper's
// argument) are wrapped in one of these, so that datalint, which reads the literal inside every
// TextKey and PictureKey call, checks them against the data like a direct GameState look-up. At
// run time a key the data lacks logs 'Missing key: ...' once, which fails the scene tests and the
// e2e scripts.

// A system string's key.
constexpr const char* TextKey(const char* key) {
    return key;
}
// A resource's (a picture's) key.
constexpr const char* PictureKey(const char* key) {
    return key;
}
