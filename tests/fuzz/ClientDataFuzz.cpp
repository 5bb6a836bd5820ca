// The townsfolk save file: any text is a records document or refused; what is accepted round-trips.
#include <cstddef>
#include <cstdint>
#include <string>

#include "townsfolk/ClientData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ClientData read;
    if (!ClientData::Parse(text, read)) return 0;
    ClientData again;
    if (!ClientData::Parse(read.ToJsonText(), again)) __builtin_trap();
    if (again.records.size() != read.records.size()) __builtin_trap();
    return 0;
}
