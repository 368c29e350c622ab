// Limits that keep broken or hostile content from exhausting the stack, memory or time.
// docs/content.md ("Limits") tells designers the same numbers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plimo::scenefile {

constexpr int kMaxJsonDepth = 200;          // lists and objects inside each other
constexpr int kMaxFileDepth = 64;           // object levels within one file
constexpr int kMaxSceneDepth = 256;         // object levels with templates expanded
constexpr size_t kMaxTemplateNesting = 16;  // templates using templates
constexpr size_t kMaxObjects = 100000;      // per scene, templates expanded
constexpr size_t kMaxListItems = 10000;     // items of one list value
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
constexpr double kMaxNumber = 1e12;
constexpr size_t kMaxDiagnostics = 1000;    // per scene; a last line says there are more
constexpr size_t kMaxEchoedChars = 80;      // of a content value quoted in a message, then "…"

// What the physics can carry. An edge collider counts once per segment: each is a shape of
// its own in Box2D. Colliders of inactive objects and disabled ones count too, since the
// scene may switch them on.
constexpr size_t kMaxCollidersPerObject = 256;
constexpr size_t kMaxColliders = 10000;  // per scene, templates expanded
// Box2D's broad phase buffers every overlapping pair of shapes, whatever their bodies or
// triggers: 2,000 colliders stacked at one place are 2M pairs, ~287 MB and ~370 ms a frame,
// and 20,000 stacked triggers crash inside it when an allocation fails.
constexpr size_t kMaxOverlappingPairs = 50000;
// Box2D pairs shapes by their bounding boxes grown by this much on every side.
constexpr float kPairMargin = 0.1f;

}  // namespace plimo::scenefile
