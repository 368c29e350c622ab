// The draw benchmark's figure, kept for the summary that bench/main.cpp prints.
#pragma once

#include <map>
#include <string>

namespace plimo::bench {

/// Median milliseconds to draw one frame of each shipped level that was benchmarked, by scene.
const std::map<std::string, double>& drawFrameMedians();

}  // namespace plimo::bench
