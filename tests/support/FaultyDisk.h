#pragma once
#include <sqlite3.h>

#include <cerrno>
#include <cstring>

// The real SQLite file system with faults on demand, as a disk that filled up, a medium that turned
// read-only, or one that fails to read or write. While it lives it is the default file system, so
// every database opened meanwhile goes through it. One at a time.
class FaultyDisk {
public:
    enum class Fault {
        None,
        Full,        // writes fail as on a full disk (SQLITE_FULL; side files cannot grow)
        WriteError,  // writes fail with an I/O error
        ReadOnly,    // nothing can be opened for writing, as on a read-only mount
        Unreadable,  // reads fail too
    };

    FaultyDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "faulty-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = nullptr;
        vfs_.xOpen = &Open;
        vfs_.xDelete = &Delete;
        vfs_.xGetLastError = &LastError;
        fault_ = Fault::None;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
        fault_ = Fault::None;
    }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    void Set(Fault fault) { fault_ = fault; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // the real file's memory follows this record
    };

    static inline sqlite3_vfs* real_ = nullptr;
    static inline sqlite3_vfs vfs_{};
    static inline Fault fault_ = Fault::None;

    static int Errno() {
        switch (fault_) {
            case Fault::Full: return ENOSPC;
            case Fault::ReadOnly: return EROFS;
            case Fault::WriteError:
            case Fault::Unreadable: return EIO;
            case Fault::None: break;
        }
        return 0;
    }
    static bool WritesFail() { return fault_ != Fault::None; }
    static int WriteFailure() {
        if (fault_ == Fault::Full) return SQLITE_FULL;
        errno = Errno();
        return SQLITE_IOERR_WRITE;
    }

    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Close(sqlite3_file* f) {
        int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
        return rc;
    }
    static int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
        if (fault_ == Fault::Unreadable) {
            errno = EIO;
            return SQLITE_IOERR_READ;
        }
        return Real(f)->pMethods->xRead(Real(f), out, amount, offset);
    }
    static int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        if (WritesFail()) return WriteFailure();
        return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (WritesFail()) return WriteFailure();
        return Real(f)->pMethods->xTruncate(Real(f), size);
    }
    static int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
    static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
    // The WAL index: a medium that takes no writes cannot make (or grow) one.
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        if (fault_ == Fault::ReadOnly || fault_ == Fault::Full || fault_ == Fault::Unreadable) {
            errno = Errno();
            return fault_ == Fault::ReadOnly ? SQLITE_CANTOPEN : SQLITE_IOERR_SHMSIZE;
        }
        return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
    static int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        // Reads then go through xRead, where faults apply.
        *out = nullptr;
        return SQLITE_OK;
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
        return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
    }

    static const sqlite3_io_methods* Methods() {
        static const sqlite3_io_methods methods = {
            3,
            &Close,
            &Read,
            &Write,
            &Truncate,
            &Sync,
            &FileSize,
            &Lock,
            &Unlock,
            &CheckReservedLock,
            &FileControl,
            &SectorSize,
            &DeviceCharacteristics,
            &ShmMap,
            &ShmLock,
            &ShmBarrier,
            &ShmUnmap,
            &Fetch,
            &Unfetch,
        };
        return &methods;
    }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        auto* file = reinterpret_cast<File*>(f);
        file->base.pMethods = nullptr;
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        std::memset(file->real, 0, static_cast<size_t>(real_->szOsFile));
        if (fault_ == Fault::ReadOnly && (flags & SQLITE_OPEN_READWRITE)) {
            // As the real file system does on a read-only mount: the database opens for reading,
            // its journals not at all.
            int exists = 0;
            if (!(flags & SQLITE_OPEN_MAIN_DB) || !name ||
                real_->xAccess(real_, name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK || !exists) {
                errno = EROFS;
                return SQLITE_CANTOPEN;
            }
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        int rc = real_->xOpen(real_, name, file->real, flags, outFlags);
        if (rc == SQLITE_OK && outFlags && (flags & SQLITE_OPEN_READONLY))
            *outFlags = (*outFlags & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY;
        if (file->real->pMethods) file->base.pMethods = Methods();
        return rc;
    }
    static int Delete(sqlite3_vfs*, const char* name, int syncDir) {
        if (fault_ == Fault::ReadOnly) return SQLITE_IOERR_DELETE;
        return real_->xDelete(real_, name, syncDir);
    }
    static int LastError(sqlite3_vfs*, int size, char* text) {
        if (fault_ != Fault::None) return Errno();
        return real_->xGetLastError ? real_->xGetLastError(real_, size, text) : 0;
    }
};
