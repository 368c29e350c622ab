// The preferences store on SQLite.
//
// Durability: the store runs in WAL mode with synchronous=NORMAL. A commit then appends its
// frames to the -wal file with write(2) before sqlite3_step returns, so once a set* call returns
// the change sits in the kernel's page cache and survives the process being killed at any
// point; only a power cut or kernel crash may lose the last few commits (never corrupt the
// file), since NORMAL fsyncs at checkpoints rather than at every commit. That trade keeps a
// changed write far below a millisecond, which matters because the menus write on the frame.

#include "engine/store/sqlite_prefs.h"

#include "engine/strings.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace plimo {

namespace {

constexpr int kSchemaVersion = 1;
// Kind codes as stored in the file; kept apart from the enum so reordering it can't break files.
constexpr int kStoredInt = 0;
constexpr int kStoredFloat = 1;
constexpr int kStoredText = 2;

// Files SQLite may keep beside the database; they belong to it and move with it.
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Why SQLite could not open `path` because of its length, or empty when it fits: a name longer
// than the file system takes, or a whole path longer than SQLite's own limit (which it reports
// only as "unable to open database file"). The side files' suffixes must fit as well.
std::string pathTooLong(const std::string& path) {
    namespace fs = std::filesystem;
    constexpr size_t kSuffix = 8;  // "-journal", the longest side file suffix
    const long nameMax = ::pathconf("/", _PC_NAME_MAX);
    const size_t maxName = nameMax > 0 ? static_cast<size_t>(nameMax) : 255;
    for (const fs::path& part : fs::path(path)) {
        const size_t n = part.native().size();
        const bool isFile = part == fs::path(path).filename();
        if (n > maxName || (isFile && n + kSuffix > maxName)) {
            const size_t fits = isFile ? maxName - kSuffix : maxName;
            return "the path is too long: the " + std::string(isFile ? "file" : "folder") + " name " +
                   inQuotes(part.native().substr(0, 40) + "…") + " has " + std::to_string(n) + " bytes, at most " +
                   std::to_string(fits) + " fit" +
                   (isFile ? " (the store's side files add " + std::to_string(kSuffix) + " to it)" : std::string());
        }
    }
    std::error_code ec;
    const std::string full = fs::absolute(path, ec).string();
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    const size_t maxPath = vfs ? static_cast<size_t>(vfs->mxPathname) : 512;
    if (!ec && full.size() + kSuffix > maxPath) {
        return "the path is too long: " + std::to_string(full.size()) + " bytes as a full path, at most " +
               std::to_string(maxPath - kSuffix) + " fit (the store's side files add " + std::to_string(kSuffix) +
               " to it)";
    }
    return {};
}

// A path for a message: a very long one keeps its start and its end.
std::string shownPath(const std::string& path) {
    if (path.size() <= 120) return inQuotes(path);
    size_t head = 60, tail = 40;
    while (head > 0 && (static_cast<unsigned char>(path[head]) & 0xC0) == 0x80) --head;
    size_t from = path.size() - tail;
    while (from < path.size() && (static_cast<unsigned char>(path[from]) & 0xC0) == 0x80) ++from;
    return inQuotes(path.substr(0, head) + "…" + path.substr(from));
}

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

/// What one attempt at opening a file gave: a ready store, or why not.
struct Attempt {
    DbPtr db;
    StmtPtr upsert;
    std::vector<Prefs::Entry> rows;
    std::vector<std::string> skipped;  // keys of rows that could not be read
    std::vector<sqlite3_int64> skippedRows;  // and their row ids
    std::string error;                 // empty on success
    bool busy = false;                 // another process holds the file: don't touch it
    bool badFile = false;              // the file itself failed its checks (not the place it is in)
};

/// SQLite's own messages may span lines; notices are one line.
std::string oneLine(std::string s) {
    for (char& c : s) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return s;
}

bool fail(Attempt& a, std::string why, int rc = SQLITE_ERROR) {
    a.error = oneLine(std::move(why));
    a.busy = isBusy(rc);
    const int primary = rc & 0xff;
    a.badFile = a.badFile || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    return false;
}

/// The file is not a store of ours, or is damaged: only such a file is ever moved aside.
bool failFile(Attempt& a, std::string why) {
    a.badFile = true;
    return fail(a, std::move(why));
}

bool failSql(Attempt& a, int rc) {
    return fail(a, a.db ? sqlite3_errmsg(a.db.get()) : sqlite3_errstr(rc), rc);
}

StmtPtr prepare(sqlite3* db, const char* sql, int* rc, unsigned flags = 0) {
    sqlite3_stmt* s = nullptr;
    *rc = sqlite3_prepare_v3(db, sql, -1, flags, &s, nullptr);
    return StmtPtr(s);
}

std::string columnText(sqlite3_stmt* s, int col) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
    const int n = sqlite3_column_bytes(s, col);
    return p ? std::string(p, static_cast<size_t>(n)) : std::string();
}

bool checkIntegrity(Attempt& a) {
    int rc = 0;
    StmtPtr s = prepare(a.db.get(), "PRAGMA quick_check", &rc);
    if (rc != SQLITE_OK) return failSql(a, rc);
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) return failSql(a, rc);
    const std::string first = columnText(s.get(), 0);
    if (first != "ok") return failFile(a, "integrity check failed: " + first);
    return true;
}

bool useWal(Attempt& a) {
    int rc = 0;
    StmtPtr s = prepare(a.db.get(), "PRAGMA journal_mode=WAL", &rc);
    if (rc != SQLITE_OK) return failSql(a, rc);
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) return failSql(a, rc);
    const std::string mode = columnText(s.get(), 0);
    if (mode != "wal") return fail(a, "cannot use write-ahead logging here (journal mode stays '" + mode + "')");
    rc = sqlite3_exec(a.db.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failSql(a, rc);
    return true;
}

bool queryInt(Attempt& a, const char* sql, sqlite3_int64* out) {
    int rc = 0;
    StmtPtr s = prepare(a.db.get(), sql, &rc);
    if (rc != SQLITE_OK) return failSql(a, rc);
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) return failSql(a, rc);
    *out = sqlite3_column_int64(s.get(), 0);
    return true;
}

/// Checks that the file holds our table, or nothing at all yet (`*empty`). Reads only: a file
/// that turns out to be someone else's must leave here byte for byte as it came.
bool checkSchema(Attempt& a, bool* empty) {
    sqlite3_int64 version = 0, objects = 0;
    if (!queryInt(a, "PRAGMA user_version", &version)) return false;
    if (!queryInt(a, "SELECT count(*) FROM sqlite_schema", &objects)) return false;
    *empty = version == 0 && objects == 0;
    if (*empty) return true;
    if (version != kSchemaVersion) {
        return failFile(a,
                        "schema version " + std::to_string(version) + ", expected " + std::to_string(kSchemaVersion));
    }
    struct Column { const char* name; const char* type; int pk; };
    static constexpr Column kColumns[] = {
        {"key", "TEXT", 1}, {"kind", "INTEGER", 0}, {"ival", "INTEGER", 0}, {"fval", "REAL", 0}, {"tval", "TEXT", 0}};
    int rc = 0;
    StmtPtr s = prepare(a.db.get(), "PRAGMA table_info(prefs)", &rc);
    if (rc != SQLITE_OK) return failSql(a, rc);
    size_t n = 0;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const std::string name = columnText(s.get(), 1);
        const std::string type = columnText(s.get(), 2);
        const int pk = sqlite3_column_int(s.get(), 5);
        if (n >= std::size(kColumns) || name != kColumns[n].name || sqlite3_stricmp(type.c_str(), kColumns[n].type) != 0 ||
            pk != kColumns[n].pk) {
            return failFile(a, "unexpected table layout (column '" + name + "')");
        }
        ++n;
    }
    if (rc != SQLITE_DONE) return failSql(a, rc);
    if (n != std::size(kColumns)) return failFile(a, n == 0 ? "no prefs table" : "unexpected table layout");
    return true;
}

bool createSchema(Attempt& a) {
    const std::string create =
        "BEGIN;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ival INTEGER, fval REAL, tval TEXT);"
        "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";"
        "COMMIT;";
    const int rc = sqlite3_exec(a.db.get(), create.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failSql(a, rc);
    return true;
}

bool fitsInt32(sqlite3_int64 v) { return v >= INT32_MIN && v <= INT32_MAX; }

/// Reads one row into `e`; false when the row holds something this store never writes.
bool readRow(sqlite3_stmt* s, Prefs::Entry& e) {
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return false;
    e.key = columnText(s, 0);
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return false;
    const sqlite3_int64 kind = sqlite3_column_int64(s, 1);
    const int ivalType = sqlite3_column_type(s, 2);
    const sqlite3_int64 ival = sqlite3_column_int64(s, 2);
    switch (kind) {
    case kStoredInt:
        if (ivalType != SQLITE_INTEGER || !fitsInt32(ival)) return false;
        e.kind = Prefs::Kind::Int;
        e.intValue = static_cast<int>(ival);
        return true;
    case kStoredFloat: {
        // ival holds the exact bits (REAL loses -0.0 and NaN); fval is the readable copy. When
        // they disagree someone edited fval by hand, and that edit wins.
        const int fvalType = sqlite3_column_type(s, 3);
        const bool haveBits = ivalType == SQLITE_INTEGER && fitsInt32(ival);
        const bool haveReal = fvalType == SQLITE_FLOAT || fvalType == SQLITE_INTEGER;
        if (!haveBits && !haveReal) return false;
        const float fromBits = std::bit_cast<float>(static_cast<uint32_t>(static_cast<int32_t>(ival)));
        const float fromReal = static_cast<float>(sqlite3_column_double(s, 3));
        e.kind = Prefs::Kind::Float;
        e.floatValue = haveBits && (!haveReal || fromReal == fromBits) ? fromBits : fromReal;
        return true;
    }
    case kStoredText:
        if (sqlite3_column_type(s, 4) != SQLITE_TEXT) return false;
        e.kind = Prefs::Kind::Text;
        e.textValue = columnText(s, 4);
        return true;
    default:
        return false;
    }
}

bool loadCache(Attempt& a) {
    int rc = 0;
    StmtPtr s = prepare(a.db.get(), "SELECT key, kind, ival, fval, tval, rowid FROM prefs", &rc);
    if (rc != SQLITE_OK) return failSql(a, rc);
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        Prefs::Entry e;
        if (readRow(s.get(), e)) {
            a.rows.push_back(std::move(e));
        } else {
            a.skipped.push_back(sqlite3_column_type(s.get(), 0) == SQLITE_NULL ? "(null)" : columnText(s.get(), 0));
            a.skippedRows.push_back(sqlite3_column_int64(s.get(), 5));
        }
    }
    if (rc != SQLITE_DONE) return failSql(a, rc);
    return true;
}

constexpr const char* kUnreadableTable = "prefs_unreadable";

/// Rows the game cannot read go to a table of their own in the same file, kept for whoever
/// wants to look at them, so that they are told about once and not at every start.
bool setUnreadableAside(Attempt& a) {
    std::string ids;
    for (sqlite3_int64 id : a.skippedRows) ids += (ids.empty() ? "" : ",") + std::to_string(id);
    const std::string sql = std::string("BEGIN;") + "CREATE TABLE IF NOT EXISTS " + kUnreadableTable +
                            "(key, kind, ival, fval, tval);" + "INSERT INTO " + kUnreadableTable +
                            " SELECT key, kind, ival, fval, tval FROM prefs WHERE rowid IN (" + ids + ");" +
                            "DELETE FROM prefs WHERE rowid IN (" + ids + ");" + "COMMIT;";
    if (sqlite3_exec(a.db.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqlite3_exec(a.db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

/// How a store file is opened: for reading and writing, or only to read what it holds.
enum class Access { Write, Read, ReadImmutable };

/// One attempt at opening `path` as a store; on failure everything opened is closed again.
Attempt tryOpen(const std::string& path, Access access = Access::Write) {
    Attempt a;
    sqlite3* raw = nullptr;
    int rc = SQLITE_OK;
    if (access == Access::Write) {
        rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    } else {
        // A file in a folder we cannot write may have no -shm beside it, nor get one: then it
        // is read as it stands (immutable), which is right for a run that never writes it.
        std::string uri = "file:";
        for (char c : path) {
            if (c == '%' || c == '?' || c == '#') {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
                uri += hex;
            } else {
                uri += c;
            }
        }
        if (access == Access::ReadImmutable) uri += "?immutable=1";
        rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
    a.db.reset(raw);
    if (rc != SQLITE_OK) {
        failSql(a, rc);
        a.db.reset();
        return a;
    }
    sqlite3_extended_result_codes(raw, 1);
    // Another copy of the game may be writing; wait for it rather than call the file broken.
    sqlite3_busy_timeout(raw, 3000);
    bool ok = true;
    bool empty = false;
    if (access == Access::Write && sqlite3_db_readonly(raw, "main") == 1) ok = fail(a, "the file is read-only");
    // Everything up to the schema check only reads, so a file we then refuse is left untouched.
    ok = ok && checkIntegrity(a) && checkSchema(a, &empty);
    if (ok && access == Access::Write) ok = useWal(a) && (!empty || createSchema(a));
    // An empty file read only holds no table yet: nothing to load.
    if (ok && !(empty && access != Access::Write)) ok = loadCache(a);
    // Rows left where they were (a read-only file, or the move failed) are told again next time.
    if (ok && !a.skippedRows.empty() && (access != Access::Write || !setUnreadableAside(a))) a.skippedRows.clear();
    if (ok && access == Access::Write) {
        int prc = 0;
        a.upsert = prepare(raw,
                           "INSERT OR REPLACE INTO prefs(key, kind, ival, fval, tval) VALUES(?1, ?2, ?3, ?4, ?5)",
                           &prc, SQLITE_PREPARE_PERSISTENT);
        if (prc != SQLITE_OK) ok = failSql(a, prc);
    }
    if (!ok) {
        a.upsert.reset();
        // Closing normally would checkpoint a -wal into a file we refuse, or delete a -wal we
        // could not read; both belong to the user and move aside untouched.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        a.db.reset();
        a.rows.clear();
    }
    return a;
}

bool pathExists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

/// rename(2) that refuses to replace an existing file; returns 0 or an errno value.
int renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // This file system can't do it atomically; fall back to checking first.
#endif
    if (pathExists(to)) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

/// Moves the database file and its side files to `to`, side files following their database.
/// Returns "" or the reason it could not; on failure nothing is left half moved.
std::string moveStore(const std::string& from, const std::string& to) {
    if (const int err = renameNoReplace(from, to)) return std::strerror(err);
    std::vector<const char*> moved;
    for (const char* suffix : kSideSuffixes) {
        if (!pathExists(from + suffix)) continue;
        if (const int err = renameNoReplace(from + suffix, to + suffix)) {
            // A -wal left beside a different database would be replayed into it: undo all.
            for (const char* m : moved) renameNoReplace(to + m, from + m);
            renameNoReplace(to, from);
            return std::string("cannot move '") + from + suffix + "': " + std::strerror(err);
        }
        moved.push_back(suffix);
    }
    return "";
}

/// Moves a broken store aside under a free "<path>.corrupt-<time>[-N]" name.
std::string moveAside(const std::string& path, std::string* movedTo) {
    const std::string base = path + ".corrupt-" + timeStamp();
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = pathExists(candidate);
        for (const char* suffix : kSideSuffixes) taken = taken || pathExists(candidate + suffix);
        if (taken) continue;
        std::string err = moveStore(path, candidate);
        if (err.empty()) {
            *movedTo = candidate;
            return "";
        }
        if (pathExists(candidate)) continue;  // someone took the name meanwhile
        return err;
    }
    return "no free name to move it to";
}

/// Removes the files a failed attempt created at `path` (only ever called when we made them).
void removeCreated(const std::string& path) {
    ::unlink(path.c_str());
    for (const char* suffix : kSideSuffixes) ::unlink((path + suffix).c_str());
}


}  // namespace

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const std::string& path, std::string* notice, PrefsFolders folders) {
    namespace fs = std::filesystem;
    if (notice) notice->clear();
    if (path.empty()) throw std::runtime_error("cannot open the preferences store: the path is empty");
    if (std::string why = pathTooLong(path); !why.empty())
        throw std::runtime_error("cannot open the preferences store " + shownPath(path) + ": " + why);

    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        // Walk up to the first existing ancestor so a file in the way gets named exactly.
        for (fs::path p = parent; !p.empty(); p = p.parent_path()) {
            const fs::file_status st = fs::status(p, ec);
            if (fs::exists(st)) {
                if (!fs::is_directory(st)) {
                    throw std::runtime_error("cannot create the preferences store " + inQuotes(path) + ": " +
                                             inQuotes(p.string()) + " is a file, not a folder");
                }
                break;
            }
            if (p == p.parent_path()) break;
        }
        if (folders == PrefsFolders::MustExist) {
            if (!fs::is_directory(parent, ec)) {
                throw std::runtime_error("cannot open the preferences store " + inQuotes(path) + ": the folder " +
                                         inQuotes(parent.string()) + " does not exist");
            }
        } else if (fs::create_directories(parent, ec); ec) {
            throw std::runtime_error("cannot create the folder " + inQuotes(parent.string()) +
                                     " for the preferences store " + inQuotes(path) + ": " + ec.message());
        }
    }

    struct stat st {};
    const bool existed = ::lstat(path.c_str(), &st) == 0;
    if (existed && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        throw std::runtime_error("cannot open the preferences store " + inQuotes(path) + ": it is a folder");
    }

    std::vector<std::string> sidesBefore;
    for (const char* suffix : kSideSuffixes) {
        if (pathExists(path + suffix)) sidesBefore.push_back(suffix);
    }
    Attempt a = tryOpen(path);
    std::string movedTo;
    std::string unwritable;  // why nothing of this run can be saved; empty when it can
    bool memoryOnly = false;
    if (!a.error.empty()) {
        if (a.busy) {
            throw std::runtime_error("cannot open the preferences store " + inQuotes(path) +
                                     ": it is held by another process (" + a.error + ")");
        }
        // The -shm (or -wal) a refused attempt made is ours; only the user's files move aside.
        for (const char* suffix : kSideSuffixes) {
            if (std::find(sidesBefore.begin(), sidesBefore.end(), suffix) == sidesBefore.end()) {
                ::unlink((path + suffix).c_str());
            }
        }
        if (!existed) {
            // Nowhere to make a store (a read-only folder, a full disk): the run goes on in memory.
            removeCreated(path);
            unwritable = a.error;
            memoryOnly = true;
        } else if (!a.badFile) {
            // The file may be sound and its place the fault (read-only, a full disk): a store
            // that opens and passes its check is read as it is, never moved.
            Attempt r = tryOpen(path, Access::Read);
            if (!r.error.empty() && !r.badFile) r = tryOpen(path, Access::ReadImmutable);
            if (r.error.empty()) {
                unwritable = a.error;
                a = std::move(r);
            } else if (r.badFile) {
                a.error = r.error;
                a.badFile = true;
            } else {
                throw std::runtime_error("cannot open the preferences store " + inQuotes(path) + ": " + a.error);
            }
        }
        if (a.badFile) {
            const std::string why = a.error;
            if (std::string err = moveAside(path, &movedTo); !err.empty()) {
                throw std::runtime_error("cannot open the preferences store " + inQuotes(path) + " (" + why +
                                         ") and cannot move it aside: " + err);
            }
            a = tryOpen(path);
            if (!a.error.empty()) {
                // The fault lies with the place, not the file: give the user's file back.
                removeCreated(path);
                const bool restored = moveStore(movedTo, path).empty();
                throw std::runtime_error("cannot open the preferences store " + inQuotes(path) + " (" + why +
                                         ") nor create a fresh one there (" + a.error + ")" +
                                         (restored ? std::string() : "; the old file is kept as " + inQuotes(movedTo)));
            }
            if (notice) {
                *notice = "Preferences store " + inQuotes(path) + " could not be used (" + why + "); moved it to " +
                          inQuotes(movedTo) + " and started a fresh store.";
            }
        }
    }
    if (notice && !unwritable.empty()) {
        *notice = memoryOnly ? "Preferences store " + inQuotes(path) + " cannot be made (" + unwritable +
                                   "): this run starts empty, and nothing of it will be saved."
                             : "Preferences store " + inQuotes(path) + " cannot be written (" + unwritable +
                                   "): the progress it holds is shown, but nothing of this run will be saved.";
    }
    if (notice && !a.skipped.empty()) {
        const std::string count = std::to_string(a.skipped.size()) + " unreadable entr" +
                                  (a.skipped.size() == 1 ? "y" : "ies") + " (first key " +
                                  inQuotes(oneLine(a.skipped.front())) + ")";
        std::string told = !a.skippedRows.empty()
                               ? "Preferences store " + inQuotes(path) + ": moved " + count + " to its table \"" +
                                     kUnreadableTable +
                                     "\", where an SQLite tool can look at them; the game goes on without them."
                               : "Preferences store " + inQuotes(path) + ": ignored " + count +
                                     "; they stay in the file until the game writes those keys again.";
        *notice = notice->empty() ? told : *notice + " " + told;
    }

    std::unique_ptr<SqlitePrefs> prefs(new SqlitePrefs());
    prefs->path_ = path;
    prefs->readOnly_ = !unwritable.empty();
    prefs->db_ = a.db.release();
    prefs->upsert_ = a.upsert.release();
    // Writes wait for no one from here on: one that finds the file locked is kept and retried.
    if (prefs->db_ && !prefs->readOnly_) sqlite3_busy_timeout(prefs->db_, 0);
    prefs->cache_.reserve(a.rows.size());
    for (Entry& e : a.rows) {
        std::string key = e.key;
        prefs->cache_.emplace(std::move(key), std::move(e));
    }
    return prefs;
}

SqlitePrefs::~SqlitePrefs() {
    if (!pending_.empty()) {
        // The last chance for changes still waiting: give the other program a moment.
        sqlite3_busy_timeout(db_, kLastWaitMs);
        retryAt_ = {};
        retryPending();
        if (!pending_.empty()) {
            std::cerr << "plimo: " << pending_.size() << " change" << (pending_.size() == 1 ? "" : "s")
                      << " to the preferences store " << inQuotes(path_) << " could not be saved: " << lastError_
                      << "\n";
        }
    }
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
}

void SqlitePrefs::setAnnouncer(std::function<void(const std::string&)> announce) { announce_ = std::move(announce); }

void SqlitePrefs::announce(const std::string& text) {
    if (announce_) announce_(text);
    else std::cerr << "plimo: " << text << "\n";
}

int SqlitePrefs::getInt(std::string_view key) const {
    const auto it = cache_.find(key);
    return it != cache_.end() && it->second.kind == Kind::Int ? it->second.intValue : 0;
}

float SqlitePrefs::getFloat(std::string_view key) const {
    const auto it = cache_.find(key);
    return it != cache_.end() && it->second.kind == Kind::Float ? it->second.floatValue : 0.0f;
}

std::string SqlitePrefs::getText(std::string_view key) const {
    const auto it = cache_.find(key);
    return it != cache_.end() && it->second.kind == Kind::Text ? it->second.textValue : std::string();
}

void SqlitePrefs::setInt(std::string_view key, int value) {
    const auto it = cache_.find(key);
    if (it != cache_.end() && it->second.kind == Kind::Int && it->second.intValue == value) return;
    Entry e;
    e.key = key;
    e.kind = Kind::Int;
    e.intValue = value;
    write(e);
}

void SqlitePrefs::setFloat(std::string_view key, float value) {
    const auto it = cache_.find(key);
    // Bit-exact: -0.0 after 0.0, or another NaN, is a change worth keeping.
    if (it != cache_.end() && it->second.kind == Kind::Float &&
        std::bit_cast<uint32_t>(it->second.floatValue) == std::bit_cast<uint32_t>(value)) {
        return;
    }
    Entry e;
    e.key = key;
    e.kind = Kind::Float;
    e.floatValue = value;
    write(e);
}

void SqlitePrefs::setText(std::string_view key, std::string_view value) {
    const auto it = cache_.find(key);
    if (it != cache_.end() && it->second.kind == Kind::Text && it->second.textValue == value) return;
    Entry e;
    e.key = key;
    e.kind = Kind::Text;
    e.textValue = value;
    write(e);
}

void SqlitePrefs::write(const Entry& e) {
    cache_.insert_or_assign(e.key, e);
    if (readOnly_ || !db_) return;  // kept for this run only; the notice at the start said so
    // Changes that wait go in order: a later one never lands before them.
    if (!pending_.empty()) {
        keep(e);
        return;
    }
    const int rc = bindAndStep(e);
    if (rc == SQLITE_DONE) {
        ++commits_;
        return;
    }
    keep(e);
    failed(rc);
}

void SqlitePrefs::keep(const Entry& e) {
    if (auto it = pendingIndex_.find(e.key); it != pendingIndex_.end()) {
        pending_[it->second] = e;
        return;
    }
    pendingIndex_.emplace(e.key, pending_.size());
    pending_.push_back(e);
}

void SqlitePrefs::failed(int rc) {
    lastError_ = sqlite3_errmsg(db_);
    const bool busy = isBusy(rc);
    // Locked: try again after the next frame. Anything else (a full disk): once a second.
    retryAt_ = busy ? std::chrono::steady_clock::time_point{}
                    : std::chrono::steady_clock::now() + std::chrono::milliseconds(kRetryMs);
    if (waiting_) return;
    waiting_ = true;
    announce(busy ? "the preferences store " + inQuotes(path_) +
                        " is in use by another program; changes are kept and saved as soon as it is free."
                  : "could not save to the preferences store " + inQuotes(path_) + " (" + lastError_ +
                        "); changes are kept and saved as soon as it can be written.");
}

void SqlitePrefs::retryPending() {
    if (pending_.empty() || !db_ || readOnly_) return;
    if (std::chrono::steady_clock::now() < retryAt_) return;
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        failed(rc);
        return;
    }
    for (const Entry& e : pending_) {
        rc = bindAndStep(e);
        if (rc != SQLITE_DONE) break;
    }
    if (rc == SQLITE_DONE) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    else rc = rc == SQLITE_OK ? SQLITE_ERROR : rc;
    if (rc != SQLITE_OK) {
        const int why = rc;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        failed(why);
        return;
    }
    commits_ += static_cast<long>(pending_.size());
    const size_t saved = pending_.size();
    pending_.clear();
    pendingIndex_.clear();
    if (waiting_) {
        waiting_ = false;
        announce("the preferences store " + inQuotes(path_) + " is saved again (" + std::to_string(saved) +
                 " waiting change" + (saved == 1 ? "" : "s") + " written).");
    }
}

int SqlitePrefs::bindAndStep(const Entry& e) {
    sqlite3_stmt* s = upsert_;
    sqlite3_bind_text(s, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_STATIC);
    switch (e.kind) {
    case Kind::Int:
        sqlite3_bind_int(s, 2, kStoredInt);
        sqlite3_bind_int64(s, 3, e.intValue);
        sqlite3_bind_null(s, 4);
        sqlite3_bind_null(s, 5);
        break;
    case Kind::Float:
        sqlite3_bind_int(s, 2, kStoredFloat);
        sqlite3_bind_int64(s, 3, static_cast<int32_t>(std::bit_cast<uint32_t>(e.floatValue)));
        sqlite3_bind_double(s, 4, static_cast<double>(e.floatValue));  // NaN becomes NULL here; the bits in ival keep it
        sqlite3_bind_null(s, 5);
        break;
    case Kind::Text:
        sqlite3_bind_int(s, 2, kStoredText);
        sqlite3_bind_null(s, 3);
        sqlite3_bind_null(s, 4);
        sqlite3_bind_text(s, 5, e.textValue.data(), static_cast<int>(e.textValue.size()), SQLITE_STATIC);
        break;
    }
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc;
}

std::vector<Prefs::Entry> SqlitePrefs::entries() const {
    std::vector<Entry> out;
    out.reserve(cache_.size());
    for (const auto& [key, e] : cache_) out.push_back(e);
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

// --- the phone's notifications ---------------------------------------------------------

namespace {

bool hasTable(sqlite3* db, const char* name) {
    int rc = 0;
    StmtPtr s = prepare(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1", &rc);
    if (rc != SQLITE_OK) return false;
    sqlite3_bind_text(s.get(), 1, name, -1, SQLITE_STATIC);
    return sqlite3_step(s.get()) == SQLITE_ROW;
}

void bindText(sqlite3_stmt* s, int index, const std::string& text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

StoredNotifications SqlitePrefs::readNotifications() const {
    StoredNotifications out;
    if (!db_ || !hasTable(db_, "reminders") || !hasTable(db_, "notification_channels")) return out;
    int rc = 0;
    StmtPtr channels =
        prepare(db_, "SELECT id, name, description, importance FROM notification_channels ORDER BY id", &rc);
    if (rc == SQLITE_OK) {
        while (sqlite3_step(channels.get()) == SQLITE_ROW) {
            NotificationChannel c;
            c.id = columnText(channels.get(), 0);
            c.name = columnText(channels.get(), 1);
            c.description = columnText(channels.get(), 2);
            c.importance = sqlite3_column_int(channels.get(), 3);
            out.channels.push_back(std::move(c));
        }
    }
    StmtPtr reminders = prepare(db_,
                                "SELECT id, channel, title, text, small_icon, large_icon, fire_time, repeat_interval "
                                "FROM reminders ORDER BY id",
                                &rc);
    if (rc == SQLITE_OK) {
        while (sqlite3_step(reminders.get()) == SQLITE_ROW) {
            sqlite3_stmt* s = reminders.get();
            const sqlite3_int64 id = sqlite3_column_int64(s, 0);
            if (id <= 0 || id > INT32_MAX) continue;  // not an id this store ever gives
            StoredReminder r;
            r.id = static_cast<int>(id);
            r.channel = columnText(s, 1);
            r.notification.title = columnText(s, 2);
            r.notification.text = columnText(s, 3);
            r.notification.smallIcon = columnText(s, 4);
            r.notification.largeIcon = columnText(s, 5);
            r.notification.fireTime = sqlite3_column_int64(s, 6);
            r.notification.repeatInterval = sqlite3_column_int64(s, 7);
            out.lastId = std::max(out.lastId, r.id);
            out.reminders.push_back(std::move(r));
        }
    }
    StmtPtr seq = prepare(db_, "SELECT seq FROM sqlite_sequence WHERE name = 'reminders'", &rc);
    if (rc == SQLITE_OK && sqlite3_step(seq.get()) == SQLITE_ROW) {
        const sqlite3_int64 last = sqlite3_column_int64(seq.get(), 0);
        if (last > out.lastId && last <= INT32_MAX) out.lastId = static_cast<int>(last);
    }
    return out;
}

bool SqlitePrefs::notificationTables() {
    if (!db_ || readOnly_) return false;  // the service keeps its copy in memory for this run
    if (notificationTables_) return true;
    const int rc =
        sqlite3_exec(db_,
                     "BEGIN;"
                     "CREATE TABLE IF NOT EXISTS notification_channels(id TEXT PRIMARY KEY, name TEXT NOT NULL,"
                     " description TEXT NOT NULL, importance INTEGER NOT NULL);"
                     // AUTOINCREMENT: an id once given is never given again, even after a cancel.
                     "CREATE TABLE IF NOT EXISTS reminders(id INTEGER PRIMARY KEY AUTOINCREMENT,"
                     " channel TEXT NOT NULL, title TEXT NOT NULL, text TEXT NOT NULL,"
                     " small_icon TEXT NOT NULL, large_icon TEXT NOT NULL, fire_time INTEGER NOT NULL,"
                     " repeat_interval INTEGER NOT NULL);"
                     "COMMIT;",
                     nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        std::cerr << "plimo: could not make the reminder tables in " << inQuotes(path_) << ": " << sqlite3_errmsg(db_)
                  << "\n";
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    notificationTables_ = true;
    return true;
}

void SqlitePrefs::execNotifications(const std::string& what, const char* sql,
                                    const std::function<void(sqlite3_stmt*)>& bind) {
    if (!notificationTables()) return;
    int rc = 0;
    StmtPtr s = prepare(db_, sql, &rc);
    if (rc == SQLITE_OK) {
        if (bind) bind(s.get());
        rc = sqlite3_step(s.get());
    }
    if (rc != SQLITE_DONE) {
        std::cerr << "plimo: could not save " << what << " to " << inQuotes(path_) << ": " << sqlite3_errmsg(db_)
                  << "\n";
    }
}

void SqlitePrefs::saveChannel(const NotificationChannel& channel) {
    execNotifications("the notification channel " + inQuotes(channel.id),
                      "INSERT OR REPLACE INTO notification_channels(id, name, description, importance)"
                      " VALUES(?1, ?2, ?3, ?4)",
                      [&](sqlite3_stmt* s) {
                          bindText(s, 1, channel.id);
                          bindText(s, 2, channel.name);
                          bindText(s, 3, channel.description);
                          sqlite3_bind_int(s, 4, channel.importance);
                      });
}

void SqlitePrefs::saveReminder(const StoredReminder& r) {
    execNotifications("the reminder " + std::to_string(r.id),
                      "INSERT OR REPLACE INTO reminders(id, channel, title, text, small_icon, large_icon, fire_time,"
                      " repeat_interval) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                      [&](sqlite3_stmt* s) {
                          sqlite3_bind_int(s, 1, r.id);
                          bindText(s, 2, r.channel);
                          bindText(s, 3, r.notification.title);
                          bindText(s, 4, r.notification.text);
                          bindText(s, 5, r.notification.smallIcon);
                          bindText(s, 6, r.notification.largeIcon);
                          sqlite3_bind_int64(s, 7, r.notification.fireTime);
                          sqlite3_bind_int64(s, 8, r.notification.repeatInterval);
                      });
}

void SqlitePrefs::deleteReminder(int id) {
    execNotifications("the cancel of reminder " + std::to_string(id), "DELETE FROM reminders WHERE id = ?1",
                      [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 1, id); });
}

void SqlitePrefs::deleteAllReminders() { execNotifications("the cancel of every reminder", "DELETE FROM reminders"); }

std::string resolvePrefsPath(const std::optional<std::string>& cliPath) { return resolvePrefsPlace(cliPath).path; }

PrefsPlace resolvePrefsPlace(const std::optional<std::string>& cliPath) {
    namespace fs = std::filesystem;
    if (cliPath && !cliPath->empty()) return {*cliPath, PrefsFolders::MustExist};
    if (const char* env = std::getenv("PLIMO_PREFS"); env && *env) return {env, PrefsFolders::MustExist};
    fs::path base;
    // Relative XDG paths are invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        std::string home;
        if (const char* h = std::getenv("HOME"); h && *h) {
            home = h;
        } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
            home = pw->pw_dir;
        }
        base = home.empty() ? fs::path(".local/share") : fs::path(home) / ".local" / "share";
    }
    return {(base / "plimo" / "prefs.sqlite").string(), PrefsFolders::Create};
}

}  // namespace plimo
