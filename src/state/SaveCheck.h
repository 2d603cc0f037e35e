#pragma once

#include <json/json.h>

#include <cstddef>
#include <string>

// Whether a container's two halves hold what the game shows and loads, with the types and ranges
// it writes. The game itself reads any file without throwing and repairs what it can (logging
// each repair); these checks are for what comes from outside: `savetool check` and the import,
// which refuse a file rather than put something the slot screen cannot show into a slot.
class SaveCheck {
public:
    enum Kind {
        KIND_STORY = 0,      // a story run's slot (0 to 5)
        KIND_CHALLENGE = 1,  // the challenge run's slot (99)
        KIND_FAME = 2,       // the hall of fame (fame.sav)
    };

    // The kind the halves claim: a null information half is the hall of fame, GAME_MODE 1 the
    // challenge run, anything else a story run.
    static Kind Guess(const Json::Value& info, const Json::Value& data);
    // The first fault found, as one line ("" when there is none).
    static std::string Check(Kind kind, const Json::Value& info, const Json::Value& data);
    // Container bytes that an import may put into a story slot: "" or the reason it may not.
    static std::string CheckImport(const unsigned char* bytes, size_t size, const std::string& name);
    static const char* KindName(Kind kind);
};
