#pragma once
#include <string>

// One data folder has one game. Two games on one folder would each save from their own copy in
// memory, and the later save would undo the other's progress; so the game holds an exclusive lock
// on "<folder>/.lock" for its whole run, taken before anything else in the folder is read or
// written, and a second game started on the folder leaves it alone. The kernel lets go of the lock
// when the process ends, however it ends. In the browser the page takes a lock across tabs before
// the game starts instead (see WebStorage), and this does nothing.
class DataFolderLock {
public:
    enum class Result {
        Held,         // ours for as long as this object lives
        InUse,        // another running game holds it; nothing in the folder was touched
        Unavailable,  // the lock file cannot be opened (logged); the game plays on unguarded
    };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // `folder` must exist. Never waits.
    Result Take(const std::string& folder);
    void Release();

private:
    int fd_ = -1;
};
