// Input scripts: parsing, writing back and turning frames of events into Input states.
#include "engine/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_set>

namespace plimo {

namespace {

using Event = InputScript::Event;
using Kind = InputScript::Event::Kind;

// Thrown inside the parser only; parseInputScript turns it into an InputScriptError.
struct ParseFailure {
    // Holds no line number; the catch in parseInputScript adds it.
    std::string message;
};

// Newline is missing because parseInputScript has already cut the text at each one. Counting '\r'
// as space lets files with CRLF line ends parse the same way.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Control characters are shown as \x and two hex digits, so a tab (9) becomes \x09. Bytes from
// 0x80 up pass unchanged, which keeps UTF-8 names readable in messages.
std::string quoteForMessage(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters below; the cast prevents that.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The type is kept beside the text because the text alone is ambiguous: a quoted ";" is an
// argument, a bare one ends an item.
struct Token {
    enum class Type { Word, Quoted, Separator };
    Type type = Type::Word;
    std::string text;
};

// Splits one line into words, quoted texts and ';' separators; '#' at the start of a token
// begins a comment.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (isSpace(c)) { ++i; continue; }
        // This is tested only where a token begins, so the '#' in a word such as a#b belongs to
        // the word.
        if (c == '#') break;
        if (c == ';') {
            out.push_back({Token::Type::Separator, ";"});
            ++i;
            continue;
        }
        if (c == '"') {
            Token t{Token::Type::Quoted, {}};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') { closed = true; break; }
                if (q == '\\') {
                    // A backslash as the last character of the line leaves `closed` false, so it
                    // is reported below as an unclosed quote.
                    if (i >= line.size()) break;
                    char e = line[i++];
                    if (e != '"' && e != '\\')
                        throw ParseFailure{"unknown escape \\" + std::string(1, e) +
                                           " in quoted text (only \\\" and \\\\ are known)"};
                    t.text += e;
                    continue;
                }
                t.text += q;
            }
            if (!closed) throw ParseFailure{"quoted text is not closed (missing \")"};
            // Text glued to a closing quote, as in "a"b, is refused instead of being split into
            // two tokens. A ';' or a comment may follow directly.
            if (i < line.size() && !isSpace(line[i]) && line[i] != ';' && line[i] != '#')
                throw ParseFailure{"expected a space after the quoted text " + quoteForMessage(t.text)};
            out.push_back(std::move(t));
            continue;
        }
        // The character here is neither a space nor ';', so the word has at least one character
        // and the outer loop moves on. A quote in the middle of a word is an ordinary character.
        size_t start = i;
        while (i < line.size() && !isSpace(line[i]) && line[i] != ';') ++i;
        out.push_back({Token::Type::Word, std::string(line.substr(start, i - start))});
    }
    return out;
}

// Reads the tokens of one line from left to right. word(), text(), integer() and number() each
// consume one token and refuse to cross a separator, so "pointer 5; press 0" fails with a missing
// pointer y instead of taking something from the next item.
class LineParser {
public:
    explicit LineParser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    bool done() const { return pos_ >= tokens_.size(); }
    bool atSeparator() const { return !done() && tokens_[pos_].type == Token::Type::Separator; }
    // Skips whole runs, so empty items and a ';' at the start or end of a line do no harm.
    void skipSeparators() { while (atSeparator()) ++pos_; }

    // The next word (a keyword); quoted texts and separators are not words.
    std::string word(const std::string& what) {
        if (done() || atSeparator()) throw ParseFailure{"missing " + what};
        const Token& t = tokens_[pos_++];
        if (t.type == Token::Type::Quoted)
            throw ParseFailure{"expected " + what + ", found quoted text " + quoteForMessage(t.text)};
        return t.text;
    }

    // The next token as text, quoted or not.
    std::string text(const std::string& what) {
        // An empty quoted text counts as present here; a caller that needs content must check for
        // it, as "click" does.
        if (done() || atSeparator()) throw ParseFailure{"missing " + what};
        return tokens_[pos_++].text;
    }

    long integer(const std::string& what, long lo, long hi) {
        std::string w = text(what);
        std::string_view s = w;
        // std::from_chars does not accept a leading '+', so it is removed first and "+5" reads as
        // 5.
        if (!s.empty() && s[0] == '+') s.remove_prefix(1);
        long v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // The check on `end` refuses trailing characters, as in 12x. A number too large for long
        // passes this test, since from_chars still moves `end` past its digits, and so gets the
        // range message below rather than "bad number".
        if (s.empty() || ec == std::errc::invalid_argument || end != s.data() + s.size())
            throw ParseFailure{"bad number " + quoteForMessage(w) + " for " + what + " (expected a whole number)"};
        if (ec == std::errc::result_out_of_range || v < lo || v > hi)
            throw ParseFailure{what + " " + w + " is out of range (" + std::to_string(lo) + " to " +
                               std::to_string(hi) + ")"};
        return v;
    }

    float number(const std::string& what) {
        std::string w = text(what);
        std::string_view s = w;
        if (!s.empty() && s[0] == '+') s.remove_prefix(1);
        float v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
        // std::from_chars also reads "inf" and "nan" as floats, so the finite check is needed to
        // keep them out of positions and times. A value too large for a float sets `ec` and is
        // reported here as well.
        if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
            throw ParseFailure{"bad number " + quoteForMessage(w) + " for " + what};
        return v;
    }

private:
    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

Key parseKey(const std::string& name) {
    // Only an exact match is accepted. The loop below never returns a key; it just finds a better
    // message, so "space" fails with a hint at "Space".
    if (auto k = keyFromName(name)) return *k;
    // A wrong case is the usual slip in hand-written scripts; name the right spelling.
    for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
        std::string_view n = keyName(static_cast<Key>(i));
        // The sizes must be compared first, because this form of std::equal reads as many
        // characters from `name` as `n` has.
        if (n.size() == name.size() &&
            std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                // std::tolower is undefined for negative values other than EOF, hence the casts to
                // unsigned char.
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            throw ParseFailure{"unknown key " + quoteForMessage(name) + " (did you mean \"" + std::string(n) + "\"?)"};
    }
    throw ParseFailure{"unknown key " + quoteForMessage(name) +
                       " (keys are A-Z, 0-9, Space, Escape, Enter, Tab, Backspace, LeftShift, RightShift, "
                       "LeftCtrl, RightCtrl, Left, Right, Up, Down, F1-F12)"};
}

std::string formatFloat(float v) {
    // Shortest text that reads back as the very same float: replays stay bit-exact.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

bool needsQuotes(const std::string& s) {
    // Each of these would be lost or misread as a bare word: empty text gives no token, '#' starts
    // a comment and '"' starts a quoted text.
    if (s.empty() || s[0] == '#' || s[0] == '"') return true;
    for (char ch : s)
        if (const auto c = static_cast<unsigned char>(ch); c <= 0x20 || c == 0x7f || c == ';' || c == '"' || c == '\\')
            return true;
    return false;
}

// The reverse of the quoted branch in tokenize: it escapes just the two characters that the
// tokenizer accepts after a backslash, so a"b is written as "a\"b".
std::string writeTarget(const std::string& s) {
    if (!needsQuotes(s)) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

const InputScript::Frame* InputScript::at(long frame) const {
    // The binary search needs `frames` in ascending order, with one entry per number, as
    // parseInputScript builds it. lower_bound finds the first entry not below the wanted one, so
    // with frames 1 and 5, asking for 3 lands on 5 and the comparison below turns that into null.
    auto it = std::lower_bound(frames.begin(), frames.end(), frame,
                               [](const Frame& f, long n) { return f.frame < n; });
    return it != frames.end() && it->frame == frame ? &*it : nullptr;
}

std::string InputScript::toText() const {
    std::string out;
    for (const Frame& f : frames) {
        // A frame with no time and no events still gets its line, "frame 7", which the parser
        // accepts.
        out += "frame " + std::to_string(f.frame);
        bool first = true;
        auto item = [&](const std::string& s) {
            // The first item follows the frame number after a space and later ones after "; ", as
            // in "frame 3 dt 0.5; down A; up B".
            out += first ? " " : "; ";
            out += s;
            first = false;
        };
        // The frame time is stored apart from the events, so it is written first wherever it stood
        // in the source text. The events keep their order, which matters to nextInput.
        if (f.dt) item("dt " + formatFloat(*f.dt));
        for (const Event& e : f.events) {
            std::string pos = formatFloat(e.position.x) + " " + formatFloat(e.position.y);
            switch (e.kind) {
                case Kind::KeyDown: item("down " + std::string(keyName(e.key))); break;
                case Kind::KeyUp: item("up " + std::string(keyName(e.key))); break;
                case Kind::PointerMove: item("pointer " + pos); break;
                case Kind::PointerDown: item("press " + std::to_string(e.button)); break;
                case Kind::PointerUp: item("release " + std::to_string(e.button)); break;
                case Kind::TouchDown: item("touch " + std::to_string(e.touchId) + " down " + pos); break;
                case Kind::TouchMove: item("touch " + std::to_string(e.touchId) + " move " + pos); break;
                case Kind::TouchUp: item("touch " + std::to_string(e.touchId) + " up"); break;
                case Kind::Click: item("click " + writeTarget(e.target)); break;
                case Kind::Gui: item("gui " + writeTarget(e.target)); break;
                case Kind::Focus: item(e.focused ? "focus on" : "focus off"); break;
                case Kind::Screen: item("screen " + pos); break;
            }
        }
        out += '\n';
    }
    return out;
}

// Gives either the whole script or nothing: the first failure ends the parse, and `error` is
// written only then. Empty text is valid and gives a script without frames.
std::optional<InputScript> parseInputScript(const std::string& text, InputScriptError& error) {
    InputScript script;
    int lineNo = 0;
    size_t start = 0;
    std::unordered_set<int> fingers;  // held after the events read so far
    try {
        // The end position is included so that a last line without a newline is read too. There
        // `nl` becomes text.size(), `start` moves one past it and the loop ends.
        while (start <= text.size()) {
            size_t nl = text.find('\n', start);
            if (nl == std::string::npos) nl = text.size();
            std::string_view line(text.data() + start, nl - start);
            // Counted before parsing, so blank and comment lines count as well and an error names
            // the line it is on, starting from 1.
            ++lineNo;
            start = nl + 1;

            LineParser p(tokenize(line));
            p.skipSeparators();
            if (p.done()) continue;

            std::string head = p.word("\"frame N\"");
            if (head != "frame")
                throw ParseFailure{"expected \"frame N\" at the start of the line, found " + quoteForMessage(head)};
            long n = p.integer("frame number", 1, kMaxScriptFrame);
            // An equal number is allowed and a smaller one is not, which keeps `frames` in the
            // order that InputScript::at searches by.
            if (!script.frames.empty() && n < script.frames.back().frame)
                throw ParseFailure{"frame " + std::to_string(n) + " comes after frame " +
                                   std::to_string(script.frames.back().frame) + "; frames must not go backwards"};
            // Lines with the same number share one entry: "frame 5 down A" followed by "frame 5 up
            // A" gives one frame with two events.
            if (script.frames.empty() || script.frames.back().frame != n) {
                InputScript::Frame f;
                f.frame = n;
                script.frames.push_back(std::move(f));
            }
            // The reference stays valid for the rest of the line because `frames` grows only at
            // the start of a line.
            InputScript::Frame& frame = script.frames.back();

            while (true) {
                // Separators are optional between items, since each keyword reads a known set of
                // arguments: "down A up B" gives the same two events as "down A; up B".
                p.skipSeparators();
                if (p.done()) break;
                std::string w = p.word("event");
                Event e;
                if (w == "dt") {
                    float dt = p.number("frame time");
                    if (!(dt > 0.0f) || dt > 1.0f)
                        throw ParseFailure{"frame time " + formatFloat(dt) +
                                           " must be more than 0 and at most 1 second"};
                    // Repeating the same time for a frame is accepted; only a different one is a
                    // conflict.
                    if (frame.dt && *frame.dt != dt)
                        throw ParseFailure{"frame " + std::to_string(n) + " already has frame time " +
                                           formatFloat(*frame.dt)};
                    frame.dt = dt;
                    // The time is a property of the frame, so this skips the push_back at the end
                    // of the loop.
                    continue;
                } else if (w == "down" || w == "up") {
                    e.kind = w == "down" ? Kind::KeyDown : Kind::KeyUp;
                    e.key = parseKey(p.word("key name after \"" + w + "\""));
                } else if (w == "pointer") {
                    e.kind = Kind::PointerMove;
                    e.position.x = p.number("pointer x");
                    e.position.y = p.number("pointer y");
                } else if (w == "press" || w == "release") {
                    e.kind = w == "press" ? Kind::PointerDown : Kind::PointerUp;
                    e.button = static_cast<int>(
                        p.integer("button number after \"" + w + "\" (0 left, 1 right, 2 middle)", 0,
                                  Input::kPointerButtons - 1));
                } else if (w == "touch") {
                    e.touchId = static_cast<int>(p.integer("touch id", 0, std::numeric_limits<int>::max()));
                    std::string what = p.word("\"down\", \"move\" or \"up\" after the touch id");
                    if (what == "down" || what == "move") {
                        e.kind = what == "down" ? Kind::TouchDown : Kind::TouchMove;
                        e.position.x = p.number("touch x");
                        e.position.y = p.number("touch y");
                    } else if (what == "up") {
                        e.kind = Kind::TouchUp;
                    } else {
                        throw ParseFailure{"unknown touch action " + quoteForMessage(what) +
                                           " (expected down, move or up)"};
                    }
                    // A second "down" for a held finger takes no new place and passes even when
                    // the screen is full; nextInput treats it as a move. `fingers` lives across
                    // lines, so the limit applies to the whole script up to this point.
                    if (e.kind == Kind::TouchDown && !fingers.contains(e.touchId)) {
                        if (fingers.size() >= static_cast<size_t>(Input::kMaxTouches))
                            throw ParseFailure{"touch " + std::to_string(e.touchId) +
                                               " down: " + std::to_string(Input::kMaxTouches) +
                                               " fingers are held already, the most a screen reports at once"};
                        fingers.insert(e.touchId);
                    } else if (e.kind == Kind::TouchUp) {
                        fingers.erase(e.touchId);
                    }
                } else if (w == "click") {
                    e.kind = Kind::Click;
                    e.target = p.text("button path after \"click\"");
                    if (e.target.empty()) throw ParseFailure{"empty button path after \"click\""};
                } else if (w == "gui") {
                    e.kind = Kind::Gui;
                    // Unlike a click path, the label may be empty when it is written as "".
                    e.target = p.text("button label after \"gui\"");
                } else if (w == "focus") {
                    e.kind = Kind::Focus;
                    std::string what = p.word("\"on\" or \"off\" after \"focus\"");
                    if (what != "on" && what != "off")
                        throw ParseFailure{"unknown focus state " + quoteForMessage(what) + " (expected on or off)"};
                    e.focused = what == "on";
                } else if (w == "screen") {
                    e.kind = Kind::Screen;
                    // Screen events reuse `position` for width and height.
                    e.position.x = p.number("screen width");
                    e.position.y = p.number("screen height");
                    if (e.position.x < 1 || e.position.y < 1 || e.position.x > 16384 || e.position.y > 16384)
                        throw ParseFailure{"screen size must be between 1 and 16384 pixels each way"};
                } else if (w == "frame") {
                    throw ParseFailure{"\"frame\" again in the middle of a line; put each frame on its own line"};
                } else {
                    throw ParseFailure{"unknown word " + quoteForMessage(w) +
                                       " (expected dt, down, up, pointer, press, release, touch, click, gui, focus or screen)"};
                }
                frame.events.push_back(std::move(e));
            }
        }
    } catch (const ParseFailure& f) {
        // Frames read before the failure are dropped along with `script`.
        error.line = lineNo;
        error.message = f.message;
        return std::nullopt;
    }
    return script;
}

// Builds the input of one frame from the one before. Only lasting state is copied: held keys and
// buttons, the pointer position and the touches. The edges (wentDown, wentUp, pointerDown,
// pointerUp) are not carried over, so each one lasts a single frame.
Input nextInput(const Input& previous, const InputScript::Frame* frame) {
    Input in;
    in.held = previous.held;
    in.pointer = previous.pointer;
    for (int b = 0; b < Input::kPointerButtons; ++b) in.pointerHeld[b] = previous.pointerHeld[b];
    in.touches = previous.touches;
    // Null means that the script has nothing for this frame; what was held stays held, with no new
    // edges.
    if (!frame) return in;

    for (const Event& e : frame->events) {
        auto k = static_cast<size_t>(e.key);
        // These range checks guard the array accesses below for events that were not made by the
        // parser, which admits only known keys and buttons.
        bool validKey = k < in.held.size();
        bool validButton = e.button >= 0 && e.button < Input::kPointerButtons;
        // Looked up again for each event, because adding or erasing a touch below can invalidate
        // an iterator from an earlier one.
        auto touch = std::find_if(in.touches.begin(), in.touches.end(),
                                  [&](const Touch& t) { return t.id == e.touchId; });
        switch (e.kind) {
            case Kind::KeyDown:
                // A key already held gives no second edge, as a real keyboard's repeat would not.
                if (validKey && !in.held[k]) { in.held[k] = true; in.wentDown[k] = true; }
                break;
            case Kind::KeyUp:
                // Events apply in order, so "down A; up A" in one frame sets both edges and leaves
                // the key not held: a short tap is still seen. An "up" for a key that is not held
                // gives no edge.
                if (validKey && in.held[k]) { in.held[k] = false; in.wentUp[k] = true; }
                break;
            case Kind::PointerMove:
                in.pointer = e.position;
                break;
            case Kind::PointerDown:
                // Buttons follow the same rule as keys: an edge is set only when the held state
                // really changes.
                if (validButton && !in.pointerHeld[e.button]) {
                    in.pointerHeld[e.button] = true;
                    in.pointerDown[e.button] = true;
                }
                break;
            case Kind::PointerUp:
                if (validButton && in.pointerHeld[e.button]) {
                    in.pointerHeld[e.button] = false;
                    in.pointerUp[e.button] = true;
                }
                break;
            case Kind::TouchDown:
            case Kind::TouchMove:
                // A finger already on the screen just moves, for "down" as well as "move". A move
                // for an unknown finger is ignored, and a new finger beyond kMaxTouches is
                // dropped.
                if (touch != in.touches.end()) touch->position = e.position;
                else if (e.kind == Kind::TouchDown && in.touchCount() < Input::kMaxTouches)
                    in.touches.push_back({e.touchId, e.position});
                break;
            case Kind::TouchUp:
                // The finger leaves the list at once; if the same id comes down again, it is added
                // at the end.
                if (touch != in.touches.end()) in.touches.erase(touch);
                break;
            case Kind::Click:
            case Kind::Gui:
            case Kind::Focus:
            case Kind::Screen:
                break;  // carried out by whoever runs the frame
        }
    }
    return in;
}

}  // namespace plimo
