/*
 * Finds out once which binary is running and where it is loaded. The first call to either getter
 * reads the executable's note segments for the GNU build id and keeps the load address; later
 * calls return the stored result. Without such a note the id is built from the revision macro.
 */
#include "engine/platform/BuildId.h"

#ifndef __EMSCRIPTEN__
#include <elf.h>
#include <link.h>
#endif

#include <cstring>

#ifndef TILECAFE_REVISION
#define TILECAFE_REVISION "unknown"
#endif

namespace {
struct Found {
    std::string id;
    uintptr_t base = 0;
};

#ifndef __EMSCRIPTEN__
// The first object dl_iterate_phdr reports is the executable itself.
int ReadExecutable(dl_phdr_info* info, size_t, void* data) {
    auto* found = static_cast<Found*>(data);
    found->base = info->dlpi_addr;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_NOTE) continue;
        const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + header.p_vaddr);
        const unsigned char* end = at + header.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            std::memcpy(&note, at, sizeof note);
            const unsigned char* name = at + sizeof note;
            // Name and descriptor are padded to four bytes: a size of 5 takes (5 + 3) & ~3 = 8.
            const unsigned char* desc = name + ((note.n_namesz + 3) & ~3u);
            at = desc + ((note.n_descsz + 3) & ~3u);
            // A record that claims more than the segment holds ends the walk before its contents
            // are read.
            if (at > end) break;
            if (note.n_type != NT_GNU_BUILD_ID || note.n_namesz != 4 || std::memcmp(name, "GNU", 4) != 0) continue;
            static const char kHex[] = "0123456789abcdef";
            for (size_t b = 0; b < note.n_descsz; ++b) {
                found->id += kHex[desc[b] >> 4];
                found->id += kHex[desc[b] & 15];
            }
            return 1;
        }
    }
    // Non-zero stops dl_iterate_phdr, so shared libraries are not visited.
    return 1;
}
#endif

const Found& Executable() {
    static const Found found = [] {
        Found f;
#ifndef __EMSCRIPTEN__
        dl_iterate_phdr(ReadExecutable, &f);
#endif
        if (f.id.empty()) f.id = std::string("rev-") + TILECAFE_REVISION;
        return f;
    }();
    return found;
}
}  // namespace

const std::string& BuildId::Get() { return Executable().id; }
uintptr_t BuildId::LoadBase() { return Executable().base; }
