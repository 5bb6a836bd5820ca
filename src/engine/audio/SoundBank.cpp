/*
 * Turns sound definitions into PCM buffers and keeps them in two maps guarded by mutex; the job
 * queue has its own jobMutex. Post hands render jobs to WorkerLoop, or runs them on the spot in
 * the page, and each stores its buffer before calling the caller's ready. Music also depends on
 * wantedMusic: KeepOnlyMusic has to name a track before its RequestMusic job runs, or the job
 * gives up. In the page a track may instead go out through AskPageWorker and come back through
 * tilecafe_synth_done and MusicRendered.
 */
#include "engine/audio/SoundBank.h"

#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// web/library_tilecafe.js: 1 when the page's music worker takes the track.
extern "C" int tilecafe_synth_request(const char* name);
#endif

namespace {
#ifdef __EMSCRIPTEN__
SoundBank* pageBank = nullptr;  // the one the page's music worker answers
#endif

// A track's working buffers are megabytes; glibc keeps freed blocks of that size in its arenas unless
// asked to hand them back, which would leave every track ever rendered in the process's footprint.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
}  // namespace

SoundBank::SoundBank(const SoundCatalog& catalog) : catalog(catalog) {
#ifdef __EMSCRIPTEN__
    pageBank = this;
#endif
}

SoundBank::~SoundBank() {
#ifdef __EMSCRIPTEN__
    // A bank built later may have taken the pointer over, and then it must keep it.
    if (pageBank == this) pageBank = nullptr;
#endif
    {
        // Setting stopping under jobMutex means the worker cannot miss it between testing its
        // condition and going to sleep. Queued jobs are dropped without calling their ready; a job
        // already running is waited for by the join.
        std::lock_guard lock(jobMutex);
        stopping = true;
        jobs.clear();
    }
    jobSignal.notify_all();
    if (worker.joinable()) worker.join();
}

const PcmBuffer* SoundBank::Effect(std::string_view name) {
    const SoundDefinition* def = catalog.FindEffect(name);
    if (!def) return nullptr;
    {
        // The key is def->name, not name, so an alias shares its target's buffer.
        std::lock_guard lock(mutex);
        if (auto it = effects.find(def->name); it != effects.end()) return it->second.get();
    }
    // Rendered outside the lock; should the worker finish the same effect meanwhile, the first one kept wins.
    auto pcm = std::make_unique<PcmBuffer>(synth.Render(*def));
    std::lock_guard lock(mutex);
    // try_emplace leaves pcm alone when the key exists, so pointers handed out earlier stay valid.
    auto [it, added] = effects.try_emplace(def->name, std::move(pcm));
    return it->second.get();
}

const PcmBuffer* SoundBank::CachedEffect(std::string_view name) const {
    const SoundDefinition* def = catalog.FindEffect(name);
    if (!def) return nullptr;
    std::lock_guard lock(mutex);
    auto it = effects.find(def->name);
    return it == effects.end() ? nullptr : it->second.get();
}

void SoundBank::RequestEffect(const std::string& name, std::function<void(const PcmBuffer&)> ready) {
    Post(
        [this, name, ready = std::move(ready)] {
            if (const PcmBuffer* pcm = Effect(name); pcm && ready) ready(*pcm);
        },
        true);
}

void SoundBank::PrepareEffects() {
    for (const auto& name : catalog.EffectNames()) Post([this, name] { Effect(name); }, false);
}

// The pointer holds until KeepOnlyMusic drops the track; a buffer being played is protected by
// that call's inUse.
const PcmBuffer* SoundBank::Music(std::string_view name) const {
    std::lock_guard lock(mutex);
    auto it = music.find(name);
    return it == music.end() ? nullptr : it->second.get();
}

void SoundBank::RequestMusic(const std::string& name, MusicReady ready) {
    if (!catalog.FindMusic(name)) return;
#ifdef __EMSCRIPTEN__
    // A track takes a good part of a second to render: on the frame thread that would be a frozen frame.
    if (AskPageWorker(name, ready)) return;
#endif
    Post(
        [this, name, ready = std::move(ready)] {
            if (!WantsMusic(name)) return;  // replaced before its turn came
            if (!Music(name)) {
                auto rendered = std::make_unique<PcmBuffer>(
                    synth.Render(*catalog.FindMusic(name), [this, &name] { return WantsMusic(name); }));
                // WantsMusic would lock mutex a second time, so the names are compared directly.
                // Test and insert share one lock, which stops KeepOnlyMusic from dropping the
                // track in between.
                std::lock_guard lock(mutex);
                if (rendered->Empty() || (name != wantedMusic[0] && name != wantedMusic[1])) return;
                music[name] = std::move(rendered);
                ++musicRenders;
            }
            ReturnFreedMemory();
            if (ready) ready(name);
        },
        true);
}

#ifdef __EMSCRIPTEN__
bool SoundBank::AskPageWorker(const std::string& name, MusicReady& ready) {
    if (Music(name)) return false;  // resident: the job hands it over at once
    auto waiting = pageWaiting.find(name);
    if (waiting == pageWaiting.end()) {
        if (!tilecafe_synth_request(name.c_str())) return false;
        waiting = pageWaiting.emplace(name, std::vector<MusicReady>{}).first;
    }
    // ready is moved from on this path alone; after a false return RequestMusic still needs it for
    // its own job.
    waiting->second.push_back(std::move(ready));
    return true;
}

void SoundBank::MusicRendered(const std::string& name, PcmBuffer pcm) {
    auto waiting = pageWaiting.find(name);
    if (waiting == pageWaiting.end()) return;
    std::vector<MusicReady> readies = std::move(waiting->second);
    // Erased before anything is called: a RequestMusic from below would otherwise join this
    // finished entry and wait for an answer that has already come.
    pageWaiting.erase(waiting);
    if (pcm.Empty()) {
        // No worker after all: rendered here, as the desktop's worker thread would.
        for (MusicReady& ready : readies) RequestMusic(name, std::move(ready));
        return;
    }
    if (!WantsMusic(name)) return;  // replaced while it rendered
    {
        std::lock_guard lock(mutex);
        if (!music.count(name)) {
            music[name] = std::make_unique<PcmBuffer>(std::move(pcm));
            ++musicRenders;
        }
    }
    for (MusicReady& ready : readies)
        if (ready) ready(name);
}

// A count of zero or less means the render failed: MusicRendered then gets an empty buffer, and
// samples is freed here because Adopt was given null in its place.
extern "C" EMSCRIPTEN_KEEPALIVE void tilecafe_synth_done(const char* name, void* samples, int count, int rate,
                                                         int channels) {
    PcmBuffer pcm = PcmBuffer::Adopt(count > 0 ? samples : nullptr, static_cast<size_t>(count > 0 ? count : 0), rate,
                                     channels > 0 ? channels : 1);
    if (count <= 0) std::free(samples);
    if (pageBank && name) pageBank->MusicRendered(name, std::move(pcm));
}
#endif

void SoundBank::KeepOnlyMusic(std::string_view a, std::string_view b,
                              const std::function<bool(const PcmBuffer&)>& inUse) {
    bool freed = false;
    {
        // inUse runs with mutex held, so it must not call back into the bank. A track kept only
        // because it is in use stays resident until a later call finds it idle.
        std::lock_guard lock(mutex);
        wantedMusic[0] = std::string(a);
        wantedMusic[1] = std::string(b);
        for (auto it = music.begin(); it != music.end();) {
            if (it->first == a || it->first == b || (inUse && inUse(*it->second))) {
                ++it;
            } else {
                it = music.erase(it);
                freed = true;
            }
        }
    }
    if (freed) Post(ReturnFreedMemory, true);
}

bool SoundBank::WantsMusic(std::string_view name) const {
    std::lock_guard lock(mutex);
    // Slots not in use are empty strings, so an empty name has to be refused first.
    return !name.empty() && (name == wantedMusic[0] || name == wantedMusic[1]);
}

size_t SoundBank::MusicRenders() const {
    std::lock_guard lock(mutex);
    return musicRenders;
}

size_t SoundBank::ResidentBytes() const {
    std::lock_guard lock(mutex);
    size_t bytes = 0;
    for (const auto& [name, pcm] : effects) bytes += pcm->Bytes();
    for (const auto& [name, pcm] : music) bytes += pcm->Bytes();
    return bytes;
}

size_t SoundBank::ResidentMusicTracks() const {
    std::lock_guard lock(mutex);
    return music.size();
}

void SoundBank::Post(std::function<void()> job, bool urgent) {
#ifdef __EMSCRIPTEN__
    // No threads in the page: the job runs now, on the frame thread.
    if (!stopping) job();
    return;
#endif
    {
        std::lock_guard lock(jobMutex);
        if (stopping) return;
        // Urgent jobs go to the very front, so the latest runs first: A then B, posted while
        // another job runs, come out as B, A.
        if (urgent) jobs.push_front(std::move(job));
        else jobs.push_back(std::move(job));
        if (!worker.joinable()) worker = std::thread([this] { WorkerLoop(); });
    }
    jobSignal.notify_one();
}

void SoundBank::WorkerLoop() {
    for (;;) {
        // Scoped to one pass, so a finished job's captures are released before the next wait.
        std::function<void()> job;
        {
            std::unique_lock lock(jobMutex);
            jobSignal.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        // Runs without jobMutex, so this job and other threads can Post meanwhile.
        job();
    }
}
