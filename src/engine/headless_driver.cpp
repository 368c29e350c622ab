#include "engine/headless_driver.h"

namespace plimo {

void HeadlessDriver::step() {
    ++frame_;
    const InputScript::Frame* fr = script_.at(frame_);
    input_ = nextInput(input_, fr);
    if (fr) {
        // Clicks are queued and happen in the frame's input phase; a path with no button there
        // stops the scene with a message like any other content error.
        for (const InputScript::Event& e : fr->events) {
            switch (e.kind) {
                case InputScript::Event::Kind::Click: runtime_.clickButton(e.target); break;
                case InputScript::Event::Kind::Gui: runtime_.clickGui(e.target); break;
                case InputScript::Event::Kind::Focus: runtime_.setFocus(e.focused); break;
                case InputScript::Event::Kind::Screen: runtime_.setScreenSize(e.position); break;
                default: break;  // device events: already in input_
            }
        }
    }
    runtime_.frame(fr && fr->dt ? *fr->dt : kHeadlessFrameTime, input_);
}

HeadlessRun runHeadless(Runtime& runtime, const InputScript& script, long frames,
                        const std::function<void(long frame)>& afterFrame) {
    HeadlessDriver driver(runtime, script);
    HeadlessRun r;
    while (driver.framesRun() < frames) {
        driver.step();
        r.framesRun = driver.framesRun();
        if (afterFrame) afterFrame(r.framesRun);
        if (runtime.stopped()) {
            r.stopped = true;
            break;
        }
        if (runtime.quitRequested()) {
            r.quit = true;
            break;
        }
    }
    return r;
}

}  // namespace plimo
