#pragma once
#include <cstdint>
#include <string>

// Which build this binary is. On the desktop the GNU build id that the linker writes into the
// executable (40 hex digits): two builds of different code never share one, and it is the key to
// the binary's symbols when a crash report is read. A build without one (the browser's) uses the
// source revision it was configured from.
class BuildId {
public:
    static const std::string& Get();
    // Where the executable is loaded: backtraces hold absolute addresses; less this, they are
    // offsets into the binary that addr2line reads.
    static uintptr_t LoadBase();
};
