#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/CommandLine.h"

namespace {
CommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "hearthtower");
    return CommandLine::Parse(static_cast<int>(args.size()), args.data());
}
}  // namespace

TEST(CommandLine, OptionsAndRefusals) {
    CommandLine cl = Parse({"--headless", "--seed", "42", "--script", "a.script", "--data-dir", "/tmp/x", "--ads",
                            "none", "--lang", "KOR", "--gallery"});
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

    const std::vector<std::vector<const char*>> refused = {
        {"--seed"},          {"--seed", "-1"},     {"--seed", "12x"},       {"--seed", "4294967296"},
        {"--ads", "always"}, {"--lang", "FRA"},    {"--script"},            {"--frobnicate"},
        {"--demo", "--script", "a.script"},
        {"--window", "1280"}, {"--window", "x720"}, {"--window", "100x720"}, {"--window", "1280x72000"},
        {"--window", "12a0x720"},
    };
    for (const auto& args : refused) EXPECT_FALSE(Parse(args).error.empty()) << args[0];
    EXPECT_EQ(Parse({"--seed", "4294967295"}).app.seed, 4294967295u);
    const CommandLine wide = Parse({"--window", "1920x1080"});
    EXPECT_TRUE(wide.error.empty()) << wide.error;
    EXPECT_EQ(wide.windowWidth, 1920);
    EXPECT_EQ(wide.windowHeight, 1080);
}
