#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Node;
class Scene;

// Plays a UI script against whatever scene runs, one command a line:
//   tap NAME/PATH      a touch that begins and ends at the node's centre (the real input path)
//   tap X Y            the same at design coordinates from the visible area's lower left
//   back               the back key
//   wait SECONDS       let the frames run
//   frames N           let N frames run
//   shot FILE.png      a screenshot of the next frame, as the window shows it
//   pause, resume      stop and restart time for actions and timers (frames go on being shown)
//   expect-music FILE  the music playing (on a sound device it must also be advancing)
//   wait-file FILE S   let the frames run until the file exists (another program's answer),
//                      at most S seconds
//   expect-scene ID    the running scene's ID (see setSceneIdHook)
//   expect-text NAME/PATH TEXT   the node's text (a label, or the first label under the node)
//   dump FILE          the node tree as JSON
//   quit               end the run
// Blank lines and lines starting with '#' are skipped. A failed command prints what it saw and
// makes the run fail.
class ScriptRunner {
public:
    // Answers the running scene's ID as text; the default is the scene's name.
    using SceneIdHook = std::function<std::string(Scene*)>;
    static void setSceneIdHook(SceneIdHook hook);
    static std::string sceneId(Scene* scene);

    bool loadFile(const std::string& path);
    void loadText(const std::string& text);

    // Executes commands until one needs frames to pass; the Application calls it before every
    // frame. Answers false once the script is over.
    bool tick();
    // Runs the whole script by stepping frames through the Application (or, before one is up,
    // the Director). Answers 0 on success, 1 when a command failed.
    int runToEnd();
    bool isFinished() const { return finished_; }
    bool hasFailed() const { return failed_; }
    bool quitRequested() const { return quit_; }
    const std::string& getError() const { return error_; }

    // A node found by a path of names from the running scene down: each name is looked up among
    // the descendants of the previous match, front-most first.
    static Node* findNode(const std::string& path);
    // The text a node shows: a label's string, or that of the first label under it.
    static bool findText(Node* node, std::string& text);
    // The tree under the node as JSON.
    static std::string dumpTree(Node* node);
    // A touch that begins and ends at once at design coordinates from the visible area's lower left.
    static void tapAt(float x, float y);

private:
    bool execute(const std::string& line);
    bool fail(const std::string& message);

    // Screenshots are written at the end of a frame, possibly after the runner is gone.
    struct ShotResult {
        std::string failed;
    };
    std::shared_ptr<ShotResult> shotResult_ = std::make_shared<ShotResult>();
    std::string waitFile_;
    int waitFileFrames_ = 0;
    std::vector<std::string> lines_;
    size_t next_ = 0;
    int waitFrames_ = 0;
    int pendingTouchEnd_ = 0;
    float touchX_ = 0.0f, touchY_ = 0.0f;
    bool finished_ = false;
    bool failed_ = false;
    bool quit_ = false;
    std::string error_;
};

}  // namespace eng
