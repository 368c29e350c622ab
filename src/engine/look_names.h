// The named looks the front end draws on sprites and images: one list that the drawing code
// and the content checker share.
#pragma once

#include <span>
#include <string_view>

namespace plimo::looks {

/// Added to a ball character's look ("orange-fright") it asks for the frightened face.
inline constexpr std::string_view kFrightSuffix = "-fright";

/// The ball characters' looks, which also come with a frightened face.
std::span<const std::string_view> characters();
/// The props' looks.
std::span<const std::string_view> props();

/// True for a look the front end draws: a character or prop name, or a character name with
/// kFrightSuffix. The empty name (a plain shape) is not a look.
bool known(std::string_view look);

}  // namespace plimo::looks
