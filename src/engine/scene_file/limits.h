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

}  // namespace plimo::scenefile
