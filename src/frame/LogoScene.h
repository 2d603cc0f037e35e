#pragma once

#include <string>
#include <vector>

#include "engine/core/Layer.h"

namespace eng {
class Scene;
}

// The first screen: the studio's emblem on black while the catalog, the sound table and the
// shared atlases load; then the title.
class LogoScene : public eng::Layer {
public:
    static eng::Scene* createScene();
    static LogoScene* create();
    bool init() override;

    // What the logo does after its short pause (also called by tests that skip the wait).
    static void LoadGame();

    // A data file the game cannot run without that is missing or damaged.
    struct DataFault {
        std::string file;
        std::string reason;  // "missing", "not valid JSON", "not a list of records"
    };
    // The data files the catalog, the settings, the sound table and a run are built from.
    static const std::vector<std::string>& RequiredDataFiles();
    // The first required file that cannot be used; false when all can. With keepParsed the files
    // parsed on the way are handed to the catalog's loading that follows (LoadGame), which then
    // parses none of them again.
    static bool FindDataFault(DataFault& fault, bool keepParsed = false);
    // The message shown for a fault, in both languages (the game's own texts may be what is broken).
    static std::string DataFaultMessage(const DataFault& fault);

private:
    void StartGame();
    void ShowDataFault(const DataFault& fault);
};
