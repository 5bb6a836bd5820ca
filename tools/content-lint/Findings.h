#pragma once
#include <cstdio>
#include <string>

// What one lint run found. Errors fail the run; warnings are listed only.
struct Findings {
    int errors = 0;
    int warnings = 0;

    void Error(const std::string& where, const std::string& what) {
        ++errors;
        std::printf("error: %s: %s\n", where.c_str(), what.c_str());
    }
    void Warning(const std::string& where, const std::string& what) {
        ++warnings;
        std::printf("warning: %s: %s\n", where.c_str(), what.c_str());
    }
};
