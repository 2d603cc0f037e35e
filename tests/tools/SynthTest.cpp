// The synth tool and the shipped music and effects: rendering, refusal of bad scores, seamless loops.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;

// The tool sits at a fixed place beside the asset folder in the build tree.
std::string SynthPath() {
    return (fs::path(test::AssetDir()).parent_path().parent_path() / "tools/synth/synth").string();
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct RunResult {
    int status = -1;
    std::string errors;
};

RunResult RunSynth(const test::TempDir& dir, const std::string& score, const std::string& out) {
    const std::string scorePath = dir.path() + "score.score";
    std::ofstream(scorePath, std::ios::binary) << score;
    const std::string errPath = dir.path() + "stderr.txt";
    const std::string cmd = "'" + SynthPath() + "' '" + scorePath + "' '" + out + "' 2>'" + errPath + "'";
    RunResult r;
    int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.errors = ReadText(errPath);
    return r;
}

// Decoded sound as the game's mixer sees it: interleaved stereo, -1..1.
struct Decoded {
    std::vector<double> samples;
    size_t Frames() const { return samples.size() / 2; }
    double At(size_t frame, int ch) const { return samples[frame * 2 + ch]; }
};

class SynthTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The mixer needs a device; the dummy one serves wherever the test is started from.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Loads the file both ways the game does (music stream and effect chunk) and decodes it.
    static bool Load(const std::string& path, Decoded& out, double* musicSeconds = nullptr) {
        Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
        if (!music) return false;
        if (musicSeconds) *musicSeconds = Mix_MusicDuration(music);
        Mix_FreeMusic(music);
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
        if (!chunk) return false;
        const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
        out.samples.assign(pcm, pcm + chunk->alen / sizeof(int16_t));
        for (double& v : out.samples) v /= 32768.0;
        Mix_FreeChunk(chunk);
        return true;
    }

    // How far the last frame is from the first, against the steepest step near the seam: a click
    // stands out from the samples around it.
    static void ExpectSmoothSeam(const Decoded& d, const std::string& what) {
        const size_t n = d.Frames();
        ASSERT_GT(n, 256u);
        for (int ch = 0; ch < 2; ++ch) {
            double local = 0.0;
            for (size_t i = 1; i < 128; ++i) {
                local = std::max(local, std::fabs(d.At(i, ch) - d.At(i - 1, ch)));
                local = std::max(local, std::fabs(d.At(n - i, ch) - d.At(n - i - 1, ch)));
            }
            const double jump = std::fabs(d.At(0, ch) - d.At(n - 1, ch));
            EXPECT_LE(jump, 1.5 * local + 0.01) << what << " channel " << ch;
        }
    }
};

const char* kLoopScore = R"(title Seam check
tempo 120
steps 4
loop on
peak -3

instrument pad
  wave sine
  adsr 0.01 0.2 0.8 1.5
  volume 0.5
end

pattern bars
  C4+G4*8 r*8 | r*8 E4+B4*8 |
end

track main pad
  bars
end
)";

TEST_F(SynthTest, RendersLoopAndOneShotThatTheMixerLoadsAtTheirLength) {
    test::TempDir dir;
    const std::string out = dir.path() + "loop.ogg";
    RunResult r = RunSynth(dir, kLoopScore, out);
    ASSERT_EQ(r.status, 0) << r.errors;
    Decoded d;
    double seconds = 0;
    ASSERT_TRUE(Load(out, d, &seconds));
    // 32 sixteenths at 120 beats a minute: exactly 4 s, whatever rings past the end wraps round.
    EXPECT_EQ(d.Frames(), 4u * kRate);
    EXPECT_NEAR(seconds, 4.0, 0.01);

    const std::string shot = dir.path() + "shot.ogg";
    const char* kShot =
        "tempo 120\nloop off\npeak -3\nchannels 1\ninstrument i\n wave square 0.25\n adsr 0.001 0.05 0.5 "
        "0.1\n"
        "end\npattern p\n C5 G5\nend\ntrack t i\n p\nend\n";
    r = RunSynth(dir, kShot, shot);
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_TRUE(Load(shot, d));
    // Two sixteenths (0.25 s) and the 0.1 s release of the last note; the silent tail is cut.
    EXPECT_NEAR(d.Frames() / double(kRate), 0.35, 0.01);
    EXPECT_LT(std::fabs(d.At(0, 0)), 0.01);
    EXPECT_LT(std::fabs(d.At(d.Frames() - 1, 0)), 0.01);
}

TEST_F(SynthTest, LoopTailsWrapIntoTheStartWithoutAJump) {
    test::TempDir dir;
    const std::string out = dir.path() + "loop.ogg";
    ASSERT_EQ(RunSynth(dir, kLoopScore, out).status, 0);
    Decoded d;
    ASSERT_TRUE(Load(out, d));
    // The last chord is still sounding at the end, so a cut tail would show as a step.
    double endLevel = 0;
    for (size_t i = d.Frames() - 441; i < d.Frames(); ++i)
        endLevel = std::max(endLevel, std::fabs(d.At(i, 0)));
    ASSERT_GT(endLevel, 0.2);
    ExpectSmoothSeam(d, "seam check");
    EXPECT_LT(std::fabs(d.At(0, 0) - d.At(d.Frames() - 1, 0)), 0.03);
}

TEST_F(SynthTest, RefusesABadScoreNamingItsLineAndLeavesNoFile) {
    const std::string head = "tempo 100\ninstrument lead\n wave square\nend\n";  // lines 1 to 4
    struct Case {
        std::string score;
        int line;
        std::string reason;
    };
    const Case cases[] = {
        {head + "pattern a\n C4 H4\nend\ntrack t lead\n a\nend\n", 6, "unknown note \"H4\""},
        {head + "pattern a\n C4*3 | C4\nend\ntrack t lead\n a\nend\n", 6, "bar line"},
        {head + "pattern a\n C4\nend\ntrack t piano\n a\nend\n", 8, "unknown instrument \"piano\""},
        {head + "pattern a\n C4\nend\ntrack t lead\n a b\nend\n", 9, "unknown pattern \"b\""},
        {"tempo 1000\n" + head, 1, "tempo"},
        {head + "instrument pad\n wave square 2\nend\n", 6, "duty"},
        {head + "pattern a\n C4\n", 5, "not closed"},
        {head + "volume 3\n", 5, "unknown keyword"},
        {head, 4, "no track"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::string out = dir.path() + "out.ogg";
        RunResult r = RunSynth(dir, c.score, out);
        EXPECT_NE(r.status, 0) << c.reason;
        EXPECT_NE(r.errors.find("score.score:" + std::to_string(c.line) + ": error: "), std::string::npos)
            << r.errors;
        EXPECT_NE(r.errors.find(c.reason), std::string::npos) << r.errors;
        EXPECT_FALSE(fs::exists(out)) << c.reason;
        EXPECT_FALSE(fs::exists(out + ".part")) << c.reason;
    }
}

// Every registered sound exists in the build's assets, loads in the mixer, does not clip and has no
// offset; the music loops without a click at a sane loudness.
TEST_F(SynthTest, ShippedSoundsLoadAndMusicLoopsCleanly) {
    Json::Value table;
    std::istringstream json(ReadText(test::AssetDir() + "data/sound.json"));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), json, &table, nullptr));
    ASSERT_TRUE(table.isArray());
    ASSERT_FALSE(table.empty());
    for (const Json::Value& entry : table) {
        const std::string id = entry["ID"].asString(), path = entry["PATH"].asString();
        SCOPED_TRACE(id);
        Decoded d;
        ASSERT_TRUE(Load(test::AssetDir() + path + ".ogg", d)) << Mix_GetError();
        double peak = 0, sumSq = 0, sum = 0;
        for (double v : d.samples) {
            peak = std::max(peak, std::fabs(v));
            sum += v;
            sumSq += v * v;
        }
        const double rmsDb = 10 * std::log10(sumSq / d.samples.size());
        EXPECT_LT(peak, 0.99);
        EXPECT_GT(peak, 0.1);
        EXPECT_LT(std::fabs(sum / d.samples.size()), 0.005);
        const std::string score =
            ReadText(std::string(HT_SOURCE_DIR) + "/sound/" + fs::path(path).filename().string() + ".score");
        if (score.find("\nloop on") == std::string::npos) continue;
        EXPECT_GT(rmsDb, -30.0);
        EXPECT_LT(rmsDb, -9.0);
        ExpectSmoothSeam(d, id);
    }
}

}  // namespace
