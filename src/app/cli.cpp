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
#include <iomanip>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>

#include "behaviours.h"
#include "engine/components.h"
#include "engine/dump.h"
#include "engine/input_script.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "engine/store/sqlite_prefs.h"
#include "frontend/shot.h"
#include "frontend/window.h"
#include "platform/errors.h"

namespace plimo::cli {

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr long kDefaultRunFrames = 600;

// A bad command line: one line saying what is wrong and where to look.
struct UsageFailure {
    std::string message;
};

int usageError(std::ostream& err, const std::string& message) {
    err << "plimo: " << message << "\nsee plimo --help\n";
    return kUsageError;
}

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

bool readFile(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read " + path + ": it is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    text = ss.str();
    return true;
}

bool isWholeNumber(std::string_view s) {
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool parseInt(std::string_view s, int& out) {
    if (!isWholeNumber(s)) return false;
    if (s[0] == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool parseFloat(std::string_view s, float& out) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    double d = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d)) return false;
    if (std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

void registerTypesOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    registerEngineComponents();
    registerBehaviours(registry());
}

std::string sceneList(const Manifest& m) {
    std::string s;
    for (size_t i = 0; i < m.scenes.size(); ++i) s += (i ? ", " : "") + m.scenes[i].name;
    return s.empty() ? "(none)" : s;
}

std::string formatNumber(double v, int decimals) {
    std::ostringstream ss;
    ss << std::fixed << std::setprecision(decimals) << v;
    return ss.str();
}

// Everything a headless run needs, set up in the order the content expects: manifest,
// store (with --set writes), registered types, then the first scene.
struct Session {
    std::unique_ptr<SqlitePrefs> prefs;
    std::unique_ptr<Runtime> runtime;
};

struct SessionConfig {
    std::string manifestPath;
    std::optional<std::string> scene;  ///< nothing: the manifest's first scene
    std::optional<std::string> prefsPath;
    std::vector<PrefSetting> settings;
    bool log = false;
};

// Returns kOk with `session` ready, or the exit code after printing why not.
int openSession(const SessionConfig& config, Session& session, std::ostream& err) {
    Diagnostics diags;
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
        scene = !manifest.first.empty() ? manifest.first
                : manifest.scenes.empty() ? std::string() : manifest.scenes.front().name;
        if (scene.empty()) {
            err << "plimo: the manifest " << config.manifestPath << " lists no scenes\n";
            return kContentError;
        }
    }

    std::string prefsPath = resolvePrefsPath(config.prefsPath);
    std::string notice;
    try {
        session.prefs = SqlitePrefs::open(prefsPath, &notice);
    } catch (const std::exception& e) {
        err << "plimo: cannot open the store " << prefsPath << ": " << e.what() << "\n";
        return kContentError;
    }
    if (!notice.empty()) err << "plimo: " << notice << "\n";
    for (const PrefSetting& s : config.settings) {
        switch (s.kind) {
            case Prefs::Kind::Int: session.prefs->setInt(s.key, s.intValue); break;
            case Prefs::Kind::Float: session.prefs->setFloat(s.key, s.floatValue); break;
            case Prefs::Kind::Text: session.prefs->setText(s.key, s.textValue); break;
        }
    }

    registerTypesOnce();
    RuntimeOptions options;
    options.prefs = session.prefs.get();
    options.phone = nullptr;  // desktop stand-ins
    options.logToStderr = config.log;
    session.runtime = std::make_unique<Runtime>(options);
    session.runtime->setManifest(std::move(manifest));
    session.runtime->setSceneBuilder(fileSceneBuilder());
    try {
        session.runtime->startScene(scene);
    } catch (const ContentError& e) {
        err << e.what() << "\n";
        err << "plimo: scene " << inQuotes(scene) << " could not be built\n";
        return kContentError;
    }
    return kOk;
}

struct RunResult {
    long framesRun = 0;
    bool stopped = false;
    bool quit = false;
};

std::string stopReport(const Runtime& rt, long frame) {
    return "plimo: the scene stopped at frame " + std::to_string(frame) + ": " + rt.stopMessage() + "\n";
}

// Runs frames 1..frames with the script's events; stops early when the scene stops or quits.
RunResult runFrames(Runtime& rt, const InputScript& script, long frames, std::ostream& err) {
    RunResult r;
    Input input;
    for (long f = 1; f <= frames; ++f) {
        const InputScript::Frame* fr = script.at(f);
        input = nextInput(input, fr);
        float dt = fr && fr->dt ? *fr->dt : kFrameTime;
        // Clicks are queued and happen in the frame's input phase; a path with no button
        // there stops the scene with a message like any other content error.
        if (fr) {
            for (const InputScript::Event& e : fr->events) {
                if (e.kind == InputScript::Event::Kind::Gui) rt.clickGui(e.target);
                else if (e.kind == InputScript::Event::Kind::Click) rt.clickButton(e.target);
                else if (e.kind == InputScript::Event::Kind::Focus) rt.setFocus(e.focused);
                else if (e.kind == InputScript::Event::Kind::Screen) rt.setScreenSize(e.position);
            }
        }
        rt.frame(dt, input);
        r.framesRun = f;
        if (rt.stopped()) {
            err << stopReport(rt, f);
            r.stopped = true;
            return r;
        }
        if (rt.quitRequested()) {
            r.quit = true;
            return r;
        }
    }
    return r;
}


}  // namespace

// --- argument parsing --------------------------------------------------------

std::optional<PrefSetting> parseSetting(const std::string& arg, std::string& error) {
    size_t eq = arg.find('=');
    if (eq == std::string::npos) {
        error = "--set needs KEY=VALUE, got " + inQuotes(arg);
        return std::nullopt;
    }
    std::string lhs = arg.substr(0, eq);
    std::string value = arg.substr(eq + 1);
    PrefSetting s;
    std::optional<std::string> kind;
    size_t colon = lhs.rfind(':');
    if (colon != std::string::npos) {
        kind = lhs.substr(colon + 1);
        lhs.resize(colon);
    }
    if (lhs.empty()) {
        error = "--set " + inQuotes(arg) + " has no key";
        return std::nullopt;
    }
    s.key = lhs;
    if (kind) {
        if (*kind == "int") {
            s.kind = Prefs::Kind::Int;
            if (!parseInt(value, s.intValue)) {
                error = "--set " + inQuotes(arg) + ": " + inQuotes(value) + " is not a whole number that fits an int";
                return std::nullopt;
            }
        } else if (*kind == "float") {
            s.kind = Prefs::Kind::Float;
            if (!parseFloat(value, s.floatValue)) {
                error = "--set " + inQuotes(arg) + ": " + inQuotes(value) + " is not a number that fits a float";
                return std::nullopt;
            }
        } else if (*kind == "text") {
            s.kind = Prefs::Kind::Text;
            s.textValue = value;
        } else {
            error = "--set " + inQuotes(arg) + ": unknown kind " + inQuotes(*kind) + " (int, float or text)";
            return std::nullopt;
        }
        return s;
    }
    if (isWholeNumber(value)) {
        s.kind = Prefs::Kind::Int;
        if (!parseInt(value, s.intValue)) {
            error = "--set " + inQuotes(arg) + ": " + value + " does not fit an int (write KEY:float= or KEY:text=)";
            return std::nullopt;
        }
        return s;
    }
    bool looksFloat = value.find_first_of(".eE") != std::string::npos;
    float f = 0;
    if (looksFloat && parseFloat(value, f)) {
        s.kind = Prefs::Kind::Float;
        s.floatValue = f;
        return s;
    }
    s.kind = Prefs::Kind::Text;
    s.textValue = value;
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
    bool haveScene = false;
    std::optional<std::string> out;
    std::optional<std::string> size;
    std::optional<std::string> record;
    bool fullscreen = false;
};

bool takes(Command c, const std::string& option) {
    static const std::vector<std::string> common = {"--help", "-h", "--scene", "--manifest", "--prefs", "--set", "--log"};
    if (std::find(common.begin(), common.end(), option) != common.end()) return true;
    switch (c) {
        case Command::Run: return option == "--frames" || option == "--input" || option == "--dump";
        case Command::Shot: return option == "--frames" || option == "--input" || option == "--out" || option == "--size";
        case Command::Play: return option == "--frames" || option == "--record" || option == "--fullscreen";
    }
    return false;
}

std::optional<AnyOptions> parseOptions(Command cmd, const std::vector<std::string>& args, std::string& error) {
    AnyOptions all;
    RunOptions& o = all.run;
    const std::string where = std::string(" for plimo ") + commandName(cmd);
    try {
        for (size_t i = 0; i < args.size(); ++i) {
            std::string a = args[i];
            std::optional<std::string> inlineValue;
            if (a.rfind("--", 0) == 0) {
                size_t eq = a.find('=');
                if (eq != std::string::npos) {
                    inlineValue = a.substr(eq + 1);
                    a.resize(eq);
                }
            }
            auto value = [&]() -> std::string {
                if (inlineValue) return *inlineValue;
                if (i + 1 >= args.size()) throw UsageFailure{a + " needs a value"};
                return args[++i];
            };
            auto noValue = [&] {
                if (inlineValue) throw UsageFailure{a + " takes no value"};
            };
            if (a.rfind("-", 0) == 0 && a.size() > 1 && !takes(cmd, a))
                throw UsageFailure{"unknown option " + inQuotes(a) + where};
            if (a == "--help" || a == "-h") {
                noValue();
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
                auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                if (v.empty() || ec == std::errc::invalid_argument || end != v.data() + v.size())
                    throw UsageFailure{"--frames needs a whole number, got " + inQuotes(v)};
                long least = cmd == Command::Play ? 1 : 0;
                if (ec == std::errc::result_out_of_range || n < least || n > kMaxScriptFrame)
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
                o.settings.push_back(std::move(*s));
            } else if (a == "--dump") {
                o.dump = value();
                if (o.dump->empty()) throw UsageFailure{"--dump needs a file name (or - for standard output)"};
            } else if (a == "--log") {
                noValue();
                o.log = true;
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
            } else {
                throw UsageFailure{"unexpected argument " + inQuotes(a) + where};
            }
        }
    } catch (const UsageFailure& f) {
        error = f.message;
        return std::nullopt;
    }
    if (!o.help && !all.haveScene && cmd != Command::Play) {
        error = std::string("plimo ") + commandName(cmd) + " needs --scene NAME";
        return std::nullopt;
    }
    return all;
}

// "1280x720" -> 1280, 720; pictures are kept to a size a software renderer draws in reasonable time.
bool parseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    std::string a = text.substr(0, x), b = text.substr(x + 1);
    if (a.empty() || b.empty() || a[0] == '+' || b[0] == '+') return false;
    if (!parseInt(a, w) || !parseInt(b, h)) return false;
    return w >= 1 && h >= 1 && w <= kMaxShotSide && h <= kMaxShotSide;
}

bool endsWithPng(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

}  // namespace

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
    if (all->haveScene) p.scene = all->run.scene;
    p.manifest = all->run.manifest;
    p.prefs = all->run.prefs;
    p.settings = all->run.settings;
    p.log = all->run.log;
    p.help = all->run.help;
    p.frames = all->run.frames;
    p.record = all->record;
    p.fullscreen = all->fullscreen;
    return p;
}

// --- commands ----------------------------------------------------------------

std::string usage() {
    return "plimo - a 2D physics platformer\n"
           "\n"
           "usage:\n"
           "  plimo                 play the game in a window (without a display: says how to\n"
           "                        run headless)\n"
           "  plimo play [options]  play in a window: a chosen scene, store, recording\n"
           "  plimo run --scene NAME [options]\n"
           "                        run a scene headless and deterministically\n"
           "  plimo shot --scene NAME --out FILE.png [options]\n"
           "                        run a scene headless, then draw its last frame to a PNG\n"
           "  plimo check [MANIFEST]\n"
           "                        load every scene of the manifest and report content errors\n"
           "  plimo help [COMMAND]  show this text, or the help of a command\n"
           "\n"
           "Run 'plimo COMMAND --help' for the options of play, run, shot and check.\n"
           "\n"
           "exit codes: 0 fine, 1 content errors, unreadable files or no display for play,\n"
           "2 bad command line or input script, 3 the scene stopped with a content error\n";
}

std::string playUsage() {
    return "usage: plimo play [options]\n"
           "\n"
           "Plays in a resizable window (F11: full screen) until it is closed or the game quits.\n"
           "\n"
           "options:\n"
           "  --scene NAME        the scene to start (default: the manifest's first scene)\n"
           "  --manifest FILE     the manifest (default: the game's content/manifest.json)\n"
           "  --prefs FILE        the preferences store (default: $PLIMO_PREFS, else\n"
           "                      ~/.local/share/plimo/prefs.sqlite)\n"
           "  --set KEY=VALUE     write a store key before the scene loads; may repeat\n"
           "                      (kinds as in plimo run --help)\n"
           "  --record FILE       write every frame's time and input as an input script that\n"
           "                      'plimo run --input FILE' replays\n"
           "  --frames N          close the window after N frames\n"
           "  --fullscreen        start in full screen\n"
           "  --log               write the game's diagnostic log to standard error\n"
           "  -h, --help          show this text\n"
           "\n"
           "A scene that stops with a content error keeps its window open with the message in\n"
           "the title (and on standard error); the exit code is then 3.\n";
}

std::string shotUsage() {
    return "usage: plimo shot --scene NAME --out FILE.png [options]\n"
           "\n"
           "Runs the scene headless exactly as plimo run does, then draws the last frame\n"
           "(no display needed) and writes it as a PNG.\n"
           "\n"
           "options:\n"
           "  --scene NAME        the scene to start (a name from the manifest)\n"
           "  --out FILE.png      the picture to write; required\n"
           "  --size WxH          the picture's size in pixels (default 1280x720)\n"
           "  --manifest FILE     the manifest (default: the game's content/manifest.json)\n"
           "  --frames N          frames to run first (default: the input script's last frame,\n"
           "                      or 600 without a script)\n"
           "  --input SCRIPT      input script (see docs/input-script.md)\n"
           "  --prefs FILE        the preferences store (default: $PLIMO_PREFS, else\n"
           "                      ~/.local/share/plimo/prefs.sqlite)\n"
           "  --set KEY=VALUE     write a store key before the scene loads; may repeat\n"
           "  --log               write the game's diagnostic log to standard error\n"
           "  -h, --help          show this text\n"
           "\n"
           "example:\n"
           "  plimo shot --scene Level1 --frames 120 --out level1.png --size 640x360\n";
}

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
           "  --prefs FILE        the preferences store (default: $PLIMO_PREFS, else\n"
           "                      ~/.local/share/plimo/prefs.sqlite)\n"
           "  --set KEY=VALUE     write a store key before the scene loads; the kind follows\n"
           "                      the value (3 int, 0.5 float, Tomato text) or is given:\n"
           "                      KEY:int=3, KEY:float=0.5, KEY:text=Tomato; may repeat\n"
           "  --dump FILE         write the end state as JSON to FILE (- for standard output)\n"
           "  --log               write the game's diagnostic log to standard error\n"
           "  -h, --help          show this text\n"
           "\n"
           "example:\n"
           "  plimo run --scene Level1 --input walk.txt --prefs /tmp/p.sqlite --set Character=Tomato --dump -\n";
}

std::string checkUsage() {
    return "usage: plimo check [MANIFEST]\n"
           "\n"
           "Loads every scene of MANIFEST (default: the game's content/manifest.json) without\n"
           "running it and prints every content error, one per line, then a summary.\n"
           "Exits 1 when there is any error, 0 otherwise.\n";
}

namespace {

// The headless run shared by run and shot: the script, the session, the frames.
int headlessRun(const RunOptions& options, Session& session, RunResult& result, std::ostream& err) {
    InputScript script;
    if (options.inputScript) {
        std::string text, error;
        if (!readFile(*options.inputScript, text, error)) return usageError(err, "input script: " + error);
        InputScriptError se;
        auto parsed = parseInputScript(text, se);
        if (!parsed) {
            err << "plimo: " << *options.inputScript << ":" << se.line << ": " << se.message << "\n";
            return kUsageError;
        }
        script = std::move(*parsed);
    }
    long frames = options.frames ? *options.frames
                  : options.inputScript ? std::max(1L, script.lastFrame())
                                        : kDefaultRunFrames;

    SessionConfig config;
    config.manifestPath = options.manifest ? *options.manifest : defaultManifestPath();
    config.scene = options.scene;
    config.prefsPath = options.prefs;
    config.settings = options.settings;
    config.log = options.log;
    if (int rc = openSession(config, session, err); rc != kOk) return rc;

    result = runFrames(*session.runtime, script, frames, err);
    if (result.quit) err << "plimo: the game asked to quit at frame " << result.framesRun << "\n";
    return kOk;
}

}  // namespace

int runCommand(const RunOptions& options, std::ostream& out, std::ostream& err) {
    Session session;
    RunResult r;
    if (int rc = headlessRun(options, session, r, err); rc != kOk) return rc;
    Runtime& rt = *session.runtime;

    const SceneRuntime* scene = rt.scene();
    if (options.dump) {
        if (!scene) {
            err << "plimo: no scene to dump\n";
            return kContentError;
        }
        std::string text = dumpState(*scene, *session.prefs);
        if (*options.dump == "-") {
            out << text << std::flush;
        } else {
            std::ofstream f(*options.dump, std::ios::binary | std::ios::trunc);
            if (f) f << text;
            f.close();
            if (!f) {
                err << "plimo: cannot write the dump to " << *options.dump << ": " << std::strerror(errno) << "\n";
                return kContentError;
            }
        }
    }
    if (!options.dump || *options.dump != "-") {
        out << "ran " << inQuotes(options.scene) << " for " << r.framesRun << " frame" << (r.framesRun == 1 ? "" : "s");
        if (scene && scene->name() != options.scene) out << ", ending in " << inQuotes(scene->name());
        if (scene) out << " (" << formatNumber(scene->time(), 2) << " s of game time in the last scene)";
        out << "\n";
    }
    return r.stopped ? kStopped : kOk;
}

int shotCommand(const ShotOptions& options, std::ostream& out, std::ostream& err) {
    Session session;
    RunResult r;
    if (int rc = headlessRun(options.run, session, r, err); rc != kOk) return rc;
    Runtime& rt = *session.runtime;
    // A scene that stopped is still drawn: the picture shows where it went wrong.
    std::string error;
    if (!writeShot(rt, options.width, options.height, options.out, error)) {
        err << "plimo: cannot write the picture " << options.out << ": " << error << "\n";
        return kContentError;
    }
    out << "wrote " << options.out << " (" << options.width << "x" << options.height << ") of "
        << inQuotes(rt.scene() ? rt.scene()->name() : options.run.scene) << " after " << r.framesRun << " frame"
        << (r.framesRun == 1 ? "" : "s") << "\n";
    return r.stopped ? kStopped : kOk;
}

int windowCommand(const PlayOptions& options, std::ostream&, std::ostream& err) {
    std::string why;
    if (!displayAvailable(&why)) {
        err << "plimo: no display to open a window on (" << why << "); try plimo run or plimo shot\n";
        return kContentError;
    }
    SessionConfig config;
    config.manifestPath = options.manifest ? *options.manifest : defaultManifestPath();
    config.scene = options.scene;
    config.prefsPath = options.prefs;
    config.settings = options.settings;
    config.log = options.log;
    Session session;
    if (int rc = openSession(config, session, err); rc != kOk) return rc;
    WindowOptions window;
    window.fullscreen = options.fullscreen;
    if (options.record) window.recordPath = *options.record;
    if (options.frames) window.maxFrames = *options.frames;
    return playInWindow(*session.runtime, window);
}

int checkCommand(const std::string& manifestPath, std::ostream& out, std::ostream&) {
    registerTypesOnce();
    Diagnostics ignored;
    size_t scenes = loadManifest(manifestPath, ignored).scenes.size();
    Diagnostics diags = checkManifest(manifestPath);
    for (const Diagnostic& d : diags.items) out << d.format() << "\n";
    size_t errors = diags.items.size();
    out << scenes << (scenes == 1 ? " scene, " : " scenes, ") << errors << (errors == 1 ? " error" : " errors") << "\n";
    return errors ? kContentError : kOk;
}

int playCommand(std::ostream& out, std::ostream& err) {
    std::string why;
    if (!displayAvailable(&why)) {
        out << "plimo: no display here (" << why << "); for a headless run try 'plimo run --scene NAME',"
            << " for a picture 'plimo shot --scene NAME --out FILE.png'\n";
        return kOk;
    }
    return windowCommand(PlayOptions{}, out, err);
}

// Parses a subcommand's options: a bad one is a usage error, --help prints its usage, else it runs.
template <class Parse, class WantsHelp, class Run>
int subcommand(const std::vector<std::string>& args, Parse parse, WantsHelp wantsHelp, const std::string& usageText,
               Run run, std::ostream& out, std::ostream& err) {
    std::string error;
    auto options = parse(args, error);
    if (!options) return usageError(err, error);
    if (wantsHelp(*options)) {
        out << usageText;
        return kOk;
    }
    return run(*options);
}

int main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        if (args.empty()) return playCommand(out, err);
        const std::string& cmd = args[0];
        std::vector<std::string> rest(args.begin() + 1, args.end());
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
            else return usageError(err, "no help for " + inQuotes(rest[0]) + " (commands: play, run, shot, check)");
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
        if (cmd.size() > 1 && cmd[0] == '-') return usageError(err, "unknown option " + inQuotes(cmd));
        return usageError(err, "unknown command " + inQuotes(cmd) + " (commands: play, run, shot, check, help)");
    } catch (const ContentError& e) {
        err << "plimo: " << e.what() << "\n";
        return kContentError;
    } catch (const std::exception& e) {
        err << "plimo: internal error: " << e.what() << "\n";
        return kInternalError;
    }
}

}  // namespace plimo::cli
