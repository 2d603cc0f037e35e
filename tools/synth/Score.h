#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace synth {

enum class Wave { Square, Triangle, Saw, Sine, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct Instrument {
    std::string name;
    Wave wave = Wave::Square;
    double duty = 0.5;
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    double volume = 0.5;
    double pan = 0.0;
    double detuneCents = 0.0;
    int unison = 1;
    double unisonCents = 0.0;
    double vibratoRate = 0.0, vibratoDepth = 0.0, vibratoDelay = 0.0;
    double tremoloRate = 0.0, tremoloDepth = 0.0;
    double slideSemitones = 0.0, slideTime = 0.0;
    FilterType filter = FilterType::None;
    double cutoff = 1000.0, resonance = 0.707;
    double sweepTo = 0.0, sweepTime = 0.0;  // sweepTime 0: the cutoff stays put
    double gate = 1.0;
    double echoTime = 0.0, echoFeedback = 0.0, echoMix = 0.0;
    int transpose = 0;
};

// One note or chord of a pattern, counted in steps from the pattern's start.
struct Note {
    double start = 0.0;
    double length = 1.0;
    std::vector<int> pitches;  // MIDI numbers (C4 = 60); empty for a rest
    double velocity = 1.0;
};

struct Pattern {
    std::string name;
    double length = 0.0;  // steps
    std::vector<Note> notes;
};

// One entry of a track's sequence: a pattern, shifted and repeated.
struct SequenceItem {
    const Pattern* pattern = nullptr;
    int transpose = 0;
    int repeat = 1;
};

struct Track {
    std::string name;
    const Instrument* instrument = nullptr;
    std::vector<SequenceItem> sequence;
};

struct Score {
    std::string title;
    double tempo = 120.0;
    int stepsPerBeat = 4;
    int stepsPerBar = 16;
    bool loop = false;
    int channels = 2;
    int sampleRate = 44100;
    double quality = 0.4;
    std::optional<double> peakDb;  // normalise the peak to this level
    double gain = 1.0;
    // Node-based so the pointers in tracks stay valid while the score grows.
    std::map<std::string, Instrument> instruments;
    std::map<std::string, Pattern> patterns;
    std::vector<Track> tracks;
};

struct ParseError {
    int line = 0;
    std::string message;
};

// Parses the score text; on failure answers false and fills `error` with the line and reason.
bool ParseScore(const std::string& text, Score& score, ParseError& error);

}  // namespace synth
