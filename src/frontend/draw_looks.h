// Named looks: the ball characters with their faces, and the props of the levels.
#pragma once

#include <string_view>
#include <vector>

#include "frontend/draw_paint.h"

namespace plimo::draw {

/// A look name without its "-fright" ending (which asks for the frightened face).
std::string_view lookBase(std::string_view look);
bool lookWantsFright(std::string_view look);
/// True for the names drawLook knows.
bool knownLook(std::string_view look);
/// The base names of every look with a drawing (the table drawLook reads).
std::vector<std::string_view> drawnLooks();

/// True for looks that change with time (waves, a waving flag, a pulsing light): they cannot
/// be drawn once and kept.
bool lookMoves(std::string_view look);
/// The local height under which `look`, drawn in the box `xf`, is the same at all times: 0.5
/// (the top) for a still look, -0.5 (the bottom) for one that changes all over; water is still
/// under its waves.
float lookStillBelow(std::string_view look, const Xf& xf);
/// How far beyond its box a look may reach, as a share of the box's size on each side (a
/// fish's fins, a quill, a leaf).
inline constexpr float kLookReach = 0.25f;

/// Draws `look` into the local box [-0.5, 0.5]² of `xf`. `alpha` fades the whole look;
/// `time` moves water waves. Returns false (drawing nothing) for an unknown name.
/// `tint` multiplies the look's colours (its alpha is ignored; `alpha` fades).
bool drawLook(Painter& p, const Xf& xf, std::string_view look, bool frightened, float alpha, float time,
              Color tint = Color::white());

}  // namespace plimo::draw
