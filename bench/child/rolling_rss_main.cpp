// The process whose peak memory `rolling_peak_rss_mib` reports: the rolling-run through the
// engine, as a headless command runs it, without the front end or the benchmark library loaded.
#include <string>

#include "../rolling_run.h"

int main(int argc, char** argv) { return plimo::rolling::rssChild(argc >= 2 ? argv[1] : ""); }
