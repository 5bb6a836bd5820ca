/*
 * Ties a uniquely named scratch directory to an object's lifetime, with copying disabled so that
 * two objects cannot remove the same one.
 */
#pragma once
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

// A fresh folder under /tmp, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/tilecafe-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() {
        // Contents go first because remove() only takes empty directories; symbolic links are not
        // followed.
        nftw(path.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
             FTW_DEPTH | FTW_PHYS);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};
