/*
 * Checks how the command line becomes settings or a refusal. Parse reports a bad line through a
 * non-empty error, so accepted lines are tested for an empty error and the fields they set, and
 * refused ones for the error, in places for the start of its text. One test opens a scene in the
 * harness with the kind of options a tester would pass, and the last covers the implied demo and
 * the help text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/CommandLine.h"
#include "frame/core/GameState.h"
#include "state/GameData.h"
#include "support/GameHarness.h"

namespace {
// Puts a program name in front, as in a real argv. The list is taken by value, so the insert does
// not touch the caller's row.
CommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "hearthtower");
    return CommandLine::Parse(static_cast<int>(args.size()), args.data());
}
}  // namespace

TEST(CommandLine, OptionsAndRefusals) {
    CommandLine cl = Parse({"--headless", "--seed", "42", "--script", "a.script", "--data-dir", "/tmp/x",
                            "--ads", "none", "--lang", "KOR", "--gallery"});
    EXPECT_TRUE(cl.error.empty()) << cl.error;
    EXPECT_TRUE(cl.headless);
    EXPECT_TRUE(cl.app.seeded);
    EXPECT_EQ(cl.app.seed, 42u);
    EXPECT_EQ(cl.script, "a.script");
    EXPECT_EQ(cl.dataDir, "/tmp/x");
    EXPECT_EQ(cl.app.ads, "none");
    EXPECT_EQ(cl.app.language, "KOR");
    EXPECT_TRUE(cl.app.gallery);
    EXPECT_TRUE(Parse({"--help"}).help);

    // Missing values, malformed numbers, unknown words, options that clash and window sizes out of
    // range. The seed 4294967296 is 2 to the power of 32, one more than 32 bits hold; the check
    // after the loop shows that 4294967295 still passes.
    const std::vector<std::vector<const char*>> refused = {
        {"--seed"},
        {"--seed", "-1"},
        {"--seed", "12x"},
        {"--seed", "4294967296"},
        {"--ads", "always"},
        {"--lang", "FRA"},
        {"--script"},
        {"--frobnicate"},
        {"--demo", "--script", "a.script"},
        {"--window", "1280"},
        {"--window", "x720"},
        {"--window", "100x720"},
        {"--window", "1280x72000"},
        {"--window", "12a0x720"},
    };
    for (const auto& args : refused) EXPECT_FALSE(Parse(args).error.empty()) << args[0];
    EXPECT_EQ(Parse({"--seed", "4294967295"}).app.seed, 4294967295u);
    const CommandLine wide = Parse({"--window", "1920x1080"});
    EXPECT_TRUE(wide.error.empty()) << wide.error;
    EXPECT_EQ(wide.windowWidth, 1920);
    EXPECT_EQ(wide.windowHeight, 1080);
}

TEST(CommandLine, SceneAndParametersForTesters) {
    const CommandLine move = Parse({"--scene", "5", "--params", R"({"NEXT_SCENE": 1, "TEXT": "MOVING"})"});
    EXPECT_TRUE(move.error.empty()) << move.error;
    EXPECT_EQ(move.app.scene, 5);
    EXPECT_EQ(move.app.sceneParameters["NEXT_SCENE"], 1);
    EXPECT_EQ(Parse({"--scene", "1"}).app.scene, 1);
    // Without --scene the field stays at -1, which cannot be mistaken for a scene because 0 is a
    // valid number.
    EXPECT_EQ(Parse({"--headless"}).app.scene, -1);

    // A null error accepts any message, as long as there is one. In the broken JSON row the text
    // is 14 characters long, so the parser complains at column 15, just past its end.
    const struct {
        std::vector<const char*> args;
        const char* error;
    } refused[] = {
        {{"--scene", "999"}, "--scene 999: no such scene (the scenes: 0, 1, "},
        {{"--scene", "-3"}, "--scene needs a scene number"},
        {{"--scene", "title"}, "--scene needs a scene number"},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene", "5", "--params", R"({"NEXT_SCENE":)"},
         "--params is not valid JSON: Line 1, Column 15 Syntax error: value, object or array expected."},
        {{"--scene", "5", "--params", "[1, 2]"}, R"(--params needs a JSON object, such as '{"PAGE":3000}')"},
        {{"--scene", "5", "--params", R"({"A": 1} {"B": 2})"}, nullptr},
        {{"--params", "{}"}, "--params needs --scene"},
        {{"--gallery", "--scene", "1"}, "--gallery and --scene exclude each other"},
    };
    for (const auto& c : refused) {
        const CommandLine cl = Parse(c.args);
        EXPECT_FALSE(cl.error.empty()) << c.args.back();
        // The start of the message (the list of scenes grows as scenes are built).
        if (c.error) {
            EXPECT_EQ(cl.error.substr(0, std::strlen(c.error)), c.error);
        }
    }
    // Also pins --gallery as the first entry under its heading.
    EXPECT_NE(CommandLine::Usage("/data/").find("Developer options:\n  --gallery"), std::string::npos);
}

TEST(CommandLine, ASceneOpensDirectlyWithANewStoryRun) {
    test::GameHarness::Options options;
    options.scene = 5;
    // The parameters decide two things checked below: TEXT names a catalog string, shown as its
    // wording and not as the key, and NEXT_SCENE is the scene that follows without any input.
    options.sceneParameters["NEXT_SCENE"] = 1;
    options.sceneParameters["TEXT"] = "MOVING";
    test::GameHarness game(options);
    ASSERT_TRUE(game.ok());
    EXPECT_EQ(game.SceneId(), "5");
    EXPECT_EQ(game.Text("message"), "On the way...");
    ASSERT_NE(GameState::getGame(), nullptr);
    EXPECT_EQ(GameState::getGame()->GetFamily().size(), 6u);  // a new story's family
    EXPECT_TRUE(game.WaitForScene("1"));
}

TEST(CommandLine, HeadlessAloneAndTheHelpText) {
    // Nothing would end a headless run without a script: it plays the demo, and says why.
    CommandLine alone = Parse({"--headless"});
    EXPECT_TRUE(alone.error.empty()) << alone.error;
    EXPECT_TRUE(alone.demo);
    EXPECT_TRUE(alone.demoImplied);
    CommandLine scripted = Parse({"--headless", "--script", "a.script", "--verbose"});
    EXPECT_FALSE(scripted.demo);
    EXPECT_TRUE(scripted.verbose);
    // A demo asked for by name is not an implied one, so the flag tells the two cases apart.
    EXPECT_FALSE(Parse({"--demo"}).demoImplied);
    EXPECT_FALSE(Parse({"--headless", "--gallery"}).error.empty());

    // Usage prints the data directory it is given, so the same path must come back in the text.
    const std::string usage = CommandLine::Usage("/home/player/.local/share/hearthtower/hearthtower/");
    for (const char* part : {"/home/player/.local/share/hearthtower/hearthtower/",
                             "saves, settings, screenshots", "F11", "F12", "Escape", "--verbose"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
}
