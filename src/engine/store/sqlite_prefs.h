// The preferences store on SQLite: one file, every changed write committed at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/strings.h"
#include "platform/phone.h"
#include "platform/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plimo {

/// A reminder as the phone's notification service keeps it.
struct StoredReminder {
    int id = 0;           ///< the service's id for it, above 0
    std::string channel;  ///< the channel it was scheduled on
    Notification notification;
};

/// The phone's notification service as the store holds it.
struct StoredNotifications {
    std::vector<NotificationChannel> channels;  ///< by id
    std::vector<StoredReminder> reminders;      ///< by id
    int lastId = 0;                             ///< the highest id ever given (0: none), never given again
};

/// Whether opening a store may create the folders its path names.
enum class PrefsFolders {
    MustExist,  ///< a path the user gave: a missing folder is an error, nothing is made
    Create,     ///< the store's own place in the user's data folder
};

class SqlitePrefs final : public Prefs {
public:
    /// Opens (or creates) the store at `path`. Its folder must exist unless `folders` is
    /// Create. A file that is not a store or is corrupt is moved aside (renamed with a
    /// ".corrupt-<time>" suffix, never deleted) and a fresh store is created; `notice` then
    /// receives a one-line message naming both paths. A sound store that cannot be written
    /// (read-only, a read-only folder, a full disk) is opened to read: its values are there,
    /// writes are kept in memory for the run, and `notice` says nothing will be saved; where no
    /// store can be made at all the run starts empty in memory, also with a notice. Rows the
    /// game cannot read are moved to a table of their own and told once. Throws
    /// std::runtime_error, naming the path, when the path cannot be used at all (a folder, a
    /// missing folder, a file it cannot read, a broken file it cannot move aside).
    static std::unique_ptr<SqlitePrefs> open(const std::string& path, std::string* notice = nullptr,
                                             PrefsFolders folders = PrefsFolders::MustExist);
    ~SqlitePrefs() override;

    int getInt(std::string_view key) const override;
    float getFloat(std::string_view key) const override;
    std::string getText(std::string_view key) const override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setText(std::string_view key, std::string_view value) override;
    std::vector<Entry> entries() const override;

    // The phone's local notifications live in tables of their own in the same file, made at
    // the first write. Each write is its own transaction, committed at once; one that fails is
    // told on standard error, and the service goes on with its copy in memory.

    /// The channels and reminders in the file (an empty answer when it holds none, or cannot say).
    StoredNotifications readNotifications() const;
    void saveChannel(const NotificationChannel& channel);
    void saveReminder(const StoredReminder& reminder);
    void deleteReminder(int id);
    void deleteAllReminders();

    const std::string& path() const { return path_; }
    /// Number of committed writes so far (writes of unchanged values are not counted).
    long commitCount() const { return commits_; }
    /// Opened to read only: nothing of this run reaches the file.
    bool readOnly() const { return readOnly_; }

    /// Changes that could not be written when made (the file locked by another program, a full
    /// disk): they hold in memory and wait, in order, one per key.
    size_t pendingWrites() const { return pending_.size(); }
    /// Writes the waiting changes in one transaction, if the file lets us now; never waits for
    /// a lock. Called after every frame. A lock is tried again at the next call, other faults
    /// at most once a second.
    void retryPending();
    /// Where the store tells the player of a wait and of its end, once each; standard error
    /// when not set.
    void setAnnouncer(std::function<void(const std::string&)> announce);

private:
    static constexpr int kRetryMs = 1000;     // between two tries after a fault other than a lock
    static constexpr int kLastWaitMs = 2000;  // what the end of a run waits for a lock

    SqlitePrefs() = default;
    void write(const Entry& e);
    int bindAndStep(const Entry& e);
    void keep(const Entry& e);
    void failed(int rc);
    void announce(const std::string& text);
    bool notificationTables();
    void execNotifications(const std::string& what, const char* sql,
                           const std::function<void(sqlite3_stmt*)>& bind = {});

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    // Hashed rather than ordered: the menus read many keys every frame, and entries() is rare.
    std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> cache_;
    long commits_ = 0;
    bool notificationTables_ = false;  // made (or found) in this run
    bool readOnly_ = false;
    std::vector<Entry> pending_;
    std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> pendingIndex_;
    std::chrono::steady_clock::time_point retryAt_{};
    bool waiting_ = false;  // announced a wait that has not ended yet
    std::string lastError_;
    std::function<void(const std::string&)> announce_;
};

/// Where the store lives: `cliPath` when given, else $PLIMO_PREFS when set, else the user's
/// data folder ($XDG_DATA_HOME or ~/.local/share, then "plimo/prefs.sqlite"), as SDL's
/// preference path would give on Linux.
std::string resolvePrefsPath(const std::optional<std::string>& cliPath);

struct PrefsPlace {
    std::string path;
    PrefsFolders folders = PrefsFolders::MustExist;  ///< Create only for the user data folder
};

/// resolvePrefsPath's answer with whether the store may make its folder there: only the place
/// in the user's data folder may; a path given on the command line or in $PLIMO_PREFS names a
/// folder that must exist.
PrefsPlace resolvePrefsPlace(const std::optional<std::string>& cliPath);

}  // namespace plimo
