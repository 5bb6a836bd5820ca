// The page's music renderer: the game's own synthesiser in a module of its own, run by a Web Worker
// (web/synth_worker.js), since rendering a track takes a good part of a second of CPU and the page
// has no threads to hide that from the game's frames.
#include <emscripten.h>

#include <cstdint>

#include "engine/audio/SoundCatalog.h"
#include "engine/audio/Synth.h"

namespace {
SoundCatalog catalog;
PcmBuffer rendered;
}  // namespace

extern "C" {
// The game's music definitions (content/audio/music.json); 1 when they read.
EMSCRIPTEN_KEEPALIVE int synth_load(const char* json) { return catalog.LoadMusic(json) ? 1 : 0; }

// Renders a track; its samples stay at synth_samples() until the next render. 0 for an unknown track.
EMSCRIPTEN_KEEPALIVE int synth_render(const char* name) {
    const SoundDefinition* def = catalog.FindMusic(name);
    rendered = def ? Synth().Render(*def) : PcmBuffer();
    return rendered.Empty() ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE const int16_t* synth_samples() { return rendered.Samples(); }
EMSCRIPTEN_KEEPALIVE int synth_sample_count() { return static_cast<int>(rendered.SampleCount()); }
EMSCRIPTEN_KEEPALIVE int synth_rate() { return rendered.Rate(); }
EMSCRIPTEN_KEEPALIVE int synth_channels() { return rendered.Channels(); }
}

int main() { return 0; }
