#pragma once

#include <json/json.h>

#include <string>

#include "engine/core/Application.h"

namespace eng {
class Scene;
}

// The application entry object: seeds the random generator, loads the settings, sets up the
// view and runs the first scene; pauses and resumes the music around the background.
class AppDelegate : public eng::ApplicationProtocol {
public:
    struct Options {
        unsigned int seed = 0;
        bool seeded = false;          // --seed given: otherwise the time seeds rand
        std::string language;         // --lang KOR|ENG: overrides the stored and the device language
        std::string ads = "house";    // --ads house|none
        bool gallery = false;         // --gallery: the widget gallery instead of the logo
        int scene = -1;               // --scene N: that scene with a new story run instead of the logo
        Json::Value sceneParameters;  // --params JSON: the scene's parameters (an object)
    };

    AppDelegate();
    explicit AppDelegate(const Options& options);

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // The window closed: the settings screen, if it shows, keeps what it shows.
    void applicationWillTerminate() override;

    // The design resolution for a visible size: 1136 x 852 filled and cropped, or 1136 x 640
    // letterboxed on screens wider than 1.775 : 1. Answers whether the wide design was chosen.
    static bool SetUpView();
    // Settings: the device language, then the stored choice, then the command line's.
    static void LoadSettings(const std::string& languageOverride);

private:
    eng::Scene* CreateFirstScene() const;
    void InstallServices() const;

    Options options_;
};
