#include "hazards/CloudStorm.h"

namespace plimo {

void CloudStorm::StormTime() { storm(Color::red(), true); }

void CloudStorm::ResetTime() { storm(Color::grey(), false); }

void CloudStorm::storm(Color color, bool zoneOn) {
    object().require<Sprite>().color = color;
    // The hit zone: the first box collider on the cloud or under it.
    BoxCollider* zone = object().getInChildren<BoxCollider>();
    if (!zone) scene().contentError(&object(), "CloudStorm needs a boxCollider on its object or a child: its hit zone");
    zone->setEnabled(zoneOn);
}

}  // namespace plimo
