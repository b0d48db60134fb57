#pragma once
// Shared by the end-to-end probe programs: run the real engine with the probe's start and release callbacks on the
// end-to-end data folder ("e2e-data" beside the program: the game's data with the test files of tests/e2e/data
// over it), read the presented frame back and save it as a PNG file for a person to look at.
#include "engine/core/sContext.h"
#include "tests/support/sFrame.h"

#include <vector>

// The data folder probes run on, beside the program.
constexpr const char* probeDataFolder = "e2e-data";

// Builds the engine (no second-copy check, no sound, every presented frame kept) on the end-to-end data folder,
// runs its loop and takes it down; 1 with the trace on the error stream when anything failed.
int runProbe(fEngineCallback start, fEngineCallback release);

// A rectangle of the renderer's last presented frame (the whole frame by default); empty without a renderer.
sFrame readPresentedFrame(Int x = 0, Int y = 0, Int width = -1, Int height = -1);

// Writes BGRA rows of the given size to the PNG file the environment variable names, if it names one.
void saveFramePng(const char* environmentVariable, const std::vector<Byte>& pixels, Int width, Int height);
// Reads the last presented frame back from the device and saves it the same way.
void savePresentedFrame(const char* environmentVariable);
