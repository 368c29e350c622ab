// The plimo command: play in a window, headless runs with input scripts and dumps, pictures,
// and content checks.
#include "app/cli.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>

#include "app/frontend_module.h"
#include "behaviours.h"
#include "engine/components.h"
#include "engine/dump.h"
#include "engine/headless_driver.h"
#include "engine/input_script.h"
#include "engine/phone/desktop_notifications.h"
#include "engine/phone/local_clock.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "engine/store/sqlite_prefs.h"
#include "engine/strings.h"
#include "platform/errors.h"
#include "state/prefs_keys.h"

namespace plimo::cli {

namespace {

// Used by headlessRun when neither --frames nor an input script sets the length: 600 frames of
// 1/60 s are 10 s of game time. The help texts of run and shot write the 600 out, so they change
// together with this value.
constexpr long kDefaultRunFrames = 600;

// A bad command line: one line saying what is wrong and where to look.
struct UsageFailure {
    // Holds the bare sentence, without the "plimo: " prefix or a newline: parseOptions catches the
    // failure and hands the text on through its error parameter, and usageError adds the rest.
    std::string message;
};

// Returns the exit code as well as printing, so that a caller can leave with "return
// usageError(...)". The message comes in without prefix and newline, since both are added here.
int usageError(std::ostream& err, const std::string& message) {
    err << "plimo: " << message << "\nsee plimo --help\n";
    return kUsageError;
}


// Fills `text` on success and `error` on failure, leaving the other untouched. The error has no
// "plimo: " prefix because the caller puts its own words in front.
bool readFile(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    // The overload with an error code does not throw. A path that does not exist counts as neither
    // a folder nor an existing odd file, so it passes both tests below and is reported by the
    // failed open, with the system's reason.
    const auto st = std::filesystem::status(path, ec);
    // Tested before opening, because on Linux a folder can be opened for reading and fails only
    // once it is read, which would give a much less helpful message.
    if (std::filesystem::is_directory(st)) {
        error = "cannot read " + path + ": it is a folder";
        return false;
    }
    // A pipe, a device or a socket would block the run or never end: scripts are files.
    if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
        error = "cannot read " + path + ": it is not a regular file (a pipe, a device or a socket)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream ss;
    // An empty file inserts nothing, which sets the fail flag of `ss` alone. That flag is not
    // consulted, so an empty file succeeds with empty text.
    ss << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    text = ss.str();
    return true;
}

// Accepts one optional sign followed by digits, whatever the size: "+5", "-0" and "007" pass,
// while "", "+", "1.0" and " 5" do not. Whether the number fits an int is left to parseInt, which
// lets parseSetting tell "too large" from "not a whole number".
bool isWholeNumber(std::string_view s) {
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool parseInt(std::string_view s, int& out) {
    if (!isWholeNumber(s)) return false;
    // std::from_chars takes a leading minus but no plus, so the plus is cut off here. Reading s[0]
    // is fine because isWholeNumber has refused the empty string.
    if (s[0] == '+') s.remove_prefix(1);
    // A number too large for an int gives result_out_of_range and leaves `out` as it was: with a
    // 32-bit int, 2147483647 is read and 2147483648 is refused.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Whether `s` is written as a number (the words "nan" and "inf" included), whatever its size.
bool looksLikeNumber(std::string_view s) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    double d = 0;
    // The parse stops at the first character that does not belong to a number, so the end position
    // decides: "0.5" and "1e3" are used up whole, "1.5x" and "0x10" stop at the x and count as
    // text. "1e999" is out of range for a double and still counts as a number, so that
    // parseSetting refuses it instead of storing the text.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    return end == s.data() + s.size() && (ec == std::errc() || ec == std::errc::result_out_of_range);
}

// A finite number a float holds: too large is refused, and so is a number so small that the
// float would hold 0 in its place.
bool parseFloat(std::string_view s, float& out) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    // Read as a double first and narrowed afterwards, so that a value a float cannot hold is
    // noticed instead of being rounded unseen.
    double d = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    // The isfinite test is needed because from_chars reads "nan" and "inf" without an error.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d)) return false;
    // Has to come before the cast, since converting a double beyond the float's range is
    // undefined. 1e39 is refused here, the largest float being about 3.4e38.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    const float f = static_cast<float>(d);
    // 1e-50 is a proper double that becomes 0 as a float, so it is refused; "0" and "-0.0" have d
    // == 0 and pass.
    if (f == 0.0f && d != 0.0) return false;
    out = f;
    return true;
}

// Both openSession and checkCommand come through here, and one process may run several commands,
// so a flag that lasts for the whole process keeps the types from being registered twice. The flag
// has no lock: callers must be on one thread.
void registerTypesOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    registerEngineComponents();
    registerBehaviours(registry());
}

// Joins the names with commas for the "unknown scene" message, giving "(none)" when there is
// nothing to list so that the sentence still reads.
std::string sceneList(const Manifest& m) {
    std::string s;
    for (size_t i = 0; i < m.scenes.size(); ++i) s += (i ? ", " : "") + m.scenes[i].name;
    return s.empty() ? "(none)" : s;
}

// Formats through a stream of its own, so the fixed notation and precision do not stick to the
// caller's output stream. 2.5 with 2 decimals gives "2.50".
std::string formatNumber(double v, int decimals) {
    std::ostringstream ss;
    ss << std::fixed << std::setprecision(decimals) << v;
    return ss.str();
}

// Everything a headless run needs, set up in the order the content expects: manifest,
// store (with --set writes), registered types, then the first scene.
struct Session {
    // Declared before `runtime` on purpose. Members are destroyed in reverse order, so the runtime
    // goes first, while the store it holds a plain pointer to (RuntimeOptions::prefs) still
    // exists. Swapping the two lines would leave that pointer dangling during the runtime's
    // destruction.
    std::unique_ptr<SqlitePrefs> prefs;
    std::unique_ptr<Runtime> runtime;
};

// What openSession needs to know, whichever command asks. windowCommand fills it from its own
// options; headlessRun overwrites every field but screenSize, which is therefore the one value
// shotCommand passes in through it.
struct SessionConfig {
    std::string manifestPath;
    std::optional<std::string> scene;  ///< nothing: the manifest's first scene
    std::optional<std::string> prefsPath;
    // Written in this order, so when a key is given twice the later --set is the one that is
    // written last.
    std::vector<PrefSetting> settings;
    bool log = false;
    bool developer = false;
    Vec2 screenSize{1280, 720};  ///< what the runtime takes the screen to be until told otherwise
};

// Returns kOk with `session` ready, or the exit code after printing why not.
int openSession(const SessionConfig& config, Session& session, std::ostream& err) {
    // The phone's clock is settled before anything runs: a mistyped PLIMO_NOW must not pass
    // for the system clock.
    std::string clockError;
    // The clock that is read is dropped again: this call is made for its check alone, and a bad
    // value ends the command as a usage error.
    if (!PhoneClock::fromEnvironment(clockError)) return usageError(err, clockError);
    Diagnostics diags;
    // The manifest and the scene name are checked before the store is opened, so a broken manifest
    // or a mistyped scene ends the command without writing any --set value.
    Manifest manifest = loadManifest(config.manifestPath, diags);
    if (!diags.empty()) {
        for (const Diagnostic& d : diags.items) err << d.format() << "\n";
        err << "plimo: the manifest " << config.manifestPath << " has errors; nothing was run\n";
        return kContentError;
    }
    std::string scene;
    if (config.scene) {
        if (manifest.indexOf(*config.scene) < 0)
            return usageError(err, "unknown scene " + inQuotes(*config.scene) + " (the manifest has: " +
                                       sceneList(manifest) + ")");
        scene = *config.scene;
    } else {
        // Without --scene the manifest's `first` is taken, else the first scene listed. The name
        // stays empty when there is neither, which is an error of the manifest (exit 1) and not of
        // the command line (exit 2).
        scene = !manifest.first.empty() ? manifest.first
                : manifest.scenes.empty() ? std::string() : manifest.scenes.front().name;
        if (scene.empty()) {
            err << "plimo: the manifest " << config.manifestPath << " lists no scenes\n";
            return kContentError;
        }
    }

    PrefsPlace place = resolvePrefsPlace(config.prefsPath);
    std::string notice;
    try {
        // There are two outcomes to tell apart: a store that cannot be opened throws and ends the
        // command, while a notice comes with a store that is open and usable, and the run goes on
        // after printing it.
        session.prefs = SqlitePrefs::open(place.path, &notice, place.folders);
    } catch (const std::exception& e) {
        err << "plimo: " << e.what() << "\n";
        return kContentError;
    }
    if (!notice.empty()) err << "plimo: " << notice << "\n";
    // These go in before startScene, so that the scene's set-up code already reads them. They are
    // written to the same store the game uses, not to a copy for this run.
    for (const PrefSetting& s : config.settings) {
        switch (s.kind) {
            case Prefs::Kind::Int: session.prefs->setInt(s.key, s.intValue); break;
            case Prefs::Kind::Float: session.prefs->setFloat(s.key, s.floatValue); break;
            case Prefs::Kind::Text: session.prefs->setText(s.key, s.textValue); break;
        }
    }

    // Must precede startScene, because building a scene looks up its component types in the
    // registry.
    registerTypesOnce();
    RuntimeOptions options;
    options.prefs = session.prefs.get();
    options.phone = nullptr;  // desktop stand-ins
    options.logToStderr = config.log;
    options.screenSize = config.screenSize;
    options.developer = config.developer;
    session.runtime = std::make_unique<Runtime>(options);
    if (!notice.empty()) session.runtime->addNotice(notice);  // the window shows it too
    // The local manifest is moved from here on and must not be read again. `scene` is a copy of
    // the name for that reason, and not a reference into the manifest.
    session.runtime->setManifest(std::move(manifest));
    session.runtime->setSceneBuilder(fileSceneBuilder());
    try {
        // Content errors alone are handled here, as exit code 1. Another exception passes through
        // to main, which reports it as an internal error with exit code 4.
        session.runtime->startScene(scene);
    } catch (const ContentError& e) {
        err << e.what() << "\n";
        err << "plimo: scene " << inQuotes(scene) << " could not be built\n";
        return kContentError;
    }
    return kOk;
}

// The frame is named for a stop caused by content, where it helps to find the spot; for a fault of
// the program the runtime's message stands alone. The text ends with its own newline.
std::string stopReport(const Runtime& rt, long frame) {
    if (rt.faulted()) return "plimo: " + rt.stopMessage() + "\n";
    return "plimo: the scene stopped at frame " + std::to_string(frame) + ": " + rt.stopMessage() + "\n";
}

// A content error stops the scene (3); a fault of plimo itself is never passed off as one (4).
int stopCode(const Runtime& rt, const HeadlessRun& r) {
    // A run that used up its frames, or in which the game asked to quit, did not stop in this
    // sense and gives 0.
    if (!r.stopped) return kOk;
    return rt.faulted() ? kInternalError : kStopped;
}

}  // namespace

// --- argument parsing --------------------------------------------------------

namespace {

// The inverse of kindNamed: a word printed here in a message can be typed after the colon in
// --set, so the two functions must keep the same spelling. With no default in the switch, a
// compiler can warn when a kind is added and forgotten here.
const char* kindName(Prefs::Kind k) {
    switch (k) {
        case Prefs::Kind::Int: return "int";
        case Prefs::Kind::Float: return "float";
        case Prefs::Kind::Text: return "text";
    }
    return "?";
}

// Matches exactly, lower case included: "Int" is no kind, and parseSetting answers it with the
// three that exist.
std::optional<Prefs::Kind> kindNamed(const std::string& name) {
    if (name == "int") return Prefs::Kind::Int;
    if (name == "float") return Prefs::Kind::Float;
    if (name == "text") return Prefs::Kind::Text;
    return std::nullopt;
}

// Reads `value` as `kind` into `s`; false when it does not parse as one.
bool readAs(Prefs::Kind kind, const std::string& value, PrefSetting& s) {
    // The kind is set even when the value then fails to parse, so after a false result `s` is half
    // filled and has to be thrown away, as parseSetting does. The key is not touched here.
    s.kind = kind;
    switch (kind) {
        case Prefs::Kind::Int: return parseInt(value, s.intValue);
        case Prefs::Kind::Float: return parseFloat(value, s.floatValue);
        // Text takes whatever it is given, the empty string included, so this case cannot fail.
        case Prefs::Kind::Text: s.textValue = value; return true;
    }
    return false;
}

// Completes a sentence of the form "X is not ...". Text needs no wording of its own, because
// readAs does not refuse a text.
std::string notA(Prefs::Kind kind) {
    return kind == Prefs::Kind::Int ? "a whole number that fits an int" : "a number that fits a float";
}

}  // namespace

// Turns KEY=VALUE or KEY:kind=VALUE into a typed setting. The kind is decided in a fixed order:
// the game's own kind for a key it knows, then the kind written after the colon, then a guess from
// the value (whole number, other number, text). Once a kind is chosen, a value that does not fit
// is an error and does not fall through to the next choice.
std::optional<PrefSetting> parseSetting(const std::string& arg, std::string& error) {
    // Splits at the first '=', so later ones belong to the value: "Name=a=b" gives the key "Name"
    // and the value "a=b".
    size_t eq = arg.find('=');
    if (eq == std::string::npos) {
        error = "--set needs KEY=VALUE, got " + inQuotes(arg);
        return std::nullopt;
    }
    std::string lhs = arg.substr(0, eq);
    std::string value = arg.substr(eq + 1);
    PrefSetting s;
    std::optional<Prefs::Kind> forced;
    // Searches the key part alone and from its end. "a:b:int=3" sets the key "a:b" as an int,
    // "a:b=3" fails because "b" is no kind, and the colon in "Time=10:30" is simply part of the
    // value.
    size_t colon = lhs.rfind(':');
    if (colon != std::string::npos) {
        std::string kind = lhs.substr(colon + 1);
        forced = kindNamed(kind);
        if (!forced) {
            error = "--set " + inQuotes(arg) + ": unknown kind " + inQuotes(kind) + " (int, float or text)";
            return std::nullopt;
        }
        lhs.resize(colon);
    }
    // Tested after the kind has been cut off, so that both "=3" and ":int=3" are caught.
    if (lhs.empty()) {
        error = "--set " + inQuotes(arg) + " has no key";
        return std::nullopt;
    }
    s.key = lhs;

    // A key the game reads takes the game's kind: written as another it would read as absent.
    Prefs::Kind known = Prefs::Kind::Int;
    // kindOf says whether the game knows the key and fills in `known`; the Int above is just a
    // starting value. By the kinds in the help text, "Sound=1" is stored as the float 1 although
    // the value looks whole.
    if (keys::kindOf(s.key, known)) {
        // Naming the kind the game uses anyway is allowed: "GetBtn:int=1" passes, "GetBtn:float=1"
        // is refused.
        if (forced && *forced != known) {
            error = "--set " + inQuotes(arg) + ": the game reads " + inQuotes(s.key) + " as " + kindName(known) +
                    ", not " + kindName(*forced) + " (write " + s.key + "=VALUE)";
            return std::nullopt;
        }
        if (!readAs(known, value, s)) {
            error = "--set " + inQuotes(arg) + ": the game reads " + inQuotes(s.key) + " as " + kindName(known) + ", and " +
                    inQuotes(value) + " is not " + notA(known);
            return std::nullopt;
        }
        return s;
    }
    // For a key the game does not know, the written kind wins over the look of the value:
    // "KEY:text=3" stores the text "3" and "KEY:float=3" the float 3, while "KEY:int=0.5" is
    // refused.
    if (forced) {
        if (!readAs(*forced, value, s)) {
            error = "--set " + inQuotes(arg) + ": " + inQuotes(value) + " is not " + notA(*forced);
            return std::nullopt;
        }
        return s;
    }
    // Has to come before the test for numbers in general, which "3" would pass too and end up a
    // float. A whole number beyond an int, such as 3000000000 with 32 bits, is refused and not
    // quietly turned into a float.
    if (isWholeNumber(value)) {
        if (!readAs(Prefs::Kind::Int, value, s)) {
            error = "--set " + inQuotes(arg) + ": " + value + " does not fit an int (write KEY:float= or KEY:text=)";
            return std::nullopt;
        }
        return s;
    }
    // Written as a number, it is stored as one or refused, as KEY:float= would do: never kept
    // as text because it does not fit.
    if (looksLikeNumber(value)) {
        // "0.5" is stored as a float. "nan", "inf" and "1e999" look like numbers too but fail
        // here, and the message tells how to keep them as text.
        if (!readAs(Prefs::Kind::Float, value, s)) {
            error = "--set " + inQuotes(arg) + ": " + inQuotes(value) + " is not " + notA(Prefs::Kind::Float) +
                    " (write KEY:text= to store it as text)";
            return std::nullopt;
        }
        return s;
    }
    // What is left is neither whole nor a number, the empty value of "KEY=" included. The result
    // is ignored because reading as text cannot fail.
    readAs(Prefs::Kind::Text, value, s);
    return s;
}

namespace {

enum class Command { Run, Shot, Play };

const char* commandName(Command c) {
    switch (c) {
        case Command::Run: return "run";
        case Command::Shot: return "shot";
        case Command::Play: return "play";
    }
    return "?";
}

// Every option of run, shot and play; each command accepts its own subset.
struct AnyOptions {
    RunOptions run;
    // run.scene is a plain string and cannot show by itself whether --scene was given. run and
    // shot insist on it, while play uses the flag to leave its scene unset, so that openSession
    // picks the manifest's.
    bool haveScene = false;
    std::optional<std::string> out;
    // Kept as typed; parseShotOptions converts it and can then quote the original in its message.
    std::optional<std::string> size;
    std::optional<std::string> record;
    bool fullscreen = false;
    bool stats = false;
};

// The gate in front of the long if-chain of parseOptions. A new option needs an entry here and a
// branch there: with the branch alone it is refused as unknown, with the entry alone it ends up as
// an unexpected argument.
bool takes(Command c, const std::string& option) {
    static const std::vector<std::string> common = {"--help",  "-h",    "--scene", "--manifest",
                                                    "--prefs", "--set", "--log",   "--dev"};
    if (std::find(common.begin(), common.end(), option) != common.end()) return true;
    switch (c) {
        case Command::Run: return option == "--frames" || option == "--input" || option == "--dump" || option == "--dump-at";
        case Command::Shot: return option == "--frames" || option == "--input" || option == "--out" || option == "--size";
        case Command::Play:
            return option == "--frames" || option == "--record" || option == "--fullscreen" || option == "--stats";
    }
    return false;
}

// Works in two stages. The loop reads the arguments one by one and throws UsageFailure at the
// first bad one; the checks after it look at how options fit together, which is why the order on
// the command line does not matter to them.
std::optional<AnyOptions> parseOptions(Command cmd, const std::vector<std::string>& args, std::string& error) {
    AnyOptions all;
    RunOptions& o = all.run;
    const std::string where = std::string(" for plimo ") + commandName(cmd);
    try {
        for (size_t i = 0; i < args.size(); ++i) {
            std::string a = args[i];
            std::optional<std::string> inlineValue;
            // Long options alone are split, at the first '=': "--set=Sound=0.5" becomes "--set"
            // with the value "Sound=0.5". A short "-h=1" stays whole and is refused as unknown.
            if (a.rfind("--", 0) == 0) {
                size_t eq = a.find('=');
                if (eq != std::string::npos) {
                    inlineValue = a.substr(eq + 1);
                    a.resize(eq);
                }
            }
            // Moves `i` on when the value is the next argument, so a branch must call it just once
            // and keep the result. The next argument is taken even when it starts with a dash:
            // "--dump -" depends on that, and "--frames -5" gets the message about the range.
            auto value = [&]() -> std::string {
                if (inlineValue) return *inlineValue;
                if (i + 1 >= args.size()) throw UsageFailure{a + " needs a value"};
                return args[++i];
            };
            // Called by the plain switches, so that "--log=1" is an error and the "1" is not
            // dropped unseen.
            auto noValue = [&] {
                if (inlineValue) throw UsageFailure{a + " takes no value"};
            };
            // Refuses an option of another command before its branch is reached, such as --dump
            // for play. A lone "-" is no option and falls through to the last branch as an
            // unexpected argument.
            if (a.rfind("-", 0) == 0 && a.size() > 1 && !takes(cmd, a))
                throw UsageFailure{"unknown option " + inQuotes(a) + where};
            if (a == "--help" || a == "-h") {
                noValue();
                // Reading goes on after --help, so a bad option behind it is still reported. The
                // checks after the loop are skipped, which lets "plimo run --help" work without
                // --scene.
                o.help = true;
            } else if (a == "--scene") {
                o.scene = value();
                all.haveScene = true;
                if (o.scene.empty()) throw UsageFailure{"--scene needs a scene name"};
            } else if (a == "--manifest") {
                o.manifest = value();
            } else if (a == "--frames") {
                std::string v = value();
                long n = 0;
                // With too many digits from_chars reports out of range and still moves past them,
                // so a huge count is answered with the allowed range, while "12x", "" and "+5" are
                // answered as not being whole numbers.
                auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                if (v.empty() || ec == std::errc::invalid_argument || end != v.data() + v.size())
                    throw UsageFailure{"--frames needs a whole number, got " + inQuotes(v)};
                // run and shot accept 0 frames; play needs at least one.
                long least = cmd == Command::Play ? 1 : 0;
                // "-0" is a negative count however it reads: refused like every other.
                if (ec == std::errc::result_out_of_range || v[0] == '-' || n < least || n > kMaxScriptFrame)
                    throw UsageFailure{"--frames " + v + " is out of range (" + std::to_string(least) + " to " +
                                       std::to_string(kMaxScriptFrame) + ")"};
                o.frames = n;
            } else if (a == "--input") {
                o.inputScript = value();
            } else if (a == "--prefs") {
                o.prefs = value();
                if (o.prefs->empty()) throw UsageFailure{"--prefs needs a file name"};
            } else if (a == "--set") {
                std::string err;
                auto s = parseSetting(value(), err);
                if (!s) throw UsageFailure{err};
                // Appended and not replaced, since --set may repeat; openSession writes the
                // settings in this order.
                o.settings.push_back(std::move(*s));
            } else if (a == "--dump") {
                o.dump = value();
                if (o.dump->empty()) throw UsageFailure{"--dump needs a file name (or - for standard output)"};
            } else if (a == "--dump-at") {
                std::string v = value();
                std::stringstream list(v);
                std::string item;
                std::vector<long> at;
                // Splitting "60,120" gives two items, and "60,,120" gives an empty one in the
                // middle, which is refused below. Numbers are collected in `at` first, so a bad
                // list adds nothing to the options.
                while (std::getline(list, item, ',')) {
                    long n = 0;
                    auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), n);
                    if (item.empty() || ec != std::errc() || end != item.data() + item.size() || n < 1 ||
                        n > kMaxScriptFrame)
                        throw UsageFailure{"--dump-at needs frame numbers (1 to " + std::to_string(kMaxScriptFrame) +
                                           ") separated by commas, like 60,120, got " + inQuotes(v)};
                    at.push_back(n);
                }
                // getline yields no empty item after a trailing comma, so "60," would pass the
                // loop as plain 60 and is caught here. An empty argument gives no items at all,
                // and testing at.empty() first keeps back() from being called on an empty string.
                if (at.empty() || v.back() == ',')
                    throw UsageFailure{"--dump-at needs frame numbers separated by commas, like 60,120, got " + inQuotes(v)};
                // A repeated --dump-at adds to the list, which is put in order after the loop.
                o.dumpAt.insert(o.dumpAt.end(), at.begin(), at.end());
            } else if (a == "--log") {
                noValue();
                o.log = true;
            } else if (a == "--dev") {
                noValue();
                o.developer = true;
            } else if (a == "--out") {
                all.out = value();
                if (all.out->empty()) throw UsageFailure{"--out needs a file name"};
            } else if (a == "--size") {
                all.size = value();
            } else if (a == "--record") {
                all.record = value();
                if (all.record->empty()) throw UsageFailure{"--record needs a file name"};
            } else if (a == "--fullscreen") {
                noValue();
                all.fullscreen = true;
            } else if (a == "--stats") {
                noValue();
                all.stats = true;
            } else {
                // Words without a dash land here: these commands take options and no bare
                // arguments.
                throw UsageFailure{"unexpected argument " + inQuotes(a) + where};
            }
        }
    } catch (const UsageFailure& f) {
        error = f.message;
        return std::nullopt;
    }
    // play may go without a scene, as openSession then falls back on the manifest's first.
    if (!o.help && !all.haveScene && cmd != Command::Play) {
        error = std::string("plimo ") + commandName(cmd) + " needs --scene NAME";
        return std::nullopt;
    }
    if (!o.help && !o.dumpAt.empty()) {
        if (!o.dump) {
            error = "--dump-at needs --dump FILE (or --dump - for standard output) to write the states to";
            return std::nullopt;
        }
        // runCommand walks this list with a single index while the frames go by, so it has to be
        // ascending and free of duplicates: "120,60,60" becomes 60, 120. With a second 60 left in,
        // the index would wait for a frame that is already past, and the state for 120 would be
        // missed too.
        std::sort(o.dumpAt.begin(), o.dumpAt.end());
        o.dumpAt.erase(std::unique(o.dumpAt.begin(), o.dumpAt.end()), o.dumpAt.end());
        // Possible here just when --frames is given; otherwise the last frame depends on the input
        // script, and headlessRun makes the same check once it has read it. After the sort, back()
        // is the latest frame.
        if (o.frames && o.dumpAt.back() > *o.frames) {
            error = "--dump-at " + std::to_string(o.dumpAt.back()) + " is after the run's last frame (--frames " +
                    std::to_string(*o.frames) + ")";
            return std::nullopt;
        }
    }
    return all;
}

// "1280x720" -> 1280, 720; pictures are kept to a size a software renderer draws in reasonable time.
bool parseSize(const std::string& text, int& w, int& h) {
    // Splits at the first x of either case, so "1280X720" works, and "1x2x3" fails because "2x3"
    // is not a number.
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    std::string a = text.substr(0, x), b = text.substr(x + 1);
    // The plus has to be refused here because parseInt would accept it; a minus sign gets through
    // parseInt and fails the range test at the end.
    if (a.empty() || b.empty() || a[0] == '+' || b[0] == '+') return false;
    // `w` may already be written when `h` turns out bad, so after a false result neither is to be
    // used.
    if (!parseInt(a, w) || !parseInt(b, h)) return false;
    return w >= 1 && h >= 1 && w <= kMaxShotSide && h <= kMaxShotSide;
}

bool endsWithPng(const std::string& path) {
    // A shorter path would make size() - 4 wrap around to a huge position, and substr would throw.
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
    // char can have in names beyond ASCII. Through this, "LEVEL1.PNG" is accepted as well.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

}  // namespace

// Hands back just the RunOptions part. Nothing is lost by that, as takes() has already refused the
// options of shot and play.
std::optional<RunOptions> parseRunOptions(const std::vector<std::string>& args, std::string& error) {
    auto all = parseOptions(Command::Run, args, error);
    if (!all) return std::nullopt;
    return all->run;
}

std::optional<ShotOptions> parseShotOptions(const std::vector<std::string>& args, std::string& error) {
    auto all = parseOptions(Command::Shot, args, error);
    if (!all) return std::nullopt;
    ShotOptions s;
    s.run = all->run;
    // Leaves before the checks on --out, so that "plimo shot --help" does not ask for a file
    // first.
    if (s.run.help) return s;
    if (!all->out) {
        error = "plimo shot needs --out FILE.png";
        return std::nullopt;
    }
    if (!endsWithPng(*all->out)) {
        error = "--out " + inQuotes(*all->out) + " must name a .png file";
        return std::nullopt;
    }
    s.out = *all->out;
    // Without --size, the width and height that ShotOptions starts with stay in place.
    if (all->size && !parseSize(*all->size, s.width, s.height)) {
        error = "--size needs WIDTHxHEIGHT in pixels (1 to " + std::to_string(kMaxShotSide) + " each, like 1280x720), got " +
                inQuotes(*all->size);
        return std::nullopt;
    }
    return s;
}

std::optional<PlayOptions> parsePlayOptions(const std::vector<std::string>& args, std::string& error) {
    auto all = parseOptions(Command::Play, args, error);
    if (!all) return std::nullopt;
    PlayOptions p;
    // Left unset when --scene was not given: an empty name would be looked up in the manifest and
    // refused as unknown.
    if (all->haveScene) p.scene = all->run.scene;
    // Fields are copied one by one from the shared options, so an option newly accepted for play
    // must be carried over here too, or it would be parsed and then have no effect.
    p.manifest = all->run.manifest;
    p.prefs = all->run.prefs;
    p.settings = all->run.settings;
    p.log = all->run.log;
    p.developer = all->run.developer;
    p.help = all->run.help;
    p.frames = all->run.frames;
    p.record = all->record;
    p.fullscreen = all->fullscreen;
    p.stats = all->stats;
    return p;
}

// --- commands ----------------------------------------------------------------

std::string usage() {
    // The commands are written out by hand here and again in main: in its dispatch, in its "help"
    // branch and in the two messages that list the commands. A new command has to be added in each
    // of these places. The exit codes likewise restate constants used throughout the code above
    // and below.
    return "plimo - a 2D physics platformer\n"
           "\n"
           "usage:\n"
           "  plimo                 play the game in a window (plimo play with no options)\n"
           "  plimo --dev           the same in developer mode (plimo play --dev)\n"
           "  plimo play [options]  play in a window: a chosen scene, store, recording\n"
           "  plimo run --scene NAME [options]\n"
           "                        run a scene headless and deterministically\n"
           "  plimo shot --scene NAME --out FILE.png [options]\n"
           "                        run a scene headless, then draw its last frame to a PNG\n"
           "  plimo check [MANIFEST]\n"
           "                        load every scene of the manifest and report content errors\n"
           "  plimo reminders [--prefs FILE]\n"
           "                        list the reminders the game has scheduled and their times\n"
           "  plimo help [COMMAND]  show this text, or the help of a command\n"
           "\n"
           "Run 'plimo COMMAND --help' for the options of play, run, shot, check and\n"
           "reminders. Scene names are the manifest's (the game's: start, menu, level1, ...,\n"
           "level12, giris, showcase, demo); an unknown one is answered with the list.\n"
           "\n"
           "Developer mode (--dev for play, run and shot) also builds the scene objects marked\n"
           "\"devOnly\", such as the main menu's test button that opens every level.\n"
           "\n"
           "Without a display (DISPLAY and WAYLAND_DISPLAY unset, or the display cannot be\n"
           "opened) plimo and plimo play say so in one line on standard error and exit 1.\n"
           "\n"
           "The phone's services run on the desktop: PLIMO_NOW=YYYY-MM-DDTHH:MM:SS stops the\n"
           "phone's clock at that local time for a run, PLIMO_REVIEW_FAIL=1 makes the store\n"
           "refuse review requests, and --log shows what the services were asked.\n"
           "\n"
           "exit codes: 0 fine, 1 content errors, unreadable files, no display or no front\n"
           "end (plimo-frontend.so, which play and shot load),\n"
           "2 bad command line or input script, 3 the scene stopped with a content error,\n"
           "4 an internal error of plimo (a bug: please report it with the message)\n"
           "\n"
           "examples:\n"
           "  plimo run --scene level1 --frames 60 --dump -\n"
           "  plimo shot --scene menu --out menu.png\n"
           "  plimo check\n";
}

// The option list is kept by hand and has to agree with what takes() accepts for play. For the
// kinds of --set it sends the reader to the help of run, which holds the full rules.
std::string playUsage() {
    return "usage: plimo play [options]\n"
           "\n"
           "Plays in a resizable window (F11: full screen, F3: the frame-time readout) until it\n"
           "is closed or the game quits.\n"
           "\n"
           "options:\n"
           "  --scene NAME        the scene to start (default: the manifest's first scene)\n"
           "  --manifest FILE     the manifest (default: the game's content/manifest.json)\n"
           "  --prefs FILE        the preferences store, in a folder that exists (default:\n"
           "                      $PLIMO_PREFS, else ~/.local/share/plimo/prefs.sqlite)\n"
           "  --set KEY=VALUE     write a store key before the scene loads; may repeat\n"
           "                      (kinds as in plimo run --help)\n"
           "  --record FILE       write every frame's time and input as an input script that\n"
           "                      'plimo run --input FILE' replays\n"
           "  --frames N          close the window after N frames\n"
           "  --fullscreen        start in full screen\n"
           "  --stats             show the frame-time readout from the start (frames per\n"
           "                      second, update and draw times in ms, objects) and, when\n"
           "                      the play ends, print a summary of every frame's times\n"
           "                      on standard output\n"
           "  --dev               developer mode: scenes also build their \"devOnly\" objects\n"
           "                      (the main menu's test button)\n"
           "  --log               write the game's diagnostic log to standard error\n"
           "  -h, --help          show this text\n"
           "\n"
           "A scene that stops with a content error keeps its window open with the message in\n"
           "the title (and on standard error); the exit code is then 3. Without a display it\n"
           "says so in one line on standard error and exits 1.\n"
           "\n"
           "examples:\n"
           "  plimo play --scene demo\n"
           "  plimo play --scene level1 --stats\n"
           "  plimo play --dev\n"
           "  plimo play --scene level1 --prefs /tmp/p.sqlite --set GetBtn=1 --record /tmp/level1-run.txt\n";
}

// Must match what takes() accepts for shot. Both the default size and the 600 frames are written
// out as text and do not follow a change of the values in the code.
std::string shotUsage() {
    return "usage: plimo shot --scene NAME --out FILE.png [options]\n"
           "\n"
           "Runs the scene headless exactly as plimo run does, then draws the last frame\n"
           "(no display needed) and writes it as a PNG. The scene sees a screen of the\n"
           "picture's size from the first frame on.\n"
           "\n"
           "options:\n"
           "  --scene NAME        the scene to start (a name from the manifest)\n"
           "  --out FILE.png      the picture to write; required\n"
           "  --size WxH          the picture's size in pixels (default 1280x720)\n"
           "  --manifest FILE     the manifest (default: the game's content/manifest.json)\n"
           "  --frames N          frames to run first (default: the input script's last frame,\n"
           "                      or 600 without a script)\n"
           "  --input SCRIPT      input script (see docs/input-script.md)\n"
           "  --prefs FILE        the preferences store, in a folder that exists (default:\n"
           "                      $PLIMO_PREFS, else ~/.local/share/plimo/prefs.sqlite)\n"
           "  --set KEY=VALUE     write a store key before the scene loads; may repeat\n"
           "                      (kinds as in plimo run --help)\n"
           "  --dev               developer mode: scenes also build their \"devOnly\" objects\n"
           "                      (the main menu's test button)\n"
           "  --log               write the game's diagnostic log to standard error\n"
           "  -h, --help          show this text\n"
           "\n"
           "examples (the pictures are written in the current folder):\n"
           "  plimo shot --scene level1 --frames 120 --out level1.png --size 640x360\n"
           "  plimo shot --scene menu --prefs /tmp/tr.sqlite --set Language=Turkish --out menu-tr.png --size 600x760\n";
}

// Must match what takes() accepts for run. The paragraph on --set is the user's view of the order
// of choice in parseSetting, and the help of play and shot refers to it, so a change of those
// rules belongs here.
std::string runUsage() {
    return "usage: plimo run --scene NAME [options]\n"
           "\n"
           "Runs a scene without a window, frame by frame, the same way every time.\n"
           "\n"
           "options:\n"
           "  --scene NAME        the scene to start (a name from the manifest)\n"
           "  --manifest FILE     the manifest (default: the game's content/manifest.json)\n"
           "  --frames N          frames to run (default: the input script's last frame,\n"
           "                      or 600 without a script); each frame is 1/60 s unless the\n"
           "                      script gives its time\n"
           "  --input SCRIPT      input script of keys, pointer, touches and clicks per frame\n"
           "                      (see docs/input-script.md)\n"
           "  --prefs FILE        the preferences store, in a folder that exists (default:\n"
           "                      $PLIMO_PREFS, else ~/.local/share/plimo/prefs.sqlite)\n"
           "  --set KEY=VALUE     write a store key before the scene loads; may repeat. A key\n"
           "                      the game knows has the game's kind (GetBtn int, Sound and\n"
           "                      Music float, Character text, locket keys 1, 2, ... int);\n"
           "                      for another key the kind follows the value (3 int, 0.5\n"
           "                      float, Tomato text) or is given: KEY:int=3, KEY:float=0.5,\n"
           "                      KEY:text=Tomato\n"
           "  --dump FILE         write the end state as JSON to FILE (- for standard output)\n"
           "  --dump-at F1,F2,... also the state after each of these frames: the dump is then\n"
           "                      a JSON list, one state per frame in frame order, the end\n"
           "                      state last\n"
           "  --dev               developer mode: scenes also build their \"devOnly\" objects\n"
           "                      (the main menu's test button)\n"
           "  --log               write the game's diagnostic log to standard error\n"
           "  -h, --help          show this text\n"
           "\n"
           "examples (from the source folder, where content/replays/ holds the level replays):\n"
           "  plimo run --scene level1 --prefs /tmp/level1.sqlite --set GetBtn=1 --input content/replays/level1.txt "
           "\\\n"
           "      --dump -\n"
           "  plimo run --scene demo --frames 120 --dump-at 30,60 --dump /tmp/demo-states.json\n"
           "  plimo run --scene level1 --prefs /tmp/p.sqlite --set Character=Tomato --set Sound=0.5\n";
}

// The options listed here are read in main itself and not by parseOptions, so takes() knows
// nothing of them.
std::string remindersUsage() {
    return "usage: plimo reminders [--prefs FILE]\n"
           "\n"
           "Lists the reminders the game has scheduled with the phone's notification service,\n"
           "one line each, soonest first: the next time it fires (YYYY-MM-DD HH:MM, local\n"
           "time) and its title, like\n"
           "\n"
           "  2025-01-01 10:00 Plimo is Waiting for You\n"
           "\n"
           "and nothing when there is none. A daily reminder shows its next time; the clock\n"
           "is PLIMO_NOW=YYYY-MM-DDTHH:MM:SS when set, else the system's.\n"
           "\n"
           "options:\n"
           "  --prefs FILE        the preferences store, in a folder that exists (default:\n"
           "                      $PLIMO_PREFS, else ~/.local/share/plimo/prefs.sqlite)\n"
           "  -h, --help          show this text\n"
           "\n"
           "examples:\n"
           "  plimo reminders\n"
           "  plimo reminders --prefs /tmp/p.sqlite\n";
}

// Like reminders, check has its arguments read directly in main.
std::string checkUsage() {
    return "usage: plimo check [MANIFEST]\n"
           "\n"
           "Loads every scene of MANIFEST (default: the game's content/manifest.json) without\n"
           "running it and prints every content error, one per line, then a summary. A fault\n"
           "in a template or included file is told once, naming the scenes that use it.\n"
           "Exits 1 when there is any error, 0 otherwise.\n"
           "\n"
           "examples (the second from the source folder):\n"
           "  plimo check\n"
           "  plimo check content/manifest.json\n";
}

namespace {

// The headless run shared by run and shot: the script, the session, the frames. `afterFrame`
// sees the runtime after every frame played.
int headlessRun(const RunOptions& options, const SessionConfig& base, Session& session, HeadlessRun& result,
                std::ostream& err, const std::function<void(long frame)>& afterFrame = {}) {
    InputScript script;
    // The script is read and parsed before the session is opened, so a missing or faulty script
    // ends the command with the store untouched.
    if (options.inputScript) {
        std::string text, error;
        if (!readFile(*options.inputScript, text, error)) return usageError(err, "input script: " + error);
        InputScriptError se;
        auto parsed = parseInputScript(text, se);
        if (!parsed) {
            // Printed as file, line and message, so that the faulty line is easily found. It
            // bypasses usageError, since pointing at --help would not help with a script, yet the
            // exit code is the same.
            err << "plimo: " << *options.inputScript << ":" << se.line << ": " << se.message << "\n";
            return kUsageError;
        }
        script = std::move(*parsed);
    }
    // --frames wins over the script and may cut it short or run beyond it. A script whose last
    // frame is 90 gives 90 frames; one that holds no frames still gives one, through the max.
    long frames = options.frames ? *options.frames
                  : options.inputScript ? std::max(1L, script.lastFrame())
                                        : kDefaultRunFrames;
    // Covers the case parseOptions could not judge: "--dump-at 700" with neither --frames nor a
    // script is refused here against the default of 600, before the store is opened. shot does not
    // accept --dump-at, so its list is empty.
    if (!options.dumpAt.empty() && options.dumpAt.back() > frames)
        return usageError(err, "--dump-at " + std::to_string(options.dumpAt.back()) + " is after the run's last frame " +
                                   std::to_string(frames) + " (give --frames)");

    // Starts from the caller's config to keep its screenSize; the other fields are replaced from
    // the options.
    SessionConfig config = base;
    config.manifestPath = options.manifest ? *options.manifest : defaultManifestPath();
    config.scene = options.scene;
    config.prefsPath = options.prefs;
    config.settings = options.settings;
    config.log = options.log;
    config.developer = options.developer;
    if (int rc = openSession(config, session, err); rc != kOk) return rc;

    result = runHeadless(*session.runtime, script, frames, afterFrame);
    // A stop or a quit is told here but does not count as a failure of this function, which still
    // returns kOk. That lets run dump the state and shot draw the picture of a stopped scene; the
    // exit code comes later, from stopCode.
    if (result.stopped) err << stopReport(*session.runtime, result.framesRun);
    if (result.quit) err << "plimo: the game asked to quit at frame " << result.framesRun << "\n";
    return kOk;
}

bool writeText(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f << text;
    // Closed before the stream is tested, because buffered text may reach the disk only now: a
    // full disk can show up at this point and not at the insertion. A file that did not open fails
    // the same test.
    f.close();
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

int runCommand(const RunOptions& options, std::ostream& out, std::ostream& err) {
    // Declared ahead of the callback below, which refers to it. Both pointers are still empty at
    // that time; headlessRun fills them before the first frame is played.
    Session session;
    HeadlessRun r;
    // The states asked for on the way, then the end state: all of them in one list.
    std::vector<std::string> states;
    // Index of the next entry of dumpAt to be met. It relies on the list being sorted and without
    // duplicates, as parseOptions leaves it, and after the run it shows which frames were not
    // reached.
    size_t nextDump = 0;
    auto afterFrame = [&](long frame) {
        if (nextDump < options.dumpAt.size() && options.dumpAt[nextDump] == frame) {
            // Moves on even when there is no scene to dump, so that one missing state does not
            // block the later ones.
            ++nextDump;
            if (const SceneRuntime* scene = session.runtime->scene())
                states.push_back(dumpState(*scene, *session.prefs, frame));
        }
    };
    if (int rc = headlessRun(options, SessionConfig{}, session, r, err, afterFrame); rc != kOk) return rc;
    Runtime& rt = *session.runtime;

    // Asked for after the run, because the game may have changed scenes on the way; the summary
    // below compares this scene's name with the one that was started.
    const SceneRuntime* scene = rt.scene();
    if (options.dump) {
        if (!scene) {
            err << "plimo: no scene to dump\n";
            return kContentError;
        }
        // Happens when the run stops or quits early. With --dump-at 60,120 and a stop at frame 90,
        // the message names 120, and the dump is still written with the state of 60 and the end
        // state.
        if (nextDump < options.dumpAt.size()) {
            err << "plimo: the run ended at frame " << r.framesRun << ", so the dump has no state for frame"
                << (options.dumpAt.size() - nextDump > 1 ? "s" : "");
            for (size_t i = nextDump; i < options.dumpAt.size(); ++i) err << (i > nextDump ? ", " : " ") << options.dumpAt[i];
            err << "\n";
        }
        std::string text = dumpState(*scene, *session.prefs, r.framesRun);
        // Without --dump-at the output is a single state; with it, it is a list even if just the
        // end state is in it. The end state is added without looking for duplicates, so "--frames
        // 120 --dump-at 120" lists frame 120 twice when the run gets that far.
        if (!options.dumpAt.empty()) {
            states.push_back(std::move(text));
            text = dumpList(states);
        }
        std::string error;
        if (*options.dump == "-") {
            out << text << std::flush;
        } else if (!writeText(*options.dump, text, error)) {
            err << "plimo: cannot write the dump to " << *options.dump << ": " << error << "\n";
            return kContentError;
        }
    }
    // With the dump on standard output this line is left out, so that the output is JSON alone and
    // can be piped into another program.
    if (!options.dump || *options.dump != "-") {
        out << "ran " << inQuotes(options.scene) << " for " << r.framesRun << " frame" << (r.framesRun == 1 ? "" : "s");
        if (scene && scene->name() != options.scene) out << ", ending in " << inQuotes(scene->name());
        if (scene) out << " (" << formatNumber(scene->time(), 2) << " s of game time in the last scene)";
        out << "\n";
    }
    // Decided last: the dump of a stopped scene has been written by now, and the exit code still
    // tells of the stop.
    return stopCode(rt, r);
}

int shotCommand(const ShotOptions& options, std::ostream& out, std::ostream& err) {
    // Before the run: a missing front end should not cost a whole run to find out.
    std::string moduleError;
    // Gives null and fills moduleError when the front end cannot be loaded.
    const FrontEnd* frontEnd = loadFrontEnd(moduleError);
    if (!frontEnd) {
        err << "plimo: " << moduleError << "\n";
        return kContentError;
    }
    Session session;
    HeadlessRun r;
    // The layout (a HUD anchored to the edges) is that of the picture from the first frame on.
    SessionConfig config;
    config.screenSize = {static_cast<float>(options.width), static_cast<float>(options.height)};
    if (int rc = headlessRun(options.run, config, session, r, err); rc != kOk) return rc;
    Runtime& rt = *session.runtime;
    // A scene that stopped is still drawn: the picture shows where it went wrong.
    std::string error;
    if (!frontEnd->writeShot(rt, options.width, options.height, options.out, error)) {
        err << "plimo: cannot write the picture " << options.out << ": " << error << "\n";
        return kContentError;
    }
    out << "wrote " << options.out << " (" << options.width << "x" << options.height << ") of "
        << inQuotes(rt.scene() ? rt.scene()->name() : options.run.scene) << " after " << r.framesRun << " frame"
        << (r.framesRun == 1 ? "" : "s") << "\n";
    // A picture of a stopped scene is written and reported like another, but the exit code is
    // still 3 or 4, so a script should not take the file's existence for a good run.
    return stopCode(rt, r);
}

namespace {

// `plimo` and `plimo play` say the same when there is no display to play on.
int noDisplay(const std::string& why, std::ostream& err) {
    // `why` is placed inside the parentheses, so it should be a short reason without a prefix or a
    // full stop.
    err << "plimo: no display to open a window on (" << why << "); for a headless run try 'plimo run --scene level1',"
        << " for a picture 'plimo shot --scene level1 --out level1.png'\n";
    return kNoDisplay;
}

}  // namespace

int windowCommand(const PlayOptions& options, std::ostream&, std::ostream& err) {
    std::string why;
    // Nothing named to show a window on is known without loading the front end.
    if (!displayNamed(&why)) return noDisplay(why, err);
    std::string moduleError;
    const FrontEnd* frontEnd = loadFrontEnd(moduleError);
    if (!frontEnd) {
        err << "plimo: " << moduleError << "\n";
        return kContentError;
    }
    // The second and stricter test: the first one looks for a display being named, this one asks
    // the loaded front end whether it is available. Both come before openSession, so without a
    // display the store is neither opened nor changed by --set.
    if (!frontEnd->displayAvailable(&why)) return noDisplay(why, err);
    // screenSize keeps its default here, since the size of the window is not known yet.
    SessionConfig config;
    config.manifestPath = options.manifest ? *options.manifest : defaultManifestPath();
    config.scene = options.scene;
    config.prefsPath = options.prefs;
    config.settings = options.settings;
    config.log = options.log;
    config.developer = options.developer;
    Session session;
    if (int rc = openSession(config, session, err); rc != kOk) return rc;
    WindowOptions window;
    window.fullscreen = options.fullscreen;
    window.stats = options.stats;
    // Options that were not given leave the defaults of WindowOptions in place.
    if (options.record) window.recordPath = *options.record;
    if (options.frames) window.maxFrames = *options.frames;
    // The front end's result is the exit code, unchanged. `session` is a local of this function
    // and so outlives the window that plays on its runtime.
    return frontEnd->playInWindow(*session.runtime, window);
}

int checkCommand(const std::string& manifestPath, std::ostream& out, std::ostream&) {
    // Comes first because checking the scenes needs the component types, just as building them
    // does.
    registerTypesOnce();
    Diagnostics ignored;
    // This first load serves the scene count in the summary. Its diagnostics are dropped, and the
    // errors printed and counted are those of checkManifest alone.
    size_t scenes = loadManifest(manifestPath, ignored).scenes.size();
    Diagnostics diags = checkManifest(manifestPath);
    // The errors go to `out` and not to `err`, since they are the result this command was asked
    // for.
    for (const Diagnostic& d : diags.items) out << d.format() << "\n";
    size_t errors = diags.items.size();
    out << scenes << (scenes == 1 ? " scene, " : " scenes, ") << errors << (errors == 1 ? " error" : " errors") << "\n";
    return errors ? kContentError : kOk;
}

// Plays with the defaults of PlayOptions, for "plimo" and "plimo --dev"; going through
// windowCommand keeps them the same as play without further options.
int playCommand(std::ostream& out, std::ostream& err, bool developer) {
    PlayOptions options;
    options.developer = developer;
    return windowCommand(options, out, err);
}

int remindersCommand(const std::optional<std::string>& prefsPath, std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<PhoneClock> clock = PhoneClock::fromEnvironment(error);
    if (!clock) return usageError(err, error);
    const PrefsPlace place = resolvePrefsPlace(prefsPath);
    std::error_code ec;
    // Empty for a bare name like "p.sqlite", which lies in the current folder. With no store
    // there, the command ends well and prints nothing if the path has no folder part, if the
    // folder exists, or if the place allows folders to be created; in the remaining case it goes
    // on to open, which reports the missing folder.
    const std::filesystem::path parent = std::filesystem::path(place.path).parent_path();
    // A store that is not there holds no reminders; listing them must not make one. A folder
    // that is not there is told as every command tells it.
    if (!std::filesystem::exists(place.path, ec) &&
        (parent.empty() || std::filesystem::is_directory(parent, ec) || place.folders == PrefsFolders::Create))
        return kOk;
    std::unique_ptr<SqlitePrefs> prefs;
    std::string notice;
    try {
        prefs = SqlitePrefs::open(place.path, &notice, place.folders);
    } catch (const std::exception& e) {
        err << "plimo: " << e.what() << "\n";
        return kContentError;
    }
    // Sent to `err`, so that `out` holds nothing but the list of reminders.
    if (!notice.empty()) err << "plimo: " << notice << "\n";
    // The service gets a plain pointer to the store, and its clock function refers to the local
    // `clock`; both are declared earlier and so are destroyed after it. With PLIMO_NOW set, the
    // times are worked out from that moment.
    DesktopNotifications service(prefs.get(), [&clock] { return clock->now(); });
    // Prints in the order upcoming() gives; nothing is sorted here, so the "soonest first" of the
    // help text rests on that call.
    for (const DesktopNotifications::Upcoming& u : service.upcoming())
        out << formatLocalMinute(u.fireTime) << " " << u.reminder->notification.title << "\n";
    return kOk;
}

// Parses a subcommand's options: a bad one is a usage error, --help prints its usage, else it runs.
template <class Parse, class WantsHelp, class Run>
int subcommand(const std::vector<std::string>& args, Parse parse, WantsHelp wantsHelp, const std::string& usageText,
               Run run, std::ostream& out, std::ostream& err) {
    std::string error;
    auto options = parse(args, error);
    if (!options) return usageError(err, error);
    // Asked through a function because the flag does not sit in the same place for each command:
    // ShotOptions keeps it in its `run` part.
    if (wantsHelp(*options)) {
        out << usageText;
        return kOk;
    }
    return run(*options);
}

// `args` starts at the command, without the program's name. The result is the exit code, and
// output goes to the streams passed in, so the commands can be called and their output examined
// without a process of their own.
int main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        if (args.empty()) return playCommand(out, err);
        const std::string& cmd = args[0];
        std::vector<std::string> rest(args.begin() + 1, args.end());
        // A shorthand that stands alone: "plimo --dev --stats" is refused with a pointer to "plimo
        // play --dev", where further options are read.
        if (cmd == "--dev") {
            if (!rest.empty())
                return usageError(err, "unexpected argument " + inQuotes(rest[0]) + " after --dev" +
                                           " (for more options: plimo play --dev ...)");
            return playCommand(out, err, true);
        }
        if (cmd == "--help" || cmd == "-h") {
            if (!rest.empty()) return usageError(err, "unexpected argument " + inQuotes(rest[0]) + " after " + cmd);
            out << usage();
            return kOk;
        }
        if (cmd == "help") {
            if (rest.empty()) out << usage();
            else if (rest[0] == "run" && rest.size() == 1) out << runUsage();
            else if (rest[0] == "check" && rest.size() == 1) out << checkUsage();
            else if (rest[0] == "shot" && rest.size() == 1) out << shotUsage();
            else if (rest[0] == "play" && rest.size() == 1) out << playUsage();
            else if (rest[0] == "reminders" && rest.size() == 1) out << remindersUsage();
            else
                return usageError(
                    err, "no help for " + inQuotes(rest[0]) + " (commands: play, run, shot, check, reminders)");
            return kOk;
        }
        if (cmd == "run")
            return subcommand(rest, parseRunOptions, [](const RunOptions& o) { return o.help; }, runUsage(),
                              [&](const RunOptions& o) { return runCommand(o, out, err); }, out, err);
        if (cmd == "shot")
            return subcommand(rest, parseShotOptions, [](const ShotOptions& o) { return o.run.help; }, shotUsage(),
                              [&](const ShotOptions& o) { return shotCommand(o, out, err); }, out, err);
        if (cmd == "play")
            return subcommand(rest, parsePlayOptions, [](const PlayOptions& o) { return o.help; }, playUsage(),
                              [&](const PlayOptions& o) { return windowCommand(o, out, err); }, out, err);
        if (cmd == "check") {
            std::optional<std::string> manifest;
            // Reads from left to right and acts at once: --help ends the command even if a bad
            // argument follows, unlike in parseOptions. A second manifest is an error and does not
            // replace the first.
            for (const std::string& a : rest) {
                if (a == "--help" || a == "-h") {
                    out << checkUsage();
                    return kOk;
                }
                if (a.size() > 1 && a[0] == '-') return usageError(err, "unknown option " + inQuotes(a) + " for plimo check");
                if (manifest) return usageError(err, "plimo check takes one manifest, got a second: " + inQuotes(a));
                manifest = a;
            }
            return checkCommand(manifest ? *manifest : defaultManifestPath(), out, err);
        }
        if (cmd == "reminders") {
            std::optional<std::string> prefs;
            for (size_t i = 0; i < rest.size(); ++i) {
                const std::string& a = rest[i];
                if (a == "--help" || a == "-h") {
                    out << remindersUsage();
                    return kOk;
                }
                std::optional<std::string> value;
                if (a == "--prefs") {
                    if (i + 1 >= rest.size()) return usageError(err, "--prefs needs a value");
                    value = rest[++i];
                } else if (a.starts_with("--prefs=")) {
                    // 8 is the length of "--prefs=", so what remains is the file name, possibly
                    // empty.
                    value = a.substr(8);
                } else {
                    return usageError(err, "unexpected argument " + inQuotes(a) + " for plimo reminders");
                }
                // One test for both spellings, "--prefs ''" and "--prefs=". When the option is
                // repeated, the last file counts.
                if (value->empty()) return usageError(err, "--prefs needs a file name");
                prefs = value;
            }
            return remindersCommand(prefs, out, err);
        }
        // Separates a mistyped or misplaced option from a mistyped command: "plimo --scene demo"
        // is told that the option is unknown here, while "plimo rnu" gets the list of commands.
        if (cmd.size() > 1 && cmd[0] == '-') return usageError(err, "unknown option " + inQuotes(cmd));
        return usageError(err,
                          "unknown command " + inQuotes(cmd) + " (commands: play, run, shot, check, reminders, help)");
    } catch (const ContentError& e) {
        // Handlers are tried in order, so this one stands before the general one: a content error
        // that gets past a command keeps exit code 1 and is not worded as a fault of the program.
        err << "plimo: " << e.what() << "\n";
        return kContentError;
    } catch (const std::exception& e) {
        // Whatever else derives from std::exception ends here as exit code 4, so that it is not
        // mistaken for an error in the content.
        err << "plimo: internal error: " << e.what() << "\n";
        return kInternalError;
    }
}

}  // namespace plimo::cli
