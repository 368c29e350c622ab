// The store when its file cannot be written, is locked by another program, or is shared by two
// copies of the game: the player's progress is never hidden and no change made is lost.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/harness.h"

namespace plimo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool anyMovedAside(const std::string& folder) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

/// Runs `body` in a child process, as an ordinary user when the tests run as root (root may
/// write anywhere, so a read-only file would not be read-only to it), and returns its exit code:
/// 0 when every check of `body` held, else the number of the first that failed.
int inChild(bool unprivileged, const std::function<void()>& setUp, const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
        if (setUp) setUp();
        int code = 91;
        try {
            code = body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child: %s\n", e.what());
        }
        ::_exit(code);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

void saveProgress(const std::string& path) {
    auto prefs = SqlitePrefs::open(path);
    prefs->setInt("LevelCount", 5);
    prefs->setInt("TotalStar", 120);
    prefs->setText("Character", "Tomato");
}

struct UnwritableCase {
    const char* name;
    // Makes the place unwritable for the child (run as an ordinary user unless `limitFiles`).
    std::function<void(const std::string& folder, const std::string& file)> lock;
    bool limitFiles;  // the child can grow no file: a disk with no room left
};

TEST(StoreDegrades, ASoundStoreThatCannotBeWrittenIsReadAndNothingIsMovedOrLost) {
    const std::vector<UnwritableCase> cases = {
        {"a read-only file",
         [](const std::string&, const std::string& file) {
             fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         false},
        {"a read-only folder",
         [](const std::string& folder, const std::string& file) {
             // The file itself would take writes; the folder cannot take the log beside it.
             if (::geteuid() == 0 && ::chown(file.c_str(), 65534, 65534) != 0) throw std::runtime_error("chown");
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         },
         false},
        {"a disk with no room left", [](const std::string&, const std::string&) {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::permissions(dir.path(), fs::perms::all);
        const std::string folder = dir.file("store");
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::all);
        const std::string path = folder + "/prefs.sqlite";
        saveProgress(path);
        ASSERT_FALSE(fs::exists(path + "-wal")) << "a closed store leaves its log written back";
        c.lock(folder, path);
        const std::string before = readBytes(path);

        const int code = inChild(
            !c.limitFiles,
            [&] {
                if (!c.limitFiles) return;
                ::signal(SIGXFSZ, SIG_IGN);
                rlimit none{0, 0};
                ::setrlimit(RLIMIT_FSIZE, &none);
            },
            [&] {
                std::string notice;
                auto prefs = SqlitePrefs::open(path, &notice);
                if (prefs->getInt("LevelCount") != 5 || prefs->getInt("TotalStar") != 120 ||
                    prefs->getText("Character") != "Tomato")
                    return 1;  // the progress is shown
                if (!prefs->readOnly()) return 2;
                if (notice.find("nothing of this run will be saved") == std::string::npos ||
                    notice.find(path) == std::string::npos)
                    return 3;
                prefs->setInt("LevelCount", 6);  // the run goes on with it in memory
                if (prefs->getInt("LevelCount") != 6 || prefs->pendingWrites() != 0) return 4;
                return 0;
            });
        EXPECT_EQ(code, 0);
        fs::permissions(folder, fs::perms::all);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(readBytes(path), before) << "the file is left as it was";
        EXPECT_FALSE(anyMovedAside(folder));
        std::string again;
        auto prefs = SqlitePrefs::open(path, &again);
        EXPECT_EQ(again, "");
        EXPECT_EQ(prefs->getInt("LevelCount"), 5);
        EXPECT_EQ(prefs->getText("Character"), "Tomato");
    }
}

TEST(StoreDegrades, WhereNoStoreCanBeMadeTheRunStartsEmptyInMemory) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    const std::string folder = dir.file("locked");
    fs::create_directory(folder);
    fs::permissions(folder,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string path = folder + "/prefs.sqlite";
    const int code = inChild(true, {}, [&] {
        std::string notice;
        auto prefs = SqlitePrefs::open(path, &notice);
        if (!prefs->entries().empty() || !prefs->readOnly()) return 1;
        if (notice.find("this run starts empty, and nothing of it will be saved") == std::string::npos) return 2;
        prefs->setInt("GetBtn", 3);
        return prefs->getInt("GetBtn") == 3 ? 0 : 3;
    });
    EXPECT_EQ(code, 0);
    fs::permissions(folder, fs::perms::all);
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST(StoreDegrades, UnreadableRowsAreToldOnceAndKeptInATableOfTheirOwn) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    {
        auto prefs = SqlitePrefs::open(path);
        prefs->setInt("good", 4);
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db, "INSERT INTO prefs(key, kind, ival) VALUES('odd', 9, 1);", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    std::string first, second;
    SqlitePrefs::open(path, &first);
    EXPECT_NE(first.find("moved 1 unreadable entry (first key \"odd\") to its table \"prefs_unreadable\""),
              std::string::npos)
        << first;
    auto prefs = SqlitePrefs::open(path, &second);
    EXPECT_EQ(second, "");
    EXPECT_EQ(prefs->getInt("good"), 4);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, kind FROM prefs_unreadable", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "odd");
    EXPECT_EQ(sqlite3_column_int(s, 1), 9);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// --- another program holds the file ---------------------------------------------------------

/// A second process that takes the store's write lock and keeps it until told to let go, or
/// for five seconds at most: a store that waited on the lock would see it go by itself, and
/// `release` says whether it was held all along.
class LockHolder {
public:
    explicit LockHolder(const std::string& path) {
        if (::pipe(toChild_) != 0 || ::pipe(toParent_) != 0) throw std::runtime_error("pipe");
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            sqlite3* db = nullptr;
            if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
                ::_exit(2);
            char locked = 'L';
            if (::write(toParent_[1], &locked, 1) != 1) ::_exit(3);
            pollfd told{toChild_[0], POLLIN, 0};
            const char how = ::poll(&told, 1, 5000) == 1 ? 'R' : 'T';
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            if (::write(toParent_[1], &how, 1) != 1) ::_exit(4);
            ::_exit(0);
        }
        char locked = 0;
        if (pid_ < 0 || ::read(toParent_[0], &locked, 1) != 1)
            throw std::runtime_error("the lock holder did not start");
    }
    /// Frees the lock; true when it had been held until now.
    bool release() {
        if (released_) return heldThroughout_;
        released_ = true;
        char go = 'G', how = 0;
        if (::write(toChild_[1], &go, 1) == 1 && ::read(toParent_[0], &how, 1) == 1) heldThroughout_ = how == 'R';
        int status = 0;
        ::waitpid(pid_, &status, 0);
        return heldThroughout_;
    }
    ~LockHolder() { release(); }

private:
    int toChild_[2]{}, toParent_[2]{};
    pid_t pid_ = -1;
    bool released_ = false;
    bool heldThroughout_ = false;
};

class Writer : public Behaviour {
public:
    static constexpr const char* kType = "StoreWriter";
    static void declare(Declaration<Writer>&) {}
    int frames = 0;
    void onFrame() override {
        ++frames;
        engine().prefs().setInt("frame", frames);
        engine().prefs().setInt("k" + std::to_string(frames), frames * 10);
    }
};

TEST(StoreDegrades, WritesWaitForALockInMemoryAndLandInOrderAfterItIsFreed) {
    test::registerOnce<Writer>();
    test::Harness h;
    h.runtime.startScene("writer", [](SceneRuntime& s) {
        Object& o = s.newObject("Writer", nullptr);
        test::addComponent<Writer>(s, o);
    });
    h.frame();
    const long before = h.prefs->commitCount();
    ASSERT_EQ(h.prefs->pendingWrites(), 0u);
    {
        LockHolder other(h.prefs->path());
        // The frames run on while the lock is held: the changes wait, one per key.
        h.frames(30);
        EXPECT_EQ(h.prefs->commitCount(), before);
        EXPECT_EQ(h.prefs->pendingWrites(), 31u);  // "frame" and k2..k31
        EXPECT_EQ(h.prefs->getInt("frame"), 31);
        ASSERT_EQ(h.runtime.notices().size(), 1u);  // told once, not once a frame
        EXPECT_NE(h.runtime.notices()[0].find("in use by another program"), std::string::npos);
        EXPECT_TRUE(other.release()) << "the frames waited on the lock until it went by itself";
        h.frame();  // after this frame they are written
        EXPECT_EQ(h.prefs->pendingWrites(), 0u);
    }
    EXPECT_GT(h.prefs->commitCount(), before);
    ASSERT_EQ(h.runtime.notices().size(), 2u);
    EXPECT_NE(h.runtime.notices()[1].find("saved again"), std::string::npos);
    auto reopened = SqlitePrefs::open(h.prefs->path() + "", nullptr);
    EXPECT_EQ(reopened->getInt("frame"), 32);
    for (int f = 1; f <= 32; ++f) EXPECT_EQ(reopened->getInt("k" + std::to_string(f)), f * 10) << f;
}

TEST(StoreDegrades, ChangesStillWaitingWhenTheRunEndsAreWrittenOnceTheLockGoes) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    auto prefs = SqlitePrefs::open(path);
    {
        LockHolder other(path);
        prefs->setInt("TotalStar", 77);
        EXPECT_EQ(prefs->pendingWrites(), 1u);
    }  // freed here: the end of the run writes what waits
    prefs.reset();
    EXPECT_EQ(SqlitePrefs::open(path)->getInt("TotalStar"), 77);
}

TEST(StoreDegrades, TwoCopiesOfTheGameBothKeepTheirWritesTheLastWriterWinning) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    auto mine = SqlitePrefs::open(path);
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        char step = 0;
        auto theirs = SqlitePrefs::open(path);
        theirs->setInt("B", 2);
        if (::write(toParent[1], "1", 1) != 1 || ::read(toChild[0], &step, 1) != 1) ::_exit(2);
        theirs->setInt("A", 3);  // after the first copy's A
        theirs->retryPending();
        ::_exit(theirs->pendingWrites() == 0 ? 0 : 3);
    }
    char step = 0;
    ASSERT_EQ(::read(toParent[0], &step, 1), 1);
    mine->setInt("A", 1);
    mine->setInt("C", 4);
    ASSERT_EQ(::write(toChild[1], "2", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(mine->pendingWrites(), 0u);
    mine.reset();
    auto after = SqlitePrefs::open(path);
    EXPECT_EQ(after->getInt("A"), 3);
    EXPECT_EQ(after->getInt("B"), 2);
    EXPECT_EQ(after->getInt("C"), 4);
}

}  // namespace
}  // namespace plimo
