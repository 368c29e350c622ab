#include "rope/Menu.h"

namespace plimo {

void Menu::onFrame() {
    // The buttons' rectangles are in units of a default canvas over the whole window.
    const Vec2 screen = engine().screenSize();
    const float width = screen.x / Canvas::scaleFor(screen, Canvas::kReferenceResolution, Canvas::kMatch);
    constexpr const char* kLabels[] = {"Scene 1", "Scene 2", "Scene 3"};
    for (int i = 0; i < 3; ++i) {
        const GuiRect rect{width - 100.0f, 10.0f + 40.0f * static_cast<float>(i), 70.0f, 30.0f};
        if (engine().guiButton(rect, kLabels[i])) engine().loadScene(i);
    }
}

}  // namespace plimo
