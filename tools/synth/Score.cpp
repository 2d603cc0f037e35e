/*
 * Turns the text of a score into a Score, line by line. ParseScore cuts a line into words and
 * hands them to a Parser, which remembers the open block and reads the words as a global setting,
 * an instrument setting, notes or a track's sequence. A failed check throws a Failure, which
 * ParseScore turns into a false answer with a line and a reason. Tracks point to their instrument
 * and patterns, so those must be defined above them in the text. After the last line, Finish looks
 * for an unclosed block and a missing track.
 */
#include "Score.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace synth {
namespace {

// A failed check anywhere in the parser: carries the reason up to the line loop.
struct Failure {
    // Stays empty when Finish throws, because Finish has by then filled the ParseError itself.
    std::string message;
};

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// Splits at whitespace, which also drops the '\r' that Windows line ends leave after getline. A
// blank line or a pure comment gives an empty list; ParseScore skips those, so the parser may read
// t[0] unchecked.
std::vector<std::string> Tokenize(const std::string& line) {
    std::vector<std::string> tokens;
    std::istringstream in(line);
    std::string token;
    while (in >> token) {
        // A comment starts at a '#' that begins a word, so sharps such as C#4 stay notes.
        if (token[0] == '#') break;
        tokens.push_back(token);
    }
    return tokens;
}

double Number(const std::string& text, double lo, double hi, const std::string& what) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(begin, &end);
    // strtod stops at the first character it cannot use, so `end` must reach the terminator: "12x"
    // fails here, and so does an empty text. errno catches values too large for a double; isfinite
    // catches "inf" and "nan", which strtod accepts.
    if (end == begin || *end != '\0' || errno != 0 || !std::isfinite(v))
        throw Failure{what + ": " + Quote(text) + " is not a number"};
    // Both limits are allowed values. A NaN would slip through these comparisons, so it has to be
    // rejected above.
    if (v < lo || v > hi) {
        std::ostringstream os;
        os << what << ": " << text << " is outside " << lo << " to " << hi;
        throw Failure{os.str()};
    }
    return v;
}

// Number checks the range first, so the cast at the end cannot overflow. "4.0" passes as 4, "4.5"
// does not.
int Integer(const std::string& text, int lo, int hi, const std::string& what) {
    double v = Number(text, lo, hi, what);
    if (v != std::floor(v)) throw Failure{what + ": " + Quote(text) + " is not a whole number"};
    return static_cast<int>(v);
}

// t[0] is the keyword and does not count: "tempo 120" has one value. The list must not be empty,
// or the subtraction would wrap around.
void Expect(const std::vector<std::string>& t, size_t minArgs, size_t maxArgs) {
    size_t args = t.size() - 1;
    if (args < minArgs || args > maxArgs) {
        std::ostringstream os;
        os << Quote(t[0]) << " takes ";
        if (minArgs == maxArgs)
            os << minArgs;
        else
            os << minArgs << " to " << maxArgs;
        os << " values, found " << args;
        throw Failure{os.str()};
    }
}

// The casts matter because the cctype functions are undefined for negative values, and a char can
// be negative. Keeping '*', ':' and '^' out of names is what lets TrackLine cut suffixes off a
// pattern name.
bool ValidName(const std::string& name) {
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// Hands the name back so the check can stand inside the expression that uses it.
std::string CheckedName(const std::string& name, const std::string& what) {
    if (!ValidName(name)) throw Failure{what + " name " + Quote(name) + " must be letters, digits and _"};
    return name;
}

// "C4" = 60; letter, optional '#' or 'b', octave 0 to 9.
int ParsePitch(const std::string& text) {
    // The table starts at A so the letter can index it, but an octave starts at C; hence A and B
    // hold the highest values.
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    size_t i = 0;
    // The letter may be in either case, but a flat is a small 'b': "bb3" is B flat 3, or 58. An
    // empty text becomes a space, which fails the range test below.
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text.empty() ? ' ' : text[0])));
    if (letter < 'A' || letter > 'G') throw Failure{"unknown note " + Quote(text)};
    int semi = kSemitone[letter - 'A'];
    ++i;
    if (i < text.size() && text[i] == '#') {
        ++semi;
        ++i;
    } else if (i < text.size() && text[i] == 'b') {
        --semi;
        ++i;
    }
    // Exactly one character may be left after the letter and its accidental, so "C", "C10" and
    // "C-1" all fail.
    if (i + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        throw Failure{"note " + Quote(text) + " needs one octave digit, as in C4 or F#3"};
    // C4 gives 12 * (4 + 1) + 0 = 60. An accidental may cross the octave: Cb4 gives 60 - 1 = 59,
    // the same as B3.
    return 12 * (text[i] - '0' + 1) + semi;
}

// Splits "body*count:velocity" style suffixes off a token; answers the body.
std::string SplitSuffix(const std::string& token, char mark, std::string& suffix) {
    // For the mark '*', "C4*2:0.8" puts "2" in `suffix` and answers "C4:0.8", ready for a second
    // call with ':'. A suffix ends at the next mark of any kind, so the suffixes may come in
    // either order. Without the mark `suffix` is left alone, so callers pass an empty string and
    // read "still empty" as "not given".
    size_t at = token.find(mark);
    if (at == std::string::npos) return token;
    size_t next = token.find_first_of("*:^", at + 1);
    suffix = token.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    if (suffix.empty()) throw Failure{"nothing after " + std::string(1, mark) + " in " + Quote(token)};
    return token.substr(0, at) + (next == std::string::npos ? "" : token.substr(next));
}

// Without suffixes a note keeps the defaults of Note: one step at velocity 1. A repeated suffix is
// not dropped silently: in "C4*2*3" the "*3" stays in the body, where ParsePitch rejects it.
Note ParseNoteToken(const std::string& token, double start) {
    std::string len, vel;
    std::string body = SplitSuffix(SplitSuffix(token, '*', len), ':', vel);
    Note note;
    note.start = start;
    if (!len.empty()) note.length = Number(len, 0.001, 4096, "length of " + Quote(token));
    if (!vel.empty()) note.velocity = Number(vel, 0, 2, "velocity of " + Quote(token));
    // A rest is returned without pitches but with its length, which PatternLine needs to move on.
    // The suffixes are read before this, so a bad length on a rest is reported too.
    if (body == "r" || body == "R") return note;
    std::istringstream parts(body);
    std::string part;
    while (std::getline(parts, part, '+')) note.pitches.push_back(ParsePitch(part));
    // The list is empty for a token such as "*2", whose body has nothing for the loop to read.
    if (note.pitches.empty() || note.pitches.size() > 8)
        throw Failure{"chord " + Quote(token) + " must have 1 to 8 notes"};
    return note;
}

// Keeps what must survive from one line to the next: the open block, its name and the line that
// opened it. Blocks do not nest: while one is open, its own reader gets the lines, so "track"
// inside an instrument is an unknown setting. The caller sets line_ before each call of Line and
// calls Finish after the last.
class Parser {
public:
    explicit Parser(Score& score) : score_(score) {}

    void Line(const std::vector<std::string>& t) {
        // Tested before the switch, so one word closes every kind of block and a stray "end" is
        // reported.
        if (t[0] == "end") return End();
        switch (block_) {
            case Block::None:
                return Global(t);
            case Block::Instrument:
                return InstrumentLine(t);
            case Block::Pattern:
                return PatternLine(t);
            case Block::Track:
                return TrackLine(t);
        }
    }

    // Checks that need the whole file; answers the line to blame.
    void Finish(int lastLine, ParseError& error) {
        if (block_ != Block::None) {
            // Blames the line that opened the block. A message in the Failure would be paired with
            // the current line instead, so the error is written directly.
            error = {blockLine_, "block " + Quote(blockName_) + " is not closed with \"end\""};
            throw Failure{};
        }
        if (score_.tracks.empty()) {
            // For an empty text lastLine is 0.
            error = {lastLine, "the score has no track"};
            throw Failure{};
        }
    }

private:
    enum class Block { None, Instrument, Pattern, Track };

    void Open(Block block, const std::string& name) {
        block_ = block;
        blockName_ = name;
        // line_ is still the line of the opening keyword here; Finish needs it if the "end" never
        // comes.
        blockLine_ = line_;
    }

    void End() {
        if (block_ == Block::None) throw Failure{"\"end\" without a block to close"};
        if (block_ == Block::Pattern) {
            Pattern& p = score_.patterns[blockName_];
            // Rests count towards the length, so a pattern of rests alone is allowed, while one
            // holding just bar lines is not.
            if (p.length <= 0) throw Failure{"pattern " + Quote(blockName_) + " is empty"};
        }
        if (block_ == Block::Track && score_.tracks.back().sequence.empty())
            throw Failure{"track " + Quote(blockName_) + " plays nothing"};
        block_ = Block::None;
    }

    void Global(const std::vector<std::string>& t) {
        const std::string& k = t[0];
        if (k == "title") {
            Expect(t, 1, 64);
            score_.title.clear();
            // The words are joined again with single spaces, so wider gaps in the title shrink to
            // one.
            for (size_t i = 1; i < t.size(); ++i) score_.title += (i > 1 ? " " : "") + t[i];
        } else if (k == "tempo") {
            Expect(t, 1, 1);
            score_.tempo = Number(t[1], 20, 400, "tempo");
        } else if (k == "steps") {
            Expect(t, 1, 1);
            score_.stepsPerBeat = Integer(t[1], 1, 64, "steps");
            // A bar defaults to four beats: "steps 3" alone gives 12 steps. CheckBar uses the
            // value in force when it meets a bar line, so a later change does not recheck earlier
            // patterns.
            if (!barSet_) score_.stepsPerBar = score_.stepsPerBeat * 4;
        } else if (k == "bar") {
            Expect(t, 1, 1);
            score_.stepsPerBar = Integer(t[1], 1, 1024, "bar");
            barSet_ = true;
        } else if (k == "loop") {
            Expect(t, 1, 1);
            if (t[1] != "on" && t[1] != "off") throw Failure{"loop is \"on\" or \"off\""};
            score_.loop = t[1] == "on";
        } else if (k == "channels") {
            Expect(t, 1, 1);
            score_.channels = Integer(t[1], 1, 2, "channels");
        } else if (k == "quality") {
            Expect(t, 1, 1);
            score_.quality = Number(t[1], -0.1, 1.0, "quality");
        } else if (k == "peak") {
            Expect(t, 1, 1);
            score_.peakDb = Number(t[1], -40, 0, "peak");
        } else if (k == "gain") {
            Expect(t, 1, 1);
            score_.gain = Number(t[1], 0, 8, "gain");
        } else if (k == "instrument") {
            Expect(t, 1, 1);
            // Must come before the [] below, which would quietly reopen an existing instrument.
            // Patterns have a map of their own, so a pattern may share an instrument's name.
            NewName(score_.instruments, CheckedName(t[1], "instrument"), "instrument");
            score_.instruments[t[1]].name = t[1];
            Open(Block::Instrument, t[1]);
        } else if (k == "pattern") {
            Expect(t, 1, 1);
            NewName(score_.patterns, CheckedName(t[1], "pattern"), "pattern");
            score_.patterns[t[1]].name = t[1];
            Open(Block::Pattern, t[1]);
        } else if (k == "track") {
            StartTrack(t);
        } else {
            throw Failure{"unknown keyword " + Quote(k)};
        }
    }

    template <class Map>
    void NewName(const Map& map, const std::string& name, const std::string& what) {
        if (map.count(name)) throw Failure{what + " " + Quote(name) + " is defined twice"};
    }

    void StartTrack(const std::vector<std::string>& t) {
        Expect(t, 2, 2);
        // Uses find because [] would add an empty instrument for an unknown name.
        auto it = score_.instruments.find(t[2]);
        if (it == score_.instruments.end())
            throw Failure{"unknown instrument " + Quote(t[2]) + " (define it above the track)"};
        for (const Track& other : score_.tracks)
            if (other.name == t[1]) throw Failure{"track " + Quote(t[1]) + " is defined twice"};
        // The instrument is complete by now, since its block had to be closed before "track" could
        // be read as a keyword.
        score_.tracks.push_back(Track{CheckedName(t[1], "track"), &it->second, {}});
        Open(Block::Track, t[1]);
    }

    void InstrumentLine(const std::vector<std::string>& t) {
        Instrument& in = score_.instruments[blockName_];
        using Setter = std::function<void(Instrument&, const std::vector<std::string>&)>;
        // One setting: a line whose first word equals `name` must bring minArgs to maxArgs values
        // before `set` may store them.
        struct Key {
            const char* name;
            size_t minArgs, maxArgs;
            Setter set;
        };
        // Built once and shared by all instruments, so the setters receive the instrument as an
        // argument and capture nothing.
        static const Key kKeys[] = {
            {"wave", 1, 2, SetWave},
            {"adsr", 4, 4,
             [](Instrument& i, const auto& a) {
                 i.attack = Number(a[1], 0, 30, "attack");
                 i.decay = Number(a[2], 0, 30, "decay");
                 i.sustain = Number(a[3], 0, 1, "sustain");
                 i.release = Number(a[4], 0, 30, "release");
             }},
            {"volume", 1, 1, [](Instrument& i, const auto& a) { i.volume = Number(a[1], 0, 4, "volume"); }},
            {"pan", 1, 1, [](Instrument& i, const auto& a) { i.pan = Number(a[1], -1, 1, "pan"); }},
            {"detune", 1, 1,
             [](Instrument& i, const auto& a) { i.detuneCents = Number(a[1], -1200, 1200, "detune"); }},
            {"unison", 2, 2,
             [](Instrument& i, const auto& a) {
                 i.unison = Integer(a[1], 1, 8, "unison voices");
                 i.unisonCents = Number(a[2], 0, 100, "unison spread");
             }},
            {"vibrato", 2, 3,
             [](Instrument& i, const auto& a) {
                 i.vibratoRate = Number(a[1], 0, 40, "vibrato rate");
                 i.vibratoDepth = Number(a[2], 0, 12, "vibrato depth");
                 // The size includes the keyword, so it is 4 when the third value is given.
                 // Without it the delay keeps its earlier value.
                 if (a.size() > 3) i.vibratoDelay = Number(a[3], 0, 30, "vibrato delay");
             }},
            {"tremolo", 2, 2,
             [](Instrument& i, const auto& a) {
                 i.tremoloRate = Number(a[1], 0, 40, "tremolo rate");
                 i.tremoloDepth = Number(a[2], 0, 1, "tremolo depth");
             }},
            {"slide", 2, 2,
             [](Instrument& i, const auto& a) {
                 i.slideSemitones = Number(a[1], -96, 96, "slide");
                 i.slideTime = Number(a[2], 0.001, 30, "slide time");
             }},
            {"filter", 2, 3, SetFilter},
            {"sweep", 2, 2,
             [](Instrument& i, const auto& a) {
                 i.sweepTo = Number(a[1], 10, 20000, "sweep target");
                 // The lower limit stays above 0, the time that means no sweep.
                 i.sweepTime = Number(a[2], 0.001, 30, "sweep time");
             }},
            {"gate", 1, 1, [](Instrument& i, const auto& a) { i.gate = Number(a[1], 0.01, 1, "gate"); }},
            {"echo", 3, 3,
             [](Instrument& i, const auto& a) {
                 i.echoTime = Number(a[1], 0.01, 2, "echo time");
                 i.echoFeedback = Number(a[2], 0, 0.9, "echo feedback");
                 i.echoMix = Number(a[3], 0, 1, "echo mix");
             }},
            {"transpose", 1, 1,
             [](Instrument& i, const auto& a) { i.transpose = Integer(a[1], -48, 48, "transpose"); }},
        };
        for (const Key& key : kKeys) {
            if (t[0] != key.name) continue;
            // Must run before the setter, which indexes the values without looking at their
            // number.
            Expect(t, key.minArgs, key.maxArgs);
            key.set(in, t);
            return;
        }
        throw Failure{"unknown instrument setting " + Quote(t[0])};
    }

    // "wave square" without a duty leaves the duty as it was: 0.5 unless an earlier line changed
    // it.
    static void SetWave(Instrument& i, const std::vector<std::string>& a) {
        static const std::pair<const char*, Wave> kWaves[] = {{"square", Wave::Square},
                                                              {"triangle", Wave::Triangle},
                                                              {"saw", Wave::Saw},
                                                              {"sine", Wave::Sine},
                                                              {"noise", Wave::Noise}};
        for (const auto& [name, wave] : kWaves) {
            if (a[1] != name) continue;
            i.wave = wave;
            if (a.size() > 2) {
                if (wave != Wave::Square) throw Failure{"only a square wave takes a duty"};
                i.duty = Number(a[2], 0.05, 0.95, "duty");
            }
            return;
        }
        throw Failure{"unknown wave " + Quote(a[1]) + " (square, triangle, saw, sine, noise)"};
    }

    static void SetFilter(Instrument& i, const std::vector<std::string>& a) {
        static const std::pair<const char*, FilterType> kTypes[] = {{"lowpass", FilterType::Lowpass},
                                                                    {"highpass", FilterType::Highpass},
                                                                    {"bandpass", FilterType::Bandpass}};
        // None doubles as "no match" below. Without this reset, a type set by an earlier filter
        // line would hide an unknown name.
        i.filter = FilterType::None;
        for (const auto& [name, type] : kTypes)
            if (a[1] == name) i.filter = type;
        if (i.filter == FilterType::None)
            throw Failure{"unknown filter " + Quote(a[1]) + " (lowpass, highpass, bandpass)"};
        i.cutoff = Number(a[2], 10, 20000, "cutoff");
        if (a.size() > 3) i.resonance = Number(a[3], 0.3, 20, "resonance");
    }

    // A pattern may run over several lines, because its notes and length build up in the score
    // until "end".
    void PatternLine(const std::vector<std::string>& t) {
        Pattern& p = score_.patterns[blockName_];
        for (const std::string& token : t) {
            if (token == "|") {
                CheckBar(p);
                continue;
            }
            // The length so far is also the start of the next note. "C4*2 r E4" starts C4 at 0 and
            // E4 at 3, and the pattern ends up 4 steps long; the rest moves the position but is
            // not stored.
            Note note = ParseNoteToken(token, p.length);
            p.length += note.length;
            if (!note.pitches.empty()) p.notes.push_back(note);
        }
    }

    void CheckBar(const Pattern& p) {
        double bars = p.length / score_.stepsPerBar;
        // Accepts any whole number of bars, including 0, so a bar line may follow two bars at
        // once. The tolerance absorbs rounding in sums of fractions, not imprecise lengths: with
        // 16 steps to a bar, 15.999 steps are 0.99994 bars and fail.
        if (std::fabs(bars - std::round(bars)) > 1e-6) {
            std::ostringstream os;
            os << "bar line after " << p.length << " steps of pattern " << Quote(p.name) << ": a bar is "
               << score_.stepsPerBar << " steps";
            throw Failure{os.str()};
        }
    }

    void TrackLine(const std::vector<std::string>& t) {
        // StartTrack added this track, and none can follow before the block is closed, so the last
        // one is the open one.
        Track& track = score_.tracks.back();
        for (const std::string& token : t) {
            std::string shift, count;
            // "verse^-12*2" first gives up "-12" and becomes "verse*2", then gives up "2" and
            // leaves "verse".
            std::string name = SplitSuffix(SplitSuffix(token, '^', shift), '*', count);
            auto it = score_.patterns.find(name);
            if (it == score_.patterns.end())
                throw Failure{"unknown pattern " + Quote(name) + " (define it above the track)"};
            // Starts as one plain pass without a shift; the suffixes replace these values when
            // given. The pattern was closed before this track opened, so it is complete.
            SequenceItem item{&it->second, 0, 1};
            if (!shift.empty()) item.transpose = Integer(shift, -48, 48, "transpose of " + Quote(token));
            if (!count.empty()) item.repeat = Integer(count, 1, 256, "repeat of " + Quote(token));
            track.sequence.push_back(item);
        }
    }

public:
    // Set by ParseScore before each line and read by Open.
    int line_ = 0;

private:
    Score& score_;
    Block block_ = Block::None;
    bool barSet_ = false;  // an explicit bar length outlasts a later change of steps
    // Also the map key by which the readers and End find the open instrument or pattern.
    std::string blockName_;
    int blockLine_ = 0;
};

}  // namespace

// The score is cleared first but not rolled back on failure, so after a false answer it may hold
// whatever was read before the bad line.
bool ParseScore(const std::string& text, Score& score, ParseError& error) {
    score = Score{};
    Parser parser(score);
    // Editors on some systems start a UTF-8 file with a byte-order mark; it is not part of line 1.
    const bool bom = text.rfind("\xEF\xBB\xBF", 0) == 0;
    std::istringstream in(bom ? text.substr(3) : text);
    std::string line;
    int number = 0;
    try {
        while (std::getline(in, line)) {
            // Blank lines and comments count too, so the number matches what an editor shows.
            ++number;
            parser.line_ = number;
            std::vector<std::string> tokens = Tokenize(line);
            if (!tokens.empty()) parser.Line(tokens);
        }
    } catch (const Failure& f) {
        error = {number, f.message};
        return false;
    }
    // Kept apart from the loop's try because its handler would overwrite the error that Finish has
    // filled with an empty message.
    try {
        parser.Finish(number, error);
    } catch (const Failure&) {
        return false;
    }
    return true;
}

}  // namespace synth
