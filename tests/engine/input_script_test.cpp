/*
 * Checks scripted input from its text form to what a game sees. Text is parsed into frames that
 * hold events and an optional frame time, and faulty text must give an error with its line.
 * Scripts are also written back as text, where a second pass must change nothing. Further on,
 * nextInput folds the events of successive frames into an Input, carrying held state over and
 * dropping edges. The last tests run whole scripts through runHeadless against a live scene, so
 * they depend on all the earlier steps.
 */
#include "engine/input_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/headless_driver.h"
#include "platform/engine.h"
#include "support/harness.h"

namespace plimo {
namespace {

using Event = InputScript::Event;
using Kind = InputScript::Event::Kind;
using Frame = InputScript::Frame;

// These builders set the fields that belong to one kind and leave the rest at their defaults.
// Parsed events are compared as whole values, so a stray value in an unused field would make a
// comparison fail.
Event keyEv(Kind k, Key key) { Event e; e.kind = k; e.key = key; return e; }
Event pointerEv(float x, float y) { Event e; e.kind = Kind::PointerMove; e.position = {x, y}; return e; }
Event buttonEv(Kind k, int b) { Event e; e.kind = k; e.button = b; return e; }
Event touchEv(Kind k, int id, float x = 0, float y = 0) { Event e; e.kind = k; e.touchId = id; e.position = {x, y}; return e; }
Event targetEv(Kind k, std::string t) { Event e; e.kind = k; e.target = std::move(t); return e; }
Event focusEv(bool on) { Event e; e.kind = Kind::Focus; e.focused = on; return e; }
// A screen event carries its width and height in the position field, as x and y.
Event screenEv(float w, float h) { Event e; e.kind = Kind::Screen; e.position = {w, h}; return e; }
// Without a dt argument the frame holds no time of its own, which is different from holding the
// default time.
Frame frameOf(long n, std::vector<Event> events, std::optional<float> dt = std::nullopt) {
    Frame f;
    f.frame = n;
    f.dt = dt;
    f.events = std::move(events);
    return f;
}

// Uses EXPECT rather than ASSERT because a function that returns a value cannot use ASSERT. On a
// parse error the test is marked as failed with the line, the message and the text, and an empty
// script lets the caller carry on.
InputScript parseOk(const std::string& text) {
    InputScriptError err;
    auto s = parseInputScript(text, err);
    EXPECT_TRUE(s.has_value()) << "line " << err.line << ": " << err.message << "\nin:\n" << text;
    return s ? *s : InputScript{};
}

TEST(InputScriptKeys, EveryKeyNameReadsBackAsItsKey) {
    // Walks the enum by number, so Key values must run without gaps from 0 up to Count. A key
    // added without a name fails here at the empty check, and two keys sharing a name fail at the
    // lookup, which can return just one of them.
    for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
        auto k = static_cast<Key>(i);
        std::string_view name = keyName(k);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(keyFromName(name), k) << name;
    }
    EXPECT_EQ(keyName(Key::Num0), "0");
    EXPECT_EQ(keyName(Key::F12), "F12");
    EXPECT_EQ(keyName(Key::RightCtrl), "RightCtrl");
    // Names are case sensitive: "Space" is a key and "space" is not. The parser's error for this
    // spelling suggests the right one, as a case further down shows.
    EXPECT_FALSE(keyFromName("space").has_value());
    EXPECT_FALSE(keyFromName("").has_value());
    EXPECT_FALSE(keyFromName("F13").has_value());
}

// One script text with the exact frames it must give; the name goes into the failure trace.
struct GoodCase {
    const char* name;
    std::string text;
    std::vector<Frame> frames;
};

TEST(InputScriptParse, GoodScriptsGiveTheirEvents) {
    // Some cases fix rules that are easy to break. Three lines for frame 5 become one Frame with
    // A, B and the time 0.02, while a bare "frame 6" still makes an entry without events. A time
    // may be given twice if the values agree. Stray semicolons are skipped, and a # or ; inside
    // quotes is plain text. "-2e1" reads as -20.
    const std::vector<GoodCase> cases = {
        {"key down", "frame 10 down D\n", {frameOf(10, {keyEv(Kind::KeyDown, Key::D)})}},
        {"frame time only", "frame 1 dt 0.016667", {frameOf(1, {}, 0.016667f)}},
        {"pointer then press", "frame 90 pointer 640 360 press 0",
         {frameOf(90, {pointerEv(640, 360), buttonEv(Kind::PointerDown, 0)})}},
        {"touch down and up with separator", "frame 95 touch 1 down 100 200; touch 1 up",
         {frameOf(95, {touchEv(Kind::TouchDown, 1, 100, 200), touchEv(Kind::TouchUp, 1)})}},
        {"touch move and release", "frame 7 release 2 ; touch 3 move 1.5 -2e1",
         {frameOf(7, {buttonEv(Kind::PointerUp, 2), touchEv(Kind::TouchMove, 3, 1.5f, -20.0f)})}},
        {"click by path", "frame 120 click Canvas/PausePanel/Restart",
         {frameOf(120, {targetEv(Kind::Click, "Canvas/PausePanel/Restart")})}},
        {"gui label with a space", "frame 130 gui \"Scene 1\"", {frameOf(130, {targetEv(Kind::Gui, "Scene 1")})}},
        {"escapes in quotes", "frame 4 gui \"say \\\"hi\\\" \\\\ now\"",
         {frameOf(4, {targetEv(Kind::Gui, "say \"hi\" \\ now")})}},
        {"quoted text keeps # and ;", "frame 4 click \"A;B #C\" # comment",
         {frameOf(4, {targetEv(Kind::Click, "A;B #C")})}},
        {"window focus and size", "frame 5 screen 2560 1440; focus off\nframe 9 focus on",
         {frameOf(5, {screenEv(2560, 1440), focusEv(false)}), frameOf(9, {focusEv(true)})}},
        {"comments and blank lines", "# a walk\n\n   \nframe 3 up Space   # let go\n",
         {frameOf(3, {keyEv(Kind::KeyUp, Key::Space)})}},
        {"lines of one frame merge in order", "frame 5 down A\nframe 5 dt 0.02\nframe 5 down B\nframe 6",
         {frameOf(5, {keyEv(Kind::KeyDown, Key::A), keyEv(Kind::KeyDown, Key::B)}, 0.02f), frameOf(6, {})}},
        {"same frame time twice is fine", "frame 2 dt 0.5\nframe 2 dt 0.5", {frameOf(2, {}, 0.5f)}},
        {"CRLF line ends", "frame 2 down Left\r\nframe 3 up Left\r\n",
         {frameOf(2, {keyEv(Kind::KeyDown, Key::Left)}), frameOf(3, {keyEv(Kind::KeyUp, Key::Left)})}},
        {"stray separators", "frame 8 ; ; down 0 ;; up F12 ;",
         {frameOf(8, {keyEv(Kind::KeyDown, Key::Num0), keyEv(Kind::KeyUp, Key::F12)})}},
        {"frame time of exactly one second", "frame 1 dt 1", {frameOf(1, {}, 1.0f)}},
        {"plus signs", "frame +3 pointer +1 -0.5", {frameOf(3, {pointerEv(1, -0.5f)})}},
        {"empty script", "", {}},
        {"only comments", "# nothing\n#\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputScript s = parseOk(c.text);
        // Compares frame numbers, times and events in their order, so an event that is lost, added
        // or swapped fails the case.
        EXPECT_EQ(s.frames, c.frames);
    }
}

// The fragment need only occur somewhere in the message, which leaves the rest of the wording free
// to change.
struct BadCase {
    std::string text;
    int line;
    const char* fragment;
};

TEST(InputScriptParse, BadScriptsNameTheLineAndTheFault) {
    const std::vector<BadCase> cases = {
        {"frame 1 down Foo", 1, "unknown key \"Foo\""},
        {"frame 1 down space", 1, "did you mean \"Space\""},
        {"frame x down A", 1, "bad number \"x\""},
        {"frame 1.5", 1, "bad number \"1.5\""},
        {"frame 1 jump", 1, "unknown word \"jump\""},
        {"frame 1 \"down\" A", 1, "found quoted text \"down\""},
        {"frame 5 down A\nframe 3 up A", 2, "must not go backwards"},
        {"frame 1 down", 1, "missing key name"},
        {"frame 1 down ; up A", 1, "missing key name"},
        {"frame 1 pointer 3", 1, "missing pointer y"},
        {"\n\n# c\nframe 2 pointer 1 y", 4, "bad number \"y\" for pointer y"},
        {"frame 1 pointer 1e39 0", 1, "bad number \"1e39\""},
        {"frame 1 pointer inf 0", 1, "bad number \"inf\""},
        {"frame 1 dt 0", 1, "must be more than 0 and at most 1"},
        {"frame 1 dt -0.5", 1, "must be more than 0 and at most 1"},
        {"frame 1 dt 1.5", 1, "must be more than 0 and at most 1"},
        {"frame 1 dt nan", 1, "bad number \"nan\""},
        {"frame 1 dt", 1, "missing frame time"},
        {"frame 1 dt 0.1 dt 0.2", 1, "already has frame time 0.1"},
        {"frame 1 dt 0.1\nframe 1 dt 0.2", 2, "already has frame time"},
        {"down A", 1, "expected \"frame N\""},
        {"frame", 1, "missing frame number"},
        {"frame 0", 1, "out of range"},
        {"frame 999999999999", 1, "out of range"},
        {"frame 99999999999999999999999", 1, "out of range"},
        {"frame 1 press 3", 1, "out of range"},
        {"frame 1 press", 1, "missing button number"},
        {"frame 1 touch -1 down 0 0", 1, "out of range"},
        {"frame 1 touch 1 wiggle 3 4", 1, "unknown touch action \"wiggle\""},
        {"frame 1 touch 1", 1, "missing \"down\", \"move\" or \"up\""},
        {"frame 1 touch 1 down 5", 1, "missing touch y"},
        // Ten fingers at once at most; an eleventh is refused on the line that puts it down.
        {"frame 1 touch 0 down 0 0; touch 1 down 0 0; touch 2 down 0 0; touch 3 down 0 0; touch 4 down 0 0\n"
         "frame 2 touch 5 down 0 0; touch 6 down 0 0; touch 7 down 0 0; touch 8 down 0 0; touch 9 down 0 0\n"
         "frame 3 touch 9 down 1 1; touch 0 move 2 2\n"
         "frame 4 touch 10 down 0 0",
         4, "touch 10 down: 10 fingers are held already"},
        {"frame 1 gui \"open", 1, "not closed"},
        {"frame 1 gui \"a\"b", 1, "expected a space after the quoted text"},
        {"frame 1 gui \"a\\nb\"", 1, "unknown escape \\n"},
        {"frame 1 click", 1, "missing button path"},
        {"frame 1 click \"\"", 1, "empty button path"},
        {"frame 2 frame 3", 1, "\"frame\" again"},
        {"frame 1 focus maybe", 1, "unknown focus state \"maybe\""},
        {"frame 1 screen 0 720", 1, "between 1 and 16384"},
        {"frame 1 down A\nframe 2 up A\nframe 3 pres 0", 3, "unknown word \"pres\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        InputScriptError err;
        auto s = parseInputScript(c.text, err);
        // A script accepted by mistake ends the test here, since the error checked below would
        // then have no meaning.
        ASSERT_FALSE(s.has_value());
        EXPECT_EQ(err.line, c.line);
        EXPECT_NE(err.message.find(c.fragment), std::string::npos) << err.message;
    }
}

// A frame can be found if the script names it, even without events, as frame 5 is here. Other
// numbers give null, which nextInput takes to mean that nothing happened.
TEST(InputScriptParse, FrameLookupFindsOnlyMentionedFrames) {
    InputScript s = parseOk("frame 2 down A\nframe 5\nframe 9 up A");
    EXPECT_EQ(s.lastFrame(), 9);
    ASSERT_NE(s.at(5), nullptr);
    EXPECT_EQ(s.at(5)->frame, 5);
    EXPECT_EQ(s.at(9)->events.size(), 1u);
    // Covers a number before the first frame, the gaps between 2, 5 and 9, and one past the end.
    for (long missing : {0L, 1L, 3L, 6L, 10L}) EXPECT_EQ(s.at(missing), nullptr) << missing;
    // Frame numbers start at 1, so 0 for an empty script cannot be mistaken for a real last frame.
    EXPECT_EQ(InputScript{}.lastFrame(), 0);
}

// --- writing back ---------------------------------------------------------------

TEST(InputScriptText, ScriptsBuiltInCodeReadBackUnchanged) {
    // Frame times of a recorded run with a variable frame rate must come back bit for bit.
    const float oddDt = std::nextafter(1.0f / 60.0f, 1.0f);
    // Filled directly rather than parsed, so the writer meets values that no hand-written script
    // above contains, such as very small times and the largest touch id.
    InputScript s;
    s.frames.push_back(frameOf(1, {}, 1.0f / 60.0f));
    // The time is the next float above 1/60. Writing too few digits would make it read back as its
    // neighbour, and the comparison of the scripts would fail.
    s.frames.push_back(frameOf(2, {keyEv(Kind::KeyDown, Key::RightShift), pointerEv(-0.0f, 1e-7f)}, oddDt));
    s.frames.push_back(frameOf(3, {buttonEv(Kind::PointerDown, 2), buttonEv(Kind::PointerUp, 1)}, 1e-6f));
    // 2147483647 is the largest 32-bit int, so the id must survive at the very top of its range.
    // Lifting a finger that was never put down is accepted by the parser.
    s.frames.push_back(frameOf(40, {touchEv(Kind::TouchDown, 7, 1280.5f, 719.25f), touchEv(Kind::TouchMove, 7, 3.0e6f, -1.0f),
                                    touchEv(Kind::TouchUp, 2147483647)}, 1.0f));
    // Each target here is awkward to write without quotes or escapes: a space would end the word,
    // a leading # would start a comment, and an empty label would vanish. An empty gui label is
    // allowed, whereas an empty click path is refused.
    s.frames.push_back(frameOf(41, {targetEv(Kind::Click, "Canvas/Pause Panel/Restart"),
                                    targetEv(Kind::Click, "#not a comment"),
                                    targetEv(Kind::Gui, ""),
                                    targetEv(Kind::Gui, "semi;colon \"quoted\" back\\slash\ttab"),
                                    targetEv(Kind::Gui, "Ünïcode ✓")}));
    // The frame number jumps from 41 to a hundred million; frames need to rise but need not follow
    // one another.
    s.frames.push_back(frameOf(100000000, {keyEv(Kind::KeyUp, Key::Num9)}, 0.1f));

    std::string text = s.toText();
    InputScript back = parseOk(text);
    // Equal values show that nothing was lost on the way, and the equal text below shows that
    // writing the parsed script again changes nothing.
    EXPECT_EQ(back, s) << text;
    EXPECT_EQ(back.toText(), text);
}

// Comments and extra spaces disappear, and the events of a frame end up on one line joined by ";
// ". For example, "pointer 640 360 press 0" gains a semicolon before press. Numbers keep their
// short form, so 0.016667 is not written out with more digits.
TEST(InputScriptText, HandWrittenScriptsSettleOnOneCanonicalForm) {
    InputScript s = parseOk(
        "# walk right, jump, open the pause menu\n"
        "frame 1   dt 0.016667\n"
        "frame 10 down D\n"
        "frame 70 up D\n"
        "frame 80 down Space\nframe 81 up Space\n"
        "frame 90 pointer 640 360 press 0\n"
        "frame 91 pointer 650 360 release 0\n"
        "frame 95 touch 1 down 100 200 ; touch 1 up\n"
        "frame 120 click Canvas/PausePanel/Restart\n"
        "frame 130 gui \"Scene 1\"\n"
        "frame 140 focus   off\n");
    EXPECT_EQ(s.toText(),
              "frame 1 dt 0.016667\n"
              "frame 10 down D\n"
              "frame 70 up D\n"
              "frame 80 down Space\n"
              "frame 81 up Space\n"
              "frame 90 pointer 640 360; press 0\n"
              "frame 91 pointer 650 360; release 0\n"
              "frame 95 touch 1 down 100 200; touch 1 up\n"
              "frame 120 click Canvas/PausePanel/Restart\n"
              "frame 130 gui \"Scene 1\"\n"
              "frame 140 focus off\n");
    // The tidied text must still mean the same as the loose text it came from.
    EXPECT_EQ(parseOk(s.toText()), s);
}

// --- frame to frame input ---------------------------------------------------------

// Runs nextInput over frames 1..n of the script, as a headless run does.
std::vector<Input> inputsOf(const InputScript& s, long n) {
    // Entry i belongs to frame i + 1, because scripts count from 1 and the vector from 0. The
    // tests below index with that shift.
    std::vector<Input> out;
    Input in;
    for (long f = 1; f <= n; ++f) {
        in = nextInput(in, s.at(f));
        out.push_back(in);
    }
    return out;
}

// The expected state of one key in one frame. The three flags are independent: a key pressed and
// let go within a frame has both edges but is not held.
struct KeyStep {
    bool held, down, up;
};

TEST(InputScriptNextInput, KeyEdgesLastOneFrameAndHeldStateCarriesOver) {
    struct Case {
        const char* name;
        std::string script;
        // Its length also sets how many frames are run, so a trailing row of falses is what proves
        // that an edge is gone again.
        std::vector<KeyStep> steps;  // key D, frames 1..n
    };
    // Edges add up over a frame while held follows the last event. With D held, "up D; down D" in
    // frame 2 gives held, down and up all true, and in frame 3 just held is left. A down of a key
    // already held, or an up of one not held, changes nothing.
    const std::vector<Case> cases = {
        {"down, held, up", "frame 1 down D\nframe 4 up D",
         {{true, true, false}, {true, false, false}, {true, false, false}, {false, false, true}, {false, false, false}}},
        {"down and up in one frame", "frame 2 down D; up D",
         {{false, false, false}, {false, true, true}, {false, false, false}}},
        {"up and down again in one frame stays held", "frame 1 down D\nframe 2 up D; down D",
         {{true, true, false}, {true, true, true}, {true, false, false}}},
        {"a second down while held is no new press", "frame 1 down D\nframe 2 down D",
         {{true, true, false}, {true, false, false}}},
        {"up of a key not held does nothing", "frame 1 up D", {{false, false, false}, {false, false, false}}},
        {"other keys leave D alone", "frame 1 down A\nframe 2 up A", {{false, false, false}, {false, false, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Running exactly as many frames as there are rows keeps the index below valid for both
        // vectors.
        auto inputs = inputsOf(parseOk(c.script), static_cast<long>(c.steps.size()));
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            EXPECT_EQ(inputs[i].key(Key::D), c.steps[i].held);
            EXPECT_EQ(inputs[i].keyDown(Key::D), c.steps[i].down);
            EXPECT_EQ(inputs[i].keyUp(Key::D), c.steps[i].up);
        }
    }
}

TEST(InputScriptNextInput, PointerButtonsHaveEdgesAndThePositionStays) {
    // Frames 2 and 5 are left out on purpose, to show what a frame without events keeps and what
    // it drops.
    auto in = inputsOf(parseOk("frame 1 pointer 640 360 press 0\n"
                               "frame 3 pointer 650 360 release 0; press 1\n"
                               "frame 4 press 1; release 1\n"),
                       5);
    EXPECT_TRUE(in[0].buttonDown(0));
    EXPECT_TRUE(in[0].button(0));
    EXPECT_EQ(in[0].pointer, Vec2(640, 360));

    // Frame 2 has no events: button 0 is still held and the pointer stays put, but the press edge
    // is gone.
    EXPECT_FALSE(in[1].buttonDown(0));
    EXPECT_TRUE(in[1].button(0));
    EXPECT_EQ(in[1].pointer, Vec2(640, 360));

    // Buttons are tracked apart, so frame 3 releases 0 and presses 1 with both edges visible at
    // once.
    EXPECT_TRUE(in[2].buttonUp(0));
    EXPECT_FALSE(in[2].button(0));
    EXPECT_TRUE(in[2].buttonDown(1));
    EXPECT_EQ(in[2].pointer, Vec2(650, 360));

    // A second press of a held button is no new edge; its release is.
    EXPECT_FALSE(in[3].buttonDown(1));
    // Frame 4 both repeats the press and releases button 1, so the up edge shows and held ends as
    // false.
    EXPECT_TRUE(in[3].buttonUp(1));
    EXPECT_FALSE(in[3].button(1));

    // An up edge lasts one frame too, while the pointer keeps its last position with no button
    // held.
    EXPECT_FALSE(in[4].buttonUp(1));
    EXPECT_FALSE(in[4].buttonUp(0));
    EXPECT_EQ(in[4].pointer, Vec2(650, 360));
}

TEST(InputScriptParse, TenFingersFitAndALiftedOneMakesRoom) {
    std::string text = "frame 1";
    // Puts fingers 0 to 9 down in frame 1. The last piece ends in a semicolon with nothing after
    // it, which the parser allows.
    for (int i = 0; i < 10; ++i) text += " touch " + std::to_string(i) + " down 0 0;";
    // The order matters: lifting finger 3 leaves nine, so 42 can come down as the tenth. The ids
    // need not be below ten, as the limit is on how many are held.
    text += "\nframe 2 touch 3 up; touch 42 down 5 5\n";
    InputScriptError err;
    auto s = parseInputScript(text, err);
    ASSERT_TRUE(s.has_value()) << err.message;
    auto in = inputsOf(*s, 2);
    // The count of 10 in both frames shows that nextInput holds as many fingers as the parser lets
    // through.
    EXPECT_EQ(in[0].touchCount(), 10);
    EXPECT_EQ(in[1].touchCount(), 10);
    // A new finger goes to the end of the list, not into the place that finger 3 left.
    EXPECT_EQ(in[1].touches.back().id, 42);
}

TEST(InputScriptNextInput, TouchesStayUntilTheirUp) {
    // Follows three cases besides the plain path: a move of finger 9, which was never down; a
    // second down of finger 2; and finger 3 going down and up within one frame.
    auto in = inputsOf(parseOk("frame 1 touch 1 down 10 20; touch 2 down 30 40\n"
                               "frame 3 touch 1 move 11 21; touch 9 move 5 5\n"
                               "frame 4 touch 1 up; touch 2 down 31 41\n"
                               "frame 5 touch 2 up; touch 3 down 1 1; touch 3 up\n"),
                       6);
    // Keeps the list order, so the comparisons also check that touches stay in the order in which
    // they came down.
    auto ids = [](const Input& i) {
        std::vector<int> v;
        for (const Touch& t : i.touches) v.push_back(t.id);
        return v;
    };
    EXPECT_EQ(ids(in[0]), (std::vector<int>{1, 2}));
    EXPECT_EQ(ids(in[1]), (std::vector<int>{1, 2}));
    // Frame 2 has no touch events, yet both fingers remain and the first keeps its position.
    EXPECT_EQ(in[1].touches[0].position, Vec2(10, 20));
    // A move of an unknown finger adds none.
    EXPECT_EQ(ids(in[2]), (std::vector<int>{1, 2}));
    EXPECT_EQ(in[2].touches[0].position, Vec2(11, 21));
    // A down of a finger already on the screen moves it rather than adding a second.
    EXPECT_EQ(ids(in[3]), (std::vector<int>{2}));
    EXPECT_EQ(in[3].touches[0].position, Vec2(31, 41));
    // Finger 2 lifts in frame 5, and finger 3 comes and goes in that same frame. It leaves no
    // touch behind, so a game that reads the list never sees it.
    EXPECT_EQ(in[4].touchCount(), 0);
    EXPECT_EQ(in[5].touchCount(), 0);
}

TEST(InputScriptNextInput, AFrameWithoutEventsClearsEdgesOnly) {
    // Set up by hand rather than from a script, so that held state and edges of keys and buttons
    // are all present at once before the step.
    Input prev;
    prev.held.set(static_cast<size_t>(Key::Space));
    prev.wentDown.set(static_cast<size_t>(Key::Space));
    prev.wentUp.set(static_cast<size_t>(Key::A));
    prev.pointerHeld[2] = true;
    prev.pointerDown[2] = true;
    prev.pointerUp[0] = true;
    prev.pointer = {3, 4};
    prev.touches.push_back({5, {6, 7}});
    // Null stands for a frame that the script does not mention. What lasts must be copied over and
    // what belongs to a single frame must be cleared.
    Input next = nextInput(prev, nullptr);
    EXPECT_TRUE(next.key(Key::Space));
    EXPECT_TRUE(next.wentDown.none());
    EXPECT_TRUE(next.wentUp.none());
    EXPECT_TRUE(next.button(2));
    EXPECT_FALSE(next.buttonDown(2));
    EXPECT_FALSE(next.buttonUp(0));
    EXPECT_EQ(next.pointer, Vec2(3, 4));
    ASSERT_EQ(next.touchCount(), 1);
    EXPECT_EQ(next.touches[0].id, 5);
}

}  // namespace
}  // namespace plimo

// --- the headless driver ---------------------------------------------------------------------

namespace plimo {
namespace {

// What the game saw in each frame.
class FrameWitness : public Behaviour {
public:
    static constexpr const char* kType = "frameWitness";
    static void declare(Declaration<FrameWitness>&) {}
    // A copy of the values as they were during one frame. Reading the runtime after the run would
    // show nothing but the last state.
    struct Seen {
        bool held, down, up, focus, gui;
        float dt;
        Vec2 screen;
    };
    // Static, so the test can read the records without keeping a pointer to the component. They
    // outlive a scene, which is why the test clears them before its run.
    static inline std::vector<Seen> seen;
    void onFrame() override {
        const Input& in = input();
        // Asks for the button in every onFrame call, because a scripted gui press has to meet a
        // button with the same label in its own frame. The result is true in frame 4 alone, when
        // the script says "gui Go".
        bool gui = engine().guiButton({0, 0, 10, 10}, "Go");
        seen.push_back({in.key(Key::D), in.keyDown(Key::D), in.keyUp(Key::D), engine().hasFocus(), gui,
                        engine().unscaledDeltaTime(), engine().screenSize()});
    }
};

TEST(HeadlessDriver, AppliesEachFramesEventsInThatFrameAtItsTime) {
    test::registerOnce<FrameWitness>();
    test::Harness h;
    h.runtime.startScene("Witness", [](SceneRuntime& s) { test::addComponent<FrameWitness>(s, s.newObject("W", nullptr)); });
    // Has to come before the run, as the size check and the frame index below count from the first
    // record.
    FrameWitness::seen.clear();
    // The bare "frame 6" sets lastFrame() to 6, so the run goes on for two frames after the last
    // event and shows what lingers.
    InputScript script = parseOk(
        "frame 2 dt 0.02; down D\n"
        "frame 3 screen 640 480\n"
        "frame 4 up D; focus off; gui Go\n"
        "frame 6\n");
    HeadlessRun run = runHeadless(h.runtime, script, script.lastFrame());
    EXPECT_EQ(run.framesRun, 6);
    EXPECT_FALSE(run.stopped);
    ASSERT_EQ(FrameWitness::seen.size(), 6u);
    struct Want {
        bool held, down, up, focus, gui;
        float dt;
        Vec2 screen;
    };
    // The time used for a frame without a dt of its own. The 0.02 of frame 2 does not stick, and
    // frame 3 is back at this value.
    const float f = kHeadlessFrameTime;
    // One entry per frame, two to a source line. The new screen size holds from frame 3 on and the
    // lost focus from frame 4 on, while the key edges and the gui press last for one frame each.
    const Want want[] = {
        {false, false, false, true, false, f, {1280, 720}},     {true, true, false, true, false, 0.02f, {1280, 720}},
        {true, false, false, true, false, f, {640, 480}},       {false, false, true, false, true, f, {640, 480}},
        {false, false, false, false, false, f, {640, 480}},     {false, false, false, false, false, f, {640, 480}},
    };
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        const FrameWitness::Seen& s = FrameWitness::seen[i];
        EXPECT_EQ(s.held, want[i].held);
        EXPECT_EQ(s.down, want[i].down);
        EXPECT_EQ(s.up, want[i].up);
        EXPECT_EQ(s.focus, want[i].focus);
        EXPECT_EQ(s.gui, want[i].gui);
        // An exact comparison of floats: the scripted 0.02 has to reach the game as the same float
        // that the literal 0.02f gives.
        EXPECT_EQ(s.dt, want[i].dt);
        EXPECT_EQ(s.screen, want[i].screen);
    }
}

TEST(HeadlessDriver, EndsAfterTheFrameInWhichTheSceneStops) {
    test::Harness h;
    h.runtime.startScene("Empty", [](SceneRuntime& s) { s.newObject("Only", nullptr); });
    // The scene holds no object at this path, so the click in frame 3 stops the run. Frame 10 is
    // there to show that the rest is not played.
    InputScript script = parseOk("frame 3 click No/Button\nframe 10\n");
    long last = 0;
    // The callback keeps the latest frame number it was given. Ending with 3 shows that it is
    // called for the stopping frame as well, and not for later ones.
    HeadlessRun run = runHeadless(h.runtime, script, 10, [&](long frame) { last = frame; });
    EXPECT_TRUE(run.stopped);
    // The frame in which the scene stops counts as run, so the result is 3 and not 2.
    EXPECT_EQ(run.framesRun, 3);
    EXPECT_EQ(last, 3);
    EXPECT_NE(h.runtime.stopMessage().find("No/Button"), std::string::npos) << h.runtime.stopMessage();
}

}  // namespace
}  // namespace plimo
