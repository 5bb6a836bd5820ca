#pragma once
#include <string>
#include <vector>

#include "townsfolk/Records.h"

// The townsfolk file: every record, in roster order.
class ClientData {
public:
    std::vector<Records> records;

    // Compact JSON {"records":[...]} with each record's keys in field order.
    std::string ToJsonText() const;
    // False (and `out` untouched) when the text is not a valid records document.
    [[nodiscard]] static bool Parse(const std::string& text, ClientData& out);
};
