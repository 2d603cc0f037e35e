#pragma once

#include <json/json.h>

#include <memory>
#include <string>

#include "support/TestPaths.h"

namespace eng {
class LogCapture;
class Node;
class Scene;
}  // namespace eng

namespace test {

// Boots the real game headless on the real assets in a fresh writable folder: the engine's
// headless backend, the settings, the view, the services and the logo scene, as `hearthtower
// --headless` does. Tests step frames, tap nodes by name and read the running scene. A system
// string or picture the code asks for and the data lacks (the catalog's "Missing key:" line) fails
// the test when the harness ends.
class GameHarness {
public:
    struct Options {
        std::string language = "ENG";  // "KOR" or "ENG"
        bool houseAds = false;         // the offline ad cards (off: no ad is ever ready)
        bool runLogo = true;           // start at the logo (which then opens the title)
        int scene = -1;                // as --scene: open that scene with a new story run
        Json::Value sceneParameters;   // as --params
        int width = 1136;              // the headless surface (1136 x 640 design when wider than 1.775 : 1)
        int height = 852;
    };

    GameHarness();
    explicit GameHarness(const Options& options);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    bool ok() const { return ok_; }
    // The writable folder, ending with '/'.
    const std::string& dataDir() const { return dir_.path(); }

    void Frames(int count);
    void Seconds(float seconds);
    // Steps frames until the running scene has the ID (SceneManager's numbering) or the frames
    // run out; answers whether it got there.
    bool WaitForScene(const std::string& id, int maxFrames = 600);
    std::string SceneId() const;
    eng::Scene* Running() const;

    // A node by a path of names from the running scene down (nullptr when absent).
    eng::Node* Find(const std::string& path) const;
    // Taps the node's centre through the real input path; false when it is absent.
    bool Tap(const std::string& path);
    void TapAt(float x, float y);
    void Back();
    // The text a node (or the first label under it) shows.
    std::string Text(const std::string& path) const;
    bool Shot(const std::string& file);

private:
    std::unique_ptr<eng::LogCapture> log_;
    TempDir dir_;
    bool ok_ = false;
};

}  // namespace test
