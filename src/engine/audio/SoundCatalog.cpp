/*
 * Parses the two JSON content files into SoundDefinition records and answers lookups by name. Load
 * reads each file and passes its text to LoadEffects or LoadMusic, which first gather the file's
 * shared instruments and then run ParseDefinition on each entry. ParseDefinition turns each part
 * into a Track, with ParsePartNotes expanding the compact note text into timed NoteEvents. Parse
 * errors travel as exceptions up to Guarded or ParseInstruments, which log them and carry on, so
 * one bad entry does not cost the others.
 */
#include "engine/audio/SoundCatalog.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/JsonNumber.h"
#include "engine/core/Log.h"

using nlohmann::json;

namespace {

// Content mistakes are reported by throwing inside one definition's parse; the caller logs and skips it.
struct ContentError {
    std::string what;
};

// A missing key gives the fallback, while a key holding anything but a number, null included,
// rejects the definition. find also reports "missing" when j is not an object, so a setting group
// written as a plain value simply yields fallbacks.
float Num(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw ContentError{std::string("'") + key + "' is not a number"};
    return it->get<float>();
}

Waveform ParseWave(const std::string& name) {
    if (name == "sine") return Waveform::Sine;
    if (name == "triangle") return Waveform::Triangle;
    if (name == "square") return Waveform::Square;
    if (name == "saw") return Waveform::Saw;
    if (name == "noise") return Waveform::Noise;
    throw ContentError{"unknown wave '" + name + "'"};
}

Oscillator ParseOscillator(const json& j) {
    Oscillator o;
    o.wave = ParseWave(j.value("wave", std::string("sine")));
    // Kept short of 0 and 1, where a square wave would be flat and therefore silent.
    o.duty = std::clamp(Num(j, "duty", o.duty), 0.05f, 0.95f);
    o.ratio = Num(j, "ratio", o.ratio);
    o.detuneCents = Num(j, "detune", o.detuneCents);
    o.gain = Num(j, "gain", o.gain);
    o.decay = Num(j, "decay", o.decay);
    return o;
}

Instrument ParseInstrument(const json& j) {
    if (!j.is_object()) throw ContentError{"instrument is not an object"};
    Instrument ins;
    if (auto it = j.find("osc"); it != j.end()) {
        for (const auto& o : *it) ins.oscillators.push_back(ParseOscillator(o));
    } else {
        // Short form: without "osc" the instrument object itself is read as its single oscillator.
        ins.oscillators.push_back(ParseOscillator(j));
    }
    if (auto it = j.find("env"); it != j.end()) {
        // The floors keep each stage longer than zero, so a definition asking for 0 still gets a
        // very short ramp.
        ins.envelope.attack = std::max(0.0005f, Num(*it, "a", ins.envelope.attack));
        ins.envelope.decay = std::max(0.0005f, Num(*it, "d", ins.envelope.decay));
        ins.envelope.sustain = std::clamp(Num(*it, "s", ins.envelope.sustain), 0.0f, 1.0f);
        ins.envelope.release = std::max(0.002f, Num(*it, "r", ins.envelope.release));
    }
    ins.gain = Num(j, "gain", ins.gain);
    ins.pan = std::clamp(Num(j, "pan", ins.pan), -1.0f, 1.0f);
    ins.gate = std::clamp(Num(j, "gate", ins.gate), 0.01f, 1.0f);
    if (auto it = j.find("slide"); it != j.end()) {
        ins.slideFrom = Num(*it, "from", 0.0f);
        ins.slideTime = std::max(0.001f, Num(*it, "time", 0.05f));
    }
    // Being present is what switches a group on. Without "vibrato" the depth stays 0; an empty
    // object gives 5 Hz at 0.1 semitones. "filter" works alike: left out, the cutoff stays 0 and
    // the voice is unfiltered; empty, it becomes 2000 Hz.
    if (auto it = j.find("vibrato"); it != j.end()) {
        ins.vibratoRate = Num(*it, "rate", 5.0f);
        ins.vibratoDepth = Num(*it, "depth", 0.1f);
        ins.vibratoDelay = Num(*it, "delay", 0.0f);
    }
    if (auto it = j.find("filter"); it != j.end()) {
        ins.cutoff = Num(*it, "cutoff", 2000.0f);
        ins.cutoffEnv = Num(*it, "env", 0.0f);
        ins.resonance = std::clamp(Num(*it, "q", ins.resonance), 0.5f, 8.0f);
    }
    return ins;
}

using InstrumentMap = std::map<std::string, Instrument, std::less<>>;

InstrumentMap ParseInstruments(const json& root) {
    InstrumentMap out;
    auto it = root.find("instruments");
    if (it == root.end()) return out;
    for (const auto& [name, j] : it->items()) {
        try {
            // The right side is evaluated before out[name] creates the entry, so a failed
            // instrument leaves no half-made one behind. Definitions that refer to it then fail as
            // "unknown instrument".
            out[name] = ParseInstrument(j);
        } catch (const ContentError& e) {
            Log::Error("Audio content: instrument '" + name + "': " + e.what);
        } catch (const json::exception& e) {
            Log::Error("Audio content: instrument '" + name + "': " + e.what());
        }
    }
    return out;
}

// Splits on whitespace. A bar line is dropped only when it stands alone; in "C4|" it stays part of
// the token, which then fails as a bad note.
std::vector<std::string> SplitTokens(std::string_view text) {
    std::vector<std::string> out;
    std::istringstream in{std::string(text)};
    std::string token;
    while (in >> token)
        if (token != "|") out.push_back(token);
    return out;
}

float ParseNumber(const std::string& text) {
    size_t used = 0;
    float v = 0;
    try {
        v = std::stof(text, &used);
    } catch (...) {
        used = 0;
    }
    // stof stops at the first character it cannot use, so comparing used with the length rejects
    // trailing text: "1.5x" uses 3 of 4 characters.
    if (used != text.size() || !std::isfinite(v)) throw ContentError{"bad number '" + text + "'"};
    return v;
}

// A note token: PITCH[:BEATS][@VELOCITY]; PITCH is a note name, notes joined by '+', or R for a rest.
struct Token {
    std::vector<float> freqs;  // empty for a rest
    float beats = 1.0f;
    float velocity = 1.0f;
};

Token ParseToken(const std::string& token) {
    Token t;
    std::string body = token;
    if (auto at = body.find('@'); at != std::string::npos) {
        t.velocity = ParseNumber(body.substr(at + 1));
        body.resize(at);
    }
    if (auto colon = body.find(':'); colon != std::string::npos) {
        t.beats = ParseNumber(body.substr(colon + 1));
        body.resize(colon);
    }
    if (t.beats <= 0) throw ContentError{"note '" + token + "' has no length"};
    if (body == "R" || body == "r") return t;
    size_t from = 0;
    // The test is <= so that a trailing '+' gets one more pass: "C4+" yields an empty second name,
    // which is rejected instead of ignored.
    while (from <= body.size()) {
        size_t plus = body.find('+', from);
        std::string name = body.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
        auto f = NoteFrequency(name);
        if (!f) throw ContentError{"bad note '" + name + "' in '" + token + "'"};
        t.freqs.push_back(*f);
        if (plus == std::string::npos) break;
        from = plus + 1;
    }
    return t;
}

// Builds one part's notes (beats from the part's start) and returns the length of one repeat.
float ParsePartNotes(const json& part, float transposeRatio, std::vector<NoteEvent>& notes) {
    // Running position in beats. It moves on for rests as well, so the returned length includes
    // silence at the end and repeats stay in time. When a part has several of the keys, "notes"
    // wins over "chords" and "chords" over "hits".
    float at = 0;
    float baseVelocity = Num(part, "velocity", 1.0f);
    if (auto it = part.find("notes"); it != part.end()) {
        for (const auto& s : SplitTokens(it->get<std::string>())) {
            Token t = ParseToken(s);
            for (float f : t.freqs) notes.push_back({at, t.beats, f * transposeRatio, t.velocity * baseVelocity});
            at += t.beats;
        }
    } else if (auto it = part.find("chords"); it != part.end()) {
        auto arp = part.find("arp");
        for (const auto& s : SplitTokens(it->get<std::string>())) {
            Token t = ParseToken(s);
            // A rest takes this branch even with an arpeggio: it adds no notes here, whereas below
            // its empty freqs would make n zero and idx / n a division by zero.
            if (arp == part.end() || t.freqs.empty()) {
                for (float f : t.freqs) notes.push_back({at, t.beats, f * transposeRatio, t.velocity * baseVelocity});
            } else {
                std::vector<int> pattern = arp->value("pattern", std::vector<int>{0, 1, 2, 1});
                float step = Num(*arp, "step", 0.5f);
                if (pattern.empty() || step <= 0) throw ContentError{"arp needs a pattern and a step"};
                float octave = std::exp2(Num(*arp, "octave", 0.0f));
                int n = static_cast<int>(t.freqs.size());
                // Rounded to whole steps, at least one: 4 beats at step 0.5 give 8 notes. The
                // position still advances by the chord's own beats, so a step that does not divide
                // them evenly leaves a gap or an overlap but does not shift the next chord.
                int count = std::max(1, static_cast<int>(std::lround(t.beats / step)));
                for (int k = 0; k < count; ++k) {
                    int idx = pattern[k % pattern.size()];
                    if (idx < 0) continue;        // a rest in the pattern
                    const int octaves = idx / n;  // whole octaves above the scale
                    // An index past the chord wraps around to a higher octave: with three notes,
                    // index 4 gives 4 / 3 = 1 octave up and 4 % 3 = 1, the second note.
                    float f = t.freqs[idx % n] * std::exp2(static_cast<float>(octaves)) * octave;
                    notes.push_back({at + k * step, step, f * transposeRatio, t.velocity * baseVelocity});
                }
            }
            at += t.beats;
        }
    } else if (auto it = part.find("hits"); it != part.end()) {
        float step = Num(part, "step", 0.25f);
        auto f = NoteFrequency(part.value("note", std::string("C4")));
        if (!f || step <= 0) throw ContentError{"hits need a note and a step"};
        for (char c : it->get<std::string>()) {
            // Spaces and bars are for reading only and take no time; every accepted character
            // after this takes one step. At step 0.25, "x.o." puts hits at beats 0 and 0.5, the
            // second at 0.55 of the velocity, and returns a length of 1.
            if (c == ' ' || c == '|') continue;
            if (c == 'x' || c == 'X') notes.push_back({at, step, *f * transposeRatio, baseVelocity});
            else if (c == 'o') notes.push_back({at, step, *f * transposeRatio, 0.55f * baseVelocity});
            else if (c != '.' && c != '-') throw ContentError{std::string("bad hit '") + c + "'"};
            at += step;
        }
    } else {
        throw ContentError{"part has no notes, chords or hits"};
    }
    return at;
}

// Builds a whole definition or throws, so callers never store a partial one. extraTranspose, in
// semitones, is how a series shifts its shared template for each step.
SoundDefinition ParseDefinition(const std::string& name, const json& j, SoundKind kind,
                                const InstrumentMap& instruments, float extraTranspose = 0.0f) {
    if (!j.is_object()) throw ContentError{"definition is not an object"};
    SoundDefinition def;
    def.name = name;
    def.kind = kind;
    def.tempo = Num(j, "tempo", kind == SoundKind::Music ? 90.0f : 60.0f);
    // SecondsPerBeat divides by the tempo.
    if (def.tempo <= 0) throw ContentError{"tempo must be positive"};
    def.level = std::clamp(Num(j, "level", def.level), 0.05f, 0.98f);
    if (kind == SoundKind::Music) {
        def.loop = true;
        // With the defaults, 8 bars of 4 beats make 32 beats, which at tempo 90 last 32 * 60 / 90,
        // about 21.3 seconds.
        def.loopBeats = Num(j, "bars", 8.0f) * Num(j, "beatsPerBar", 4.0f);
        if (def.loopBeats <= 0) throw ContentError{"music needs bars"};
    }
    if (auto it = j.find("echo"); it != j.end()) {
        def.echo.delay = Num(*it, "delay", 0.0f);
        def.echo.spread = Num(*it, "spread", def.echo.spread);
        // Feedback stays below 1 so that each repeat is quieter than the last and the echo dies
        // away.
        def.echo.feedback = std::clamp(Num(*it, "feedback", def.echo.feedback), 0.0f, 0.9f);
        def.echo.mix = std::clamp(Num(*it, "mix", def.echo.mix), 0.0f, 1.0f);
        def.echo.damping = std::clamp(Num(*it, "damping", def.echo.damping), 0.0f, 0.95f);
    }
    if (auto it = j.find("room"); it != j.end()) {
        // A "room" without a size gets 0.5; with no "room" at all the size stays 0, meaning none.
        def.room.size = std::clamp(Num(*it, "size", 0.5f), 0.0f, 1.0f);
        def.room.mix = std::clamp(Num(*it, "mix", def.room.mix), 0.0f, 1.0f);
        def.room.damping = std::clamp(Num(*it, "damping", def.room.damping), 0.0f, 0.95f);
    }
    float transpose = Num(j, "transpose", 0.0f) + extraTranspose;
    auto parts = j.find("parts");
    if (parts == j.end() || !parts->is_array() || parts->empty()) throw ContentError{"no parts"};
    for (const auto& part : *parts) {
        Track track;
        const json& ins = part.at("instrument");
        if (ins.is_string()) {
            auto found = instruments.find(ins.get<std::string>());
            if (found == instruments.end()) throw ContentError{"unknown instrument '" + ins.get<std::string>() + "'"};
            // This is a copy, so the part's own pan below does not reach other parts that use the
            // same named instrument.
            track.instrument = found->second;
        } else {
            track.instrument = ParseInstrument(ins);
        }
        if (part.contains("pan")) track.instrument.pan = std::clamp(Num(part, "pan", 0.0f), -1.0f, 1.0f);
        track.gain = Num(part, "gain", 1.0f);
        // Semitones and octaves are added as exponents of two: transpose 7 with octave -1 gives
        // 2^(7/12 - 1), about 0.75 times the written pitch.
        float ratio = std::exp2((transpose + Num(part, "transpose", 0.0f)) / 12.0f + Num(part, "octave", 0.0f));
        std::vector<NoteEvent> once;
        float length = ParsePartNotes(part, ratio, once);
        float start = Num(part, "start", 0.0f);
        int repeat = std::max(1, static_cast<int>(Num(part, "repeat", 1.0f)));
        // start delays the part once and is not repeated: start 4, length 8 and repeat 3 place the
        // copies at beats 4, 12 and 20. Each note is taken by value, so the offsets do not pile up
        // in once.
        for (int r = 0; r < repeat; ++r)
            for (NoteEvent n : once) {
                n.start += start + r * length;
                track.notes.push_back(n);
            }
        def.tracks.push_back(std::move(track));
    }
    return def;
}

// Runs fn and logs content and JSON errors under the name in what, so the caller's loop goes on to
// its next entry. Other exceptions pass through.
template <typename Fn>
void Guarded(const std::string& what, Fn&& fn) {
    try {
        fn();
    } catch (const ContentError& e) {
        Log::Error("Audio content: " + what + ": " + e.what);
    } catch (const json::exception& e) {
        Log::Error("Audio content: " + what + ": " + e.what());
    }
}

// Gives nullopt when the file cannot be opened; an empty file gives an empty string, which the
// JSON parse then rejects.
std::optional<std::string> ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::optional<float> NoteFrequency(std::string_view name) {
    // Semitones above C, since octave numbers change at C and not at A.
    static constexpr int kPitchClass[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (name.size() < 2) return std::nullopt;
    char letter = name[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int pc = kPitchClass[letter - 'A'];
    size_t i = 1;
    // The result may leave 0..11 and still be right, because it is added to the octave below: B#4
    // becomes 12 and lands on C5, Cb4 becomes -1 and lands on B3.
    if (name[i] == '#') ++pc, ++i;
    else if (name[i] == 'b') --pc, ++i;
    if (i >= name.size()) return std::nullopt;
    bool negative = name[i] == '-';
    if (negative) ++i;
    // Exactly one digit must remain, which limits octaves to -9..9 and rejects trailing
    // characters.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return std::nullopt;
    int octave = (name[i] - '0') * (negative ? -1 : 1);
    // MIDI numbering, where C4 is 60 and A4 is 12 * 5 + 9 = 69. The next line counts semitones
    // from A4, so C4 comes out at 440 * 2^(-9/12), about 261.6 Hz.
    int midi = 12 * (octave + 1) + pc;
    return 440.0f * std::exp2((midi - 69) / 12.0f);
}

bool SoundCatalog::Load(const std::filesystem::path& contentDir) {
    // Turns false when a file cannot be read or is not a JSON object, and the other file is loaded
    // regardless. Single definitions that fail are logged without affecting it.
    bool ok = true;
    for (const char* file : {"effects.json", "music.json"}) {
        auto path = contentDir / "audio" / file;
        auto text = ReadText(path);
        if (!text) {
            Log::Error("Audio content: cannot read " + path.string());
            ok = false;
            continue;
        }
        bool loaded = std::string_view(file) == "effects.json" ? LoadEffects(*text) : LoadMusic(*text);
        ok = ok && loaded;
    }
    return ok;
}

bool SoundCatalog::LoadEffects(std::string_view jsonText) {
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line tests.
    json root = json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error("Audio content: effects.json is not valid JSON");
        return false;
    }
    // Named instruments belong to the file they are in: those of effects.json cannot be used from
    // music.json.
    InstrumentMap instruments = ParseInstruments(root);
    if (auto it = root.find("effects"); it != root.end() && it->is_object()) {
        for (const auto& item : it->items()) {
            const std::string& name = item.key();
            const json& j = item.value();
            // ParseDefinition runs before effects[name] creates its entry, so when it throws,
            // FindEffect still returns null for a new name and not an empty definition.
            Guarded("effect '" + name + "'",
                    [&] { effects[name] = ParseDefinition(name, j, SoundKind::Effect, instruments); });
        }
    }
    // A series is one template played at rising transpositions: Name1, Name2, ...
    if (auto it = root.find("series"); it != root.end() && it->is_array()) {
        for (const auto& s : *it) {
            // One guard covers the whole series: a step that fails ends it, and the steps before
            // it stay.
            Guarded("series", [&] {
                std::string prefix = s.at("prefix").get<std::string>();
                int first = JsonNumber::Int(s, "first", 1);
                auto steps = s.at("transpose").get<std::vector<float>>();
                for (size_t k = 0; k < steps.size(); ++k) {
                    // Prefix "Name", first 1 and transpose [0, 2, 4] give Name1, Name2 and Name3,
                    // each two semitones above the one before.
                    std::string name = prefix + std::to_string(first + static_cast<int>(k));
                    effects[name] = ParseDefinition(name, s.at("template"), SoundKind::Effect, instruments, steps[k]);
                }
            });
        }
    }
    if (auto it = root.find("aliases"); it != root.end() && it->is_object()) {
        // The target is not checked here; FindEffect returns null for an alias whose target does
        // not exist.
        for (const auto& [name, target] : it->items())
            if (target.is_string()) aliases[name] = target.get<std::string>();
    }
    return true;
}

bool SoundCatalog::LoadMusic(std::string_view jsonText) {
    json root = json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error("Audio content: music.json is not valid JSON");
        return false;
    }
    InstrumentMap instruments = ParseInstruments(root);
    if (auto it = root.find("tracks"); it != root.end() && it->is_object()) {
        for (const auto& item : it->items()) {
            const std::string& name = item.key();
            const json& j = item.value();
            Guarded("music '" + name + "'",
                    [&] { music[name] = ParseDefinition(name, j, SoundKind::Music, instruments); });
        }
    }
    // Has to follow the tracks, because group members are checked against music.
    if (auto it = root.find("groups"); it != root.end() && it->is_object()) {
        for (const auto& item : it->items()) {
            const std::string& group = item.key();
            const json& list = item.value();
            Guarded("music group '" + group + "'", [&] {
                std::vector<std::string> names;
                for (const auto& n : list) {
                    std::string track = n.get<std::string>();
                    if (music.count(track)) names.push_back(track);
                    else Log::Error("Audio content: music group '" + group + "' names missing track '" + track + "'");
                }
                // Stored last, so an entry that is not a string, which throws above, leaves the
                // whole group out. A missing track costs only its own place in the list.
                groups[group] = std::move(names);
            });
        }
    }
    return true;
}

const SoundDefinition* SoundCatalog::FindEffect(std::string_view name) const {
    // An alias is followed once, so one that points to another alias is not resolved further. It
    // also takes precedence over an effect of the same name.
    if (auto a = aliases.find(name); a != aliases.end()) name = a->second;
    auto it = effects.find(name);
    // The pointer goes straight into the map, whose nodes do not move when other names are added.
    return it == effects.end() ? nullptr : &it->second;
}

const SoundDefinition* SoundCatalog::FindMusic(std::string_view name) const {
    auto it = music.find(name);
    return it == music.end() ? nullptr : &it->second;
}

std::vector<std::string> SoundCatalog::EffectNames() const {
    std::vector<std::string> out;
    for (const auto& [name, def] : effects) out.push_back(name);
    // Aliases are listed only when their target is a loaded effect, so a dead one is not offered
    // for rendering.
    for (const auto& [name, target] : aliases)
        if (effects.count(target)) out.push_back(name);
    return out;
}

std::vector<std::string> SoundCatalog::MusicNames() const {
    std::vector<std::string> out;
    for (const auto& [name, def] : music) out.push_back(name);
    return out;
}

std::vector<std::string> SoundCatalog::MusicGroup(std::string_view group) const {
    auto it = groups.find(group);
    return it == groups.end() ? std::vector<std::string>{} : it->second;
}
