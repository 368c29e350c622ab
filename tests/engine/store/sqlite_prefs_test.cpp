// The preferences store on real files in a temporary folder.
#include "engine/store/sqlite_prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plimo {
namespace {

namespace fs = std::filesystem;

// A private folder for one test, deleted with everything in it when the object goes. The tests
// declare it before any store, because locals are destroyed in reverse order: the store closes its
// files first, then the folder is removed.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/plimo-prefs-XXXXXX";
        if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing for it; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Reads the file as raw bytes. A file that cannot be opened gives an empty string, so a caller
// that must tell missing from empty has to check for existence itself.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Floats are compared by bit pattern because == is wrong for two of the cases: a NaN does not
// equal itself, while 0.0f equals -0.0f although their bits are 0x00000000 and 0x80000000.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

/// Runs SQL on a database file directly, as another tool (or another program) would.
void execSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The message is copied before it is freed, and the database is closed before the result is
    // checked: a failing ASSERT returns at once and would leave the handle open.
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

/// The files of `dir` whose names start with `prefix`.
std::vector<std::string> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // Searching backwards from position 0 can only match at the very start, so this is a
        // starts-with test.
        if (name.rfind(prefix, 0) == 0) out.push_back(e.path().string());
    }
    // A directory is listed in no fixed order. Sorting also puts a name before the same name with
    // "-wal" added, which the broken-file test relies on when it takes the first entry as the
    // database and the second as its log.
    std::sort(out.begin(), out.end());
    return out;
}

// ---------------------------------------------------------------------------------------------
// Values

TEST(SqlitePrefs, AbsentKeysReadAsDefaults) {
    TempDir dir;
    auto prefs = SqlitePrefs::open(dir.file("prefs.sqlite"));
    EXPECT_EQ(prefs->getInt("nothing"), 0);
    EXPECT_EQ(bits(prefs->getFloat("nothing")), bits(0.0f));
    EXPECT_EQ(prefs->getText("nothing"), "");
    // Checked after the three reads, so it also shows that reading an absent key does not create
    // it.
    EXPECT_TRUE(prefs->entries().empty());
}

// One key and the value to store under it. The kind says which of i, f and t counts; the helpers
// below leave the other two at their defaults.
struct ValueCase {
    const char* name;
    std::string key;
    Prefs::Kind kind;
    int i;
    float f;
    std::string t;
};

void writeCase(Prefs& p, const ValueCase& c) {
    switch (c.kind) {
    case Prefs::Kind::Int: p.setInt(c.key, c.i); break;
    case Prefs::Kind::Float: p.setFloat(c.key, c.f); break;
    case Prefs::Kind::Text: p.setText(c.key, c.t); break;
    }
}

/// The key reads back as written in its own kind and as the default in the other two.
void expectCase(const Prefs& p, const ValueCase& c) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(p.getInt(c.key), c.kind == Prefs::Kind::Int ? c.i : 0);
    EXPECT_EQ(bits(p.getFloat(c.key)), bits(c.kind == Prefs::Kind::Float ? c.f : 0.0f));
    EXPECT_EQ(p.getText(c.key), c.kind == Prefs::Kind::Text ? c.t : "");
}

ValueCase intCase(const char* name, std::string key, int v) { return {name, std::move(key), Prefs::Kind::Int, v, 0.0f, ""}; }
ValueCase floatCase(const char* name, std::string key, float v) { return {name, std::move(key), Prefs::Kind::Float, 0, v, ""}; }
ValueCase textCase(const char* name, std::string key, std::string v) {
    return {name, std::move(key), Prefs::Kind::Text, 0, 0.0f, std::move(v)};
}

// The keys must stay distinct: a repeated key would replace the earlier value and make the entry
// count at the end of the round-trip test differ from the number of cases.
std::vector<ValueCase> valueCases() {
    using L = std::numeric_limits<float>;
    // The strings with an embedded nul are given explicit lengths, 7 and 3, because building them
    // from the literal alone would stop at the nul and leave "nul" and "x".
    return {
        intCase("int", "Level", 7),
        intCase("negative int", "Offset", -42),
        intCase("int min", "Min", INT_MIN),
        intCase("int max", "Max", INT_MAX),
        intCase("numeric-looking key", "1", 11),
        intCase("empty key", "", 5),
        floatCase("key like a float", "f1", 1.5f),
        floatCase("float", "Music", 0.8f),
        floatCase("negative zero", "NegZero", -0.0f),
        floatCase("infinity", "Inf", L::infinity()),
        floatCase("nan", "NaN", L::quiet_NaN()),
        floatCase("denormal", "Tiny", L::denorm_min()),
        floatCase("float max", "Huge", L::max()),
        textCase("text", "Name", "Ayşe"),
        textCase("utf-8 key and text", "içinde", "içinde ğüşöç 日本語 🎈"),
        textCase("empty text", "Empty", ""),
        textCase("sql in key and text", "a'b\"; DROP TABLE prefs;--", "'); DELETE FROM prefs;--"),
        textCase("embedded nul", std::string("nul\0key", 7), std::string("x\0y", 3)),
        textCase("long text", "Long", std::string(100000, 'z')),
    };
}

TEST(SqlitePrefs, ValuesRoundTripInMemoryAndAcrossReopen) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    const auto cases = valueCases();
    {
        auto prefs = SqlitePrefs::open(path);
        for (const auto& c : cases) writeCase(*prefs, c);
        // A second loop, not a check after each write, so that a write which disturbs an earlier
        // key is caught as well.
        for (const auto& c : cases) expectCase(*prefs, c);
    }
    // Starts non-empty to show that opening a sound store clears the notice, instead of merely
    // leaving it alone.
    std::string notice = "stale";
    auto prefs = SqlitePrefs::open(path, &notice);
    EXPECT_EQ(notice, "");
    for (const auto& c : cases) expectCase(*prefs, c);
    EXPECT_EQ(prefs->entries().size(), cases.size());
}

// A key holds one kind at a time. Here "x" goes from int 5 to text "five", after which its int
// reads as the default 0; "y" goes from float to int in the same way. Both are checked in the open
// store and again after a reopen.
TEST(SqlitePrefs, WritingAnotherKindReplacesTheKey) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    {
        auto prefs = SqlitePrefs::open(path);
        prefs->setInt("x", 5);
        prefs->setText("x", "five");
        EXPECT_EQ(prefs->getInt("x"), 0);
        EXPECT_EQ(prefs->getText("x"), "five");
        prefs->setFloat("y", 2.5f);
        prefs->setInt("y", 3);
        EXPECT_EQ(prefs->getFloat("y"), 0.0f);
        EXPECT_EQ(prefs->getInt("y"), 3);
    }
    auto prefs = SqlitePrefs::open(path);
    const auto entries = prefs->entries();
    // An ASSERT because the lines below index the list; with fewer entries they would read past
    // its end.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "x");
    EXPECT_EQ(entries[0].kind, Prefs::Kind::Text);
    EXPECT_EQ(entries[0].textValue, "five");
    EXPECT_EQ(entries[1].key, "y");
    EXPECT_EQ(entries[1].kind, Prefs::Kind::Int);
    EXPECT_EQ(entries[1].intValue, 3);
    EXPECT_EQ(prefs->getInt("x"), 0);
    EXPECT_EQ(prefs->getFloat("y"), 0.0f);
}

TEST(SqlitePrefs, EntriesAreSortedByKeyBytes) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    // Written out of order on purpose. By bytes "10" comes before "9" since '1' is less than '9',
    // and "Z" comes before "a" since capitals have lower codes; a numeric or case-blind sort would
    // fail here.
    const std::vector<std::string> written = {"b", "é", "a", "A", "10", "9", "Z", "aa", "ı"};
    {
        auto prefs = SqlitePrefs::open(path);
        for (const auto& k : written) prefs->setInt(k, 1);
    }
    auto prefs = SqlitePrefs::open(path);
    std::vector<std::string> keys;
    for (const auto& e : prefs->entries()) keys.push_back(e.key);
    // Byte order, which for UTF-8 is code point order: "é" (U+00E9) before "ı" (U+0131).
    EXPECT_EQ(keys, (std::vector<std::string>{"10", "9", "A", "Z", "a", "aa", "b", "é", "ı"}));
}

// ---------------------------------------------------------------------------------------------
// Durability

TEST(SqlitePrefs, ValuesWrittenByAnotherProcessArePresent) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    // The fork happens before this process opens the store, since an SQLite connection must not be
    // carried into a child process.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit on both outcomes. A normal return would run the destructor of
    // its copy of dir and delete the folder the parent is about to read, and would go on running
    // tests in a second process.
    if (pid == 0) {
        int code = 0;
        try {
            auto prefs = SqlitePrefs::open(path);
            prefs->setInt("Level", 12);
            prefs->setFloat("Music", 0.25f);
            prefs->setText("Name", "çocuk");
            // Leaves without closing the store: nothing may depend on a clean shutdown.
            (void)prefs.release();
        } catch (...) {
            code = 3;
        }
        ::_exit(code);
    }
    int status = 0;
    // The parent opens the store only once the child has ended, so what it reads can only have
    // come through the file.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;

    auto prefs = SqlitePrefs::open(path);
    EXPECT_EQ(prefs->getInt("Level"), 12);
    EXPECT_EQ(prefs->getFloat("Music"), 0.25f);
    EXPECT_EQ(prefs->getText("Name"), "çocuk");
}

// The child writes keys in order and reports each index through a pipe once setInt has returned.
// The parent kills it after enough reports, then reopens the store and expects every reported key
// to be there.
TEST(SqlitePrefs, NoReportedWriteIsLostWhenTheWriterIsKilled) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    // The burst is longer than the kill point, leaving up to 4000 more writes for the kill to land
    // among.
    constexpr int kBurst = 5000;
    constexpr int kKillAfter = 1000;
    // For the indexes used the value is at least 3, so a lost key, which reads as 0, cannot pass
    // for a stored one.
    auto valueOf = [](int i) { return i * 7 + 3; };

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        try {
            auto prefs = SqlitePrefs::open(path);
            for (int i = 0; i < kBurst; ++i) {
                prefs->setInt("k" + std::to_string(i), valueOf(i));
                // Reported only after setInt returns, so an index in the pipe means that write was
                // claimed as done. A write this small to a pipe is atomic, so the parent does not
                // see half an index.
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
            }
        } catch (...) {
            ::_exit(3);
        }
        // Wait for the kill, so it always comes from outside.
        for (;;) ::pause();
    }
    ::close(fds[1]);
    // A failed check below must not leave the child waiting forever.
    struct Reaper {
        // Zero means the child has already been waited for, and the destructor then does nothing.
        pid_t pid;
        ~Reaper() {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } reaper{pid};

    int reports = 0, last = -1, index = 0;
    // The loop goes on after the kill to collect reports still in the pipe. It ends when read
    // returns 0, which needs every write end closed: the child's goes with its death, and the
    // parent's own copy was closed above, or this would block forever.
    while (::read(fds[0], &index, sizeof index) == sizeof index) {
        ASSERT_EQ(index, last + 1) << "reports arrive in order";
        last = index;
        // The equality makes the signal go out once, at report 1000, although later reports are
        // still counted.
        if (++reports == kKillAfter) ::kill(pid, SIGKILL);
    }
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Once waited for, the process id may be given to another process, so the reaper must not
    // signal it.
    reaper.pid = 0;
    // Death by SIGKILL rules out the child having left early with code 3 (an exception) or 4 (a
    // failed report).
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    ASSERT_GE(reports, kKillAfter);

    auto prefs = SqlitePrefs::open(path);
    // Covers the keys up to the last reported index. A key written but not yet reported when the
    // kill came may or may not be there, and is not checked.
    for (int i = 0; i <= last; ++i) {
        ASSERT_EQ(prefs->getInt("k" + std::to_string(i)), valueOf(i)) << "k" << i << " of " << last + 1 << " reported";
    }
}

// ---------------------------------------------------------------------------------------------
// Unchanged writes

struct FileState {
    // The defaults describe an absent file, so two absent files compare as equal.
    bool exists = false;
    off_t size = 0;
    timespec mtime{};
    bool operator==(const FileState& o) const {
        return exists == o.exists && size == o.size && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileState fileState(const std::string& path) {
    struct stat st {};
    FileState s;
    // A failure of stat, whatever its cause, counts as the file not existing.
    if (::stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    return s;
}

// `first` prepares the store, `again` is then run 50 times, and `changes` says whether `again`
// stores something different from what is already there.
struct RewriteCase {
    const char* name;
    std::function<void(Prefs&)> first;
    std::function<void(Prefs&)> again;
    bool changes;
};

TEST(SqlitePrefs, OnlyChangedWritesTouchTheDisk) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // What counts as a change is the stored entry, not the value read back. Setting "fresh" to 0
    // changes the store though getInt gave 0 before, and 0.0f to -0.0f is a change because the
    // bits differ, while the same NaN is not.
    const std::vector<RewriteCase> cases = {
        {"same int", [](Prefs& p) { p.setInt("a", 3); }, [](Prefs& p) { p.setInt("a", 3); }, false},
        {"same float", [](Prefs& p) { p.setFloat("Music", 0.5f); }, [](Prefs& p) { p.setFloat("Music", 0.5f); }, false},
        {"same nan", [=](Prefs& p) { p.setFloat("n", nan); }, [=](Prefs& p) { p.setFloat("n", nan); }, false},
        {"same text", [](Prefs& p) { p.setText("t", "içinde"); }, [](Prefs& p) { p.setText("t", "içinde"); }, false},
        {"same empty text", [](Prefs& p) { p.setText("t", ""); }, [](Prefs& p) { p.setText("t", ""); }, false},
        {"other int", [](Prefs& p) { p.setInt("a", 3); }, [](Prefs& p) { p.setInt("a", 4); }, true},
        {"zero then negative zero", [](Prefs& p) { p.setFloat("z", 0.0f); }, [](Prefs& p) { p.setFloat("z", -0.0f); }, true},
        {"int zero then float zero", [](Prefs& p) { p.setInt("k", 0); }, [](Prefs& p) { p.setFloat("k", 0.0f); }, true},
        {"float zero then empty text", [](Prefs& p) { p.setFloat("k", 0.0f); }, [](Prefs& p) { p.setText("k", ""); }, true},
        {"absent then default", [](Prefs&) {}, [](Prefs& p) { p.setInt("fresh", 0); }, true},
        {"other text", [](Prefs& p) { p.setText("t", "a"); }, [](Prefs& p) { p.setText("t", "b"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("prefs.sqlite");
        auto prefs = SqlitePrefs::open(path);
        c.first(*prefs);
        // The baseline is taken after `first`, so its own commit is not counted.
        const long commits = prefs->commitCount();
        const FileState db = fileState(path), wal = fileState(path + "-wal");
        // Without this check two absent logs would compare as equal, and the unchanged cases would
        // pass without proving anything.
        ASSERT_TRUE(wal.exists);
        // In a changing case only the first of the 50 runs differs from what is stored, so exactly
        // one commit is expected, not 50.
        for (int i = 0; i < 50; ++i) c.again(*prefs);
        if (c.changes) {
            EXPECT_EQ(prefs->commitCount(), commits + 1);
            // With a write-ahead log a commit is appended to the "-wal" file and may leave the
            // main file as it was, so the log is where a change shows.
            EXPECT_FALSE(fileState(path + "-wal") == wal);
        } else {
            EXPECT_EQ(prefs->commitCount(), commits);
            EXPECT_TRUE(fileState(path) == db);
            EXPECT_TRUE(fileState(path + "-wal") == wal);
            // The same file state after a real change proves the check can see one.
            prefs->setText("control", "changed");
            EXPECT_EQ(prefs->commitCount(), commits + 1);
            EXPECT_FALSE(fileState(path + "-wal") == wal);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Broken files and bad places

struct BrokenCase {
    // Each `make` leaves a file at the path that cannot serve as a preferences store: not a
    // database, a database of other tables or another version, or a damaged one.
    const char* name;
    std::function<void(const std::string& path)> make;
};

std::vector<BrokenCase> brokenCases() {
    return {
        {"garbage bytes",
         [](const std::string& p) {
             std::string junk;
             // A fixed pattern of bytes from 0 to 250, starting 7, 138, 18, so the file is the
             // same on every run.
             for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 131 + 7) % 251);
             writeBytes(p, junk);
             writeBytes(p + "-wal", "not a wal either");
         }},
        {"short text file", [](const std::string& p) { writeBytes(p, "Music=0.5\n"); }},
        {"another program's database",
         [](const std::string& p) { execSql(p, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);"); }},
        {"newer schema version",
         [](const std::string& p) {
             execSql(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ival INTEGER, fval REAL, tval TEXT);"
                        "PRAGMA user_version=9;");
         }},
        {"prefs table of another shape",
         [](const std::string& p) { execSql(p, "CREATE TABLE prefs(key TEXT, value TEXT); PRAGMA user_version=1;"); }},
        {"damaged table page",
         [](const std::string& p) {
             {
                 // The inner scope closes the store before the bytes are read, since closing the
                 // last connection folds the log back into the main file; until then the table
                 // page might exist only in the log.
                 auto prefs = SqlitePrefs::open(p);
                 for (int i = 0; i < 20; ++i) prefs->setInt("k" + std::to_string(i), i);
             }
             // Page 2 holds the table's root; a page type byte of 0 is never valid.
             std::string bytes = readBytes(p);
             // Guards the write to index 4096. Pages count from 1, so with pages of 4096 bytes
             // page 2 begins at that offset, and its first byte is the page type.
             ASSERT_GT(bytes.size(), 4096u);
             bytes[4096] = 0;
             writeBytes(p, bytes);
         }},
    };
}

TEST(SqlitePrefs, BrokenFileIsMovedAsideAndAFreshStoreStarts) {
    for (const auto& c : brokenCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("prefs.sqlite");
        c.make(path);
        // Both contents are taken before the store is opened, since opening moves the files away
        // from this path.
        const std::string original = readBytes(path);
        const bool hadWal = fs::exists(path + "-wal");
        const std::string originalWal = hadWal ? readBytes(path + "-wal") : "";

        std::string notice;
        {
            auto prefs = SqlitePrefs::open(path, &notice);
            EXPECT_TRUE(prefs->entries().empty());
            prefs->setInt("after", 1);
        }
        const auto moved = filesStartingWith(dir.path(), "prefs.sqlite.corrupt-");
        // The prefix matches the moved database and also its log, hence two files when there was a
        // log to move.
        ASSERT_EQ(moved.size(), hadWal ? 2u : 1u);
        const std::string& aside = moved[0];
        EXPECT_EQ(readBytes(aside), original);
        if (hadWal) {
            EXPECT_EQ(moved[1], aside + "-wal");
            EXPECT_EQ(readBytes(aside + "-wal"), originalWal);
        }
        EXPECT_NE(notice.find(path), std::string::npos) << notice;
        EXPECT_NE(notice.find(aside), std::string::npos) << notice;
        // The notice has to name both the old and the new path, and do so on a single line.
        EXPECT_EQ(notice.find('\n'), std::string::npos) << notice;

        // The second open must find a sound store with the value written after the move, and have
        // nothing to tell.
        std::string again = "stale";
        auto prefs = SqlitePrefs::open(path, &again);
        EXPECT_EQ(again, "");
        EXPECT_EQ(prefs->getInt("after"), 1);
    }
}

TEST(SqlitePrefs, EachBrokenFileKeepsItsOwnMovedCopy) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    const std::vector<std::string> contents = {"first broken file", "second broken file", "third broken file"};
    std::vector<std::string> notices;
    for (const auto& bytes : contents) {
        // From the second round on, this overwrites the fresh store that the previous open left at
        // the same path.
        writeBytes(path, bytes);
        std::string notice;
        // The returned store is a temporary that is destroyed at the end of this statement, so it
        // is closed before the next round writes over its file.
        SqlitePrefs::open(path, &notice);
        notices.push_back(notice);
    }
    const auto moved = filesStartingWith(dir.path(), "prefs.sqlite.corrupt-");
    ASSERT_EQ(moved.size(), contents.size());
    std::vector<std::string> kept;
    for (const auto& m : moved) kept.push_back(readBytes(m));
    // The moved names need not sort in the order the files were broken, so the contents are sorted
    // before they are compared with a sorted list.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first broken file", "second broken file", "third broken file"}));
    for (size_t i = 0; i < notices.size(); ++i) {
        bool namesOne = false;
        for (const auto& m : moved) namesOne = namesOne || notices[i].find(m) != std::string::npos;
        EXPECT_TRUE(namesOne) << notices[i];
    }
}

TEST(SqlitePrefs, UnreadableRowIsSkippedAndTold) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    {
        auto prefs = SqlitePrefs::open(path);
        prefs->setInt("good", 4);
    }
    // Two rows that cannot be read: "odd" has the kind 9, and "huge" has the int kind with
    // 9999999999, above the int limit of 2147483647. They must cost neither the good row nor the
    // file, which stays in place.
    execSql(path, "INSERT INTO prefs(key, kind, ival) VALUES('odd', 9, 1);"
                  "INSERT INTO prefs(key, kind, ival) VALUES('huge', 0, 9999999999);");
    std::string notice;
    auto prefs = SqlitePrefs::open(path, &notice);
    EXPECT_EQ(prefs->getInt("good"), 4);
    // The default, and not the 1410065407 that cutting the number down to 32 bits would give.
    EXPECT_EQ(prefs->getInt("huge"), 0);
    EXPECT_NE(notice.find("2 unreadable"), std::string::npos) << notice;
    EXPECT_TRUE(filesStartingWith(dir.path(), "prefs.sqlite.corrupt-").empty());
    // The rows were set aside: the key can be written again, and nothing is told next time.
    prefs->setInt("odd", 2);
    // Closed explicitly first: assigning the new store directly would open it while the old one
    // was still alive.
    prefs.reset();
    std::string later;
    prefs = SqlitePrefs::open(path, &later);
    EXPECT_EQ(prefs->getInt("odd"), 2);
    EXPECT_EQ(later, "");
}

TEST(SqlitePrefs, MissingFoldersAreCreatedOnlyWhenAllowed) {
    TempDir dir;
    const std::string path = dir.file("a/b/c/prefs.sqlite");
    try {
        SqlitePrefs::open(path);
        ADD_FAILURE() << "expected a throw";
    } catch (const std::runtime_error& e) {
        // The message must quote the full path of the store and the whole folder that is missing,
        // not just its first missing parent.
        EXPECT_NE(std::string(e.what()).find("\"" + path + "\": the folder \"" + dir.file("a/b/c") + "\" does not exist"),
                  std::string::npos)
            << e.what();
    }
    // Checking "a" is enough, since neither "b" nor "c" could exist without it.
    EXPECT_FALSE(fs::exists(dir.file("a"))) << "nothing is made where the folder must exist";
    {
        auto prefs = SqlitePrefs::open(path, nullptr, PrefsFolders::Create);
        prefs->setInt("x", 1);
    }
    EXPECT_TRUE(fs::is_regular_file(path));
    // Opened without the Create flag, which works now that the folder exists.
    EXPECT_EQ(SqlitePrefs::open(path)->getInt("x"), 1);
}

TEST(SqlitePrefs, ImpossiblePlaceThrowsNamingThePath) {
    TempDir dir;
    writeBytes(dir.file("notafolder"), "user data");
    // In the second path the plain file is not the direct parent of the store. The message must
    // still name "notafolder" as the obstacle, rather than the missing "deeper" below it.
    const std::vector<std::string> paths = {dir.file("notafolder/prefs.sqlite"), dir.file("notafolder/deeper/prefs.sqlite")};
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        try {
            SqlitePrefs::open(path);
            ADD_FAILURE() << "expected a throw";
        } catch (const std::runtime_error& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(path), std::string::npos) << msg;
            EXPECT_NE(msg.find(dir.file("notafolder") + "\" is a file"), std::string::npos) << msg;
        }
    }
    EXPECT_EQ(readBytes(dir.file("notafolder")), "user data");

    // A folder at the store's own path is refused and stays where it is, unlike a broken file,
    // which would be moved aside.
    fs::create_directory(dir.file("folder.sqlite"));
    EXPECT_THROW(SqlitePrefs::open(dir.file("folder.sqlite")), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(dir.file("folder.sqlite")));
}

TEST(SqlitePrefs, UnwritableFolderThrowsAndLeavesTheFileInPlace) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    TempDir dir;
    const std::string folder = dir.file("locked");
    const std::string path = folder + "/prefs.sqlite";
    fs::create_directory(folder);
    writeBytes(path, "broken");
    // Read and execute allow listing and entering the folder but not creating or renaming in it.
    // The broken file therefore cannot be moved aside, and opening has to throw. The file is
    // written beforehand because it could not be created afterwards.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    try {
        SqlitePrefs::open(path);
        ADD_FAILURE() << "expected a throw";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    // Write permission is given back so that the temporary folder can be emptied and removed.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(readBytes(path), "broken");
}

// ---------------------------------------------------------------------------------------------
// Where the store lives

class EnvGuard {
public:
    // Remembers the variables as they are now, so the guard has to be made before the test changes
    // any of them. The environment belongs to the whole process, and a value left behind would
    // reach later tests.
    explicit EnvGuard(std::vector<std::string> names) : names_(std::move(names)) {
        for (const auto& n : names_) {
            const char* v = std::getenv(n.c_str());
            // An unset variable is kept apart from an empty one, so that it is unset again and not
            // restored as "".
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~EnvGuard() {
        for (size_t i = 0; i < names_.size(); ++i) set(names_[i], saved_[i]);
    }
    static void set(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::string> names_;
    std::vector<std::optional<std::string>> saved_;
};

TEST(ResolvePrefsPath, PicksTheFirstGivenPlace) {
    struct Case {
        const char* name;
        std::optional<std::string> cli, env, xdg, home;
        std::string expected;
    };
    using std::nullopt;
    // The columns run from the strongest source to the weakest: command line, PLIMO_PREFS,
    // XDG_DATA_HOME, HOME. An empty value counts as not given, and a relative XDG_DATA_HOME is
    // passed over, so "rel/data" with home "/home/u" ends under "/home/u/.local/share".
    const std::vector<Case> cases = {
        {"command line wins", "/cli/p.sqlite", "/env/p.sqlite", "/xdg", "/home/u", "/cli/p.sqlite"},
        {"relative command line kept", "rel/p.sqlite", nullopt, nullopt, "/home/u", "rel/p.sqlite"},
        {"empty command line is none", "", "/env/p.sqlite", nullopt, "/home/u", "/env/p.sqlite"},
        {"environment next", nullopt, "/env/p.sqlite", "/xdg", "/home/u", "/env/p.sqlite"},
        {"empty environment is none", nullopt, "", "/xdg/data", "/home/u", "/xdg/data/plimo/prefs.sqlite"},
        {"xdg data home", nullopt, nullopt, "/xdg/data", "/home/u", "/xdg/data/plimo/prefs.sqlite"},
        {"xdg with trailing slash", nullopt, nullopt, "/xdg/data/", "/home/u", "/xdg/data/plimo/prefs.sqlite"},
        {"empty xdg", nullopt, nullopt, "", "/home/u", "/home/u/.local/share/plimo/prefs.sqlite"},
        {"relative xdg is ignored", nullopt, nullopt, "rel/data", "/home/u", "/home/u/.local/share/plimo/prefs.sqlite"},
        {"only home", nullopt, nullopt, nullopt, "/home/ü", "/home/ü/.local/share/plimo/prefs.sqlite"},
    };
    EnvGuard guard({"PLIMO_PREFS", "XDG_DATA_HOME", "HOME"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three variables are set or unset in every round, so no case inherits a value from
        // the one before.
        EnvGuard::set("PLIMO_PREFS", c.env);
        EnvGuard::set("XDG_DATA_HOME", c.xdg);
        EnvGuard::set("HOME", c.home);
        EXPECT_EQ(resolvePrefsPath(c.cli), c.expected);
        // Only the store's own place in the user's data folder may make its folder.
        const PrefsPlace place = resolvePrefsPlace(c.cli);
        EXPECT_EQ(place.path, c.expected);
        // Derived from the expected path: "/xdg/data/plimo/prefs.sqlite" contains the marker and
        // expects Create, while "/env/p.sqlite" does not and expects MustExist. A new case with an
        // explicit path must avoid that ending, or this would expect the wrong flag.
        const bool userData = c.expected.find("/plimo/prefs.sqlite") != std::string::npos;
        EXPECT_EQ(place.folders, userData ? PrefsFolders::Create : PrefsFolders::MustExist);
    }
}

}  // namespace
}  // namespace plimo
