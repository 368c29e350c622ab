// The patrolling enemy: moves left and right between a "Left" and a "Right" marker by a fixed
// step per frame, rolling as it goes or flipping its facing at each turn.
#pragma once

#include "platform/engine.h"
#include "state/names.h"

namespace plimo {

class player;

class coronaenemy : public Behaviour {
public:
    static constexpr const char* kType = "coronaenemy";

    float coronavirusSpeed = 0.0f;  ///< world units per frame, horizontally
    bool leftdirection = false;     ///< moving right (x increases); false at start
    bool rightdirection = true;     ///< moving left (x decreases); true at start, tested first
    float Rseed = 0.0f;             ///< degrees per frame the enemy rolls by
    bool issalynghos = false;       ///< no roll: mirrored about y while moving left
    bool bird = false;              ///< no roll: mirrored about y while moving right; wins over issalynghos

    player* pl = nullptr;  ///< the ball controller, looked up anew in every frame

    static void declare(Declaration<coronaenemy>& d) {
        d.field("coronavirusSpeed", &coronaenemy::coronavirusSpeed)
            .field("leftdirection", &coronaenemy::leftdirection)
            .field("rightdirection", &coronaenemy::rightdirection)
            .field("Rseed", &coronaenemy::Rseed)
            .field("issalynghos", &coronaenemy::issalynghos)
            .field("bird", &coronaenemy::bird)
            .looksUp(names::Player, "player");
    }

    void onStart() override;
    void onContactBegin(const Contact& c) override;
    void onFrame() override { CoronaMovement(); }

    /// One patrol step; a step per frame, whatever the frame's length.
    void CoronaMovement();

private:
    void move(float dx, float spin, bool movingLeft);
};

}  // namespace plimo
