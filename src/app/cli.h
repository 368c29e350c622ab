// The plimo command line: argument parsing and the commands, kept apart from main() so
// each piece takes streams and returns an exit code.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs.h"

namespace plimo::cli {

/// Exit codes of the command.
enum Exit : int {
    kOk = 0,
    kContentError = 1,   ///< broken content or a file that cannot be read or written
    kNoDisplay = 1,      ///< no display to play on: like a file that cannot be opened
    kUsageError = 2,     ///< bad command line or bad input script
    kStopped = 3,        ///< the scene stopped with a content error while running
    kInternalError = 4,  ///< a fault of plimo itself
};

/// One `--set` argument: a store key with a value of one kind.
struct PrefSetting {
    std::string key;
    Prefs::Kind kind = Prefs::Kind::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string textValue;
};

/// Parses `KEY=VALUE` or `KEY:int=3`, `KEY:float=0.5`, `KEY:text=Tomato`. A key the game knows
/// (state/prefs_keys.h) takes the game's kind: another forced kind, or a value that does not
/// read as that kind, is an error. For other keys the kind is forced or inferred (whole number
/// → int, number with '.' or exponent → float, else text). Nothing and `error` on failure.
std::optional<PrefSetting> parseSetting(const std::string& arg, std::string& error);

struct RunOptions {
    std::string scene;
    std::optional<std::string> manifest;
    std::optional<long> frames;
    std::optional<std::string> inputScript;
    std::optional<std::string> prefs;
    std::vector<PrefSetting> settings;
    std::optional<std::string> dump;  ///< "-" for standard output
    std::vector<long> dumpAt;         ///< frames whose state goes into the dump too, ascending
    bool log = false;
    bool developer = false;  ///< --dev: scenes also build their "devOnly" objects
    bool help = false;
};

/// Parses the arguments after "run". Nothing and `error` (one line) on failure.
std::optional<RunOptions> parseRunOptions(const std::vector<std::string>& args, std::string& error);

/// Largest side of a picture `plimo shot` draws.
constexpr int kMaxShotSide = 8192;

struct ShotOptions {
    RunOptions run;              ///< the headless run before the picture (dump unused)
    std::string out;             ///< the PNG to write
    int width = 1280;
    int height = 720;
};

/// Parses the arguments after "shot". Nothing and `error` (one line) on failure.
std::optional<ShotOptions> parseShotOptions(const std::vector<std::string>& args, std::string& error);

struct PlayOptions {
    std::optional<std::string> scene;  ///< nothing: the manifest's first scene
    std::optional<std::string> manifest;
    std::optional<std::string> prefs;
    std::vector<PrefSetting> settings;
    std::optional<std::string> record;
    std::optional<long> frames;        ///< close the window after that many frames
    bool fullscreen = false;
    bool stats = false;  ///< the frame-time readout from the start, a summary at the end
    bool log = false;
    bool developer = false;  ///< --dev: scenes also build their "devOnly" objects
    bool help = false;
};

/// Parses the arguments after "play". Nothing and `error` (one line) on failure.
std::optional<PlayOptions> parsePlayOptions(const std::vector<std::string>& args, std::string& error);

/// The whole command: `args` without the program name.
int main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

int runCommand(const RunOptions& options, std::ostream& out, std::ostream& err);
int shotCommand(const ShotOptions& options, std::ostream& out, std::ostream& err);
/// Plays in a window; without a display (none named, or it cannot be opened) says so in one
/// line on `err` and returns kNoDisplay.
int windowCommand(const PlayOptions& options, std::ostream& out, std::ostream& err);
int checkCommand(const std::string& manifestPath, std::ostream& out, std::ostream& err);
/// Lists the reminders the phone's notification service holds in the store, one line each
/// ("YYYY-MM-DD HH:MM TITLE", soonest first), by the phone's clock (PLIMO_NOW or the system's).
int remindersCommand(const std::optional<std::string>& prefsPath, std::ostream& out, std::ostream& err);
/// No arguments (or `--dev` alone): `plimo play` with no options (the manifest's first scene in
/// a window; without a display the same line and exit code as `plimo play`).
int playCommand(std::ostream& out, std::ostream& err, bool developer = false);

std::string usage();
std::string runUsage();
std::string checkUsage();
std::string shotUsage();
std::string playUsage();
std::string remindersUsage();

}  // namespace plimo::cli
