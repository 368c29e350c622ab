// plimo: the game's command. The work happens in cli.cpp.
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return plimo::cli::main(args, std::cout, std::cerr);
}
