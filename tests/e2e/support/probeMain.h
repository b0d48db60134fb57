#pragma once
// Shared by the end-to-end probe programs: run the real engine with the probe's start and release callbacks,
// and save the last presented frame as a PNG file for a person to look at.
#include "engine/core/sContext.h"

#include <vector>

// Builds the engine (no second-copy check, no sound), runs its loop and takes it down; 1 with the trace on
// the error stream when anything failed.
int runProbe(fEngineCallback start, fEngineCallback release);

// Writes BGRA rows of the given size to the PNG file the environment variable names, if it names one.
void saveFramePng(const char* environmentVariable, const std::vector<Byte>& pixels, Int width, Int height);
// Reads the last presented frame back from the device and saves it the same way.
void savePresentedFrame(const char* environmentVariable);
