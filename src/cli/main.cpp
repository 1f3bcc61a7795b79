/*
 * Hands the arguments after the program name to lv::cli::run; its result is the exit code.
 */
#include "cli/Cli.h"

#include <iostream>

int main(int argc, char** argv)
{
    return lv::cli::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
