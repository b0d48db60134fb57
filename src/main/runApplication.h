#pragma once
// The program's main function: reads the command line, fills the start-up record, runs the engine.
#include "engine/core/Types.h"

#include <vector>

struct sCommandLine
{
    String dataFolder = "Data";
    Bool novaOff = false;
};

// Reads "-data" <folder> and "-nova_off" (case-sensitive); later options win, other words are ignored.
sCommandLine parseCommandLine(const std::vector<WString>& arguments);

// Runs the whole program with the arguments after the program's name; the result is the exit code: 1 after a
// fatal report, else 0 (a normal quit, a stop signal, or a second copy that handed over to the first).
Int runApplication(const std::vector<WString>& arguments);
