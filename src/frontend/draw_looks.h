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

/// Draws `look` into the local box [-0.5, 0.5]² of `xf`. `alpha` fades the whole look;
/// `time` moves water waves. Returns false (drawing nothing) for an unknown name.
bool drawLook(Painter& p, const Xf& xf, std::string_view look, bool frightened, float alpha, float time);

}  // namespace plimo::draw
