#include "menus/levelpicker.h"

namespace plimo {

void levelpicker::GetButtonName(int n) {
    prefs().setInt("GetBtn", n);
    engine().loadScene(n + 1);
}

}  // namespace plimo
