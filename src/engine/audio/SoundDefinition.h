#pragma once
#include <string>
#include <vector>

// Plain records describing a synthesised sound. Times are seconds unless the field says beats; a
// definition's tempo turns beats into seconds (the default 60 makes a beat one second).

enum class Waveform { Sine, Triangle, Square, Saw, Noise };

enum class SoundKind { Effect, Music };

struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;  // level 0..1 held until the note ends
    float release = 0.1f;
};

// One oscillator of an instrument. Several stacked oscillators give bells (inharmonic ratios with their
// own decay), warm pads (detuned saws) and tines.
struct Oscillator {
    Waveform wave = Waveform::Sine;
    float duty = 0.5f;   // square only, 0..1
    float ratio = 1.0f;  // frequency multiple of the note
    float detuneCents = 0.0f;
    float gain = 1.0f;
    float decay = 0.0f;  // seconds to fall to 1/e on its own; 0 keeps it at the envelope
};

struct Instrument {
    std::vector<Oscillator> oscillators;
    Envelope envelope;
    float gain = 1.0f;
    float pan = 0.0f;        // -1 left .. 1 right
    float gate = 0.9f;       // share of the note length held before the release starts
    float slideFrom = 0.0f;  // semitones above (or below) the note where the pitch starts
    float slideTime = 0.0f;
    float vibratoRate = 0.0f;   // Hz
    float vibratoDepth = 0.0f;  // semitones
    float vibratoDelay = 0.0f;
    float cutoff = 0.0f;     // low-pass cutoff in Hz; 0 leaves the voice unfiltered
    float cutoffEnv = 0.0f;  // Hz added to the cutoff at full envelope
    float resonance = 0.7f;  // filter Q
};

struct NoteEvent {
    float start = 0.0f;   // beats
    float length = 1.0f;  // beats
    float frequency = 440.0f;
    float velocity = 1.0f;
};

struct Track {
    Instrument instrument;
    std::vector<NoteEvent> notes;
    float gain = 1.0f;
};

struct EchoSettings {
    float delay = 0.0f;    // seconds, left channel; 0 = no echo
    float spread = 1.25f;  // right delay = delay * spread, for width
    float feedback = 0.3f;
    float mix = 0.25f;
    float damping = 0.4f;  // 0..1, darkens each repeat
};

struct RoomSettings {
    float size = 0.0f;  // 0 = no room; 0..1 scales the decay
    float mix = 0.2f;
    float damping = 0.5f;
};

struct SoundDefinition {
    std::string name;
    SoundKind kind = SoundKind::Effect;
    float tempo = 60.0f;     // beats per minute
    float loopBeats = 0.0f;  // music: the loop length; effects: 0 (length follows the notes)
    bool loop = false;
    float level = 0.7f;  // peak after normalising, 0..1 of full scale
    std::vector<Track> tracks;
    EchoSettings echo;
    RoomSettings room;

    float SecondsPerBeat() const { return 60.0f / tempo; }
    float LoopSeconds() const { return loopBeats * SecondsPerBeat(); }
};
