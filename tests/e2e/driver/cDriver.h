#pragma once
// The driven run of the real engine on the SDL window and the GL device, with a caller's start and release
// callbacks: frames run only when the run asks for them on standard input, each lasting a fixed step of program
// time (cDriverClock, 1/60 s) and each drawn, so a run waits on the program's state and never on the machine's
// speed. Every presented frame is kept for reading back. Answers go to standard output, one line each:
//   frames N        runs N frames: "frame F", F counting the frames run since the start
//   play N          the same, no faster than 60 frames a wall-clock second (for what the sound device plays out)
//   until MAX COND  runs frames until the condition holds, checked before each frame, at most MAX of them:
//                   "frame F", or "timeout F" (the condition still false after MAX frames)
//   await MS COND   runs no frame while it waits for the condition to hold (checked each time the window's
//                   messages have been taken): "frame F", or "timeout F" after MS milliseconds of the machine's
//                   clock, a limit for input that never comes; a run waits for its input to arrive this way, so the
//                   input lands in the frame the run names and not in whichever frame the X server delivers it
//   state           the state lines, then "end"
//   frame FILE      the last presented frame as a PNG file: "saved FILE", or "unsaved FILE"
//   pixel X Y ...   the last presented frame's colours at the points: "pixel RRGGBB ..." ("-" outside the frame)
//   mean X0 Y0 X1 Y1   the mean of each channel over that rectangle of the last presented frame, corners
//                   included: "mean R G B"
//   count X0 Y0 X1 Y1 R0 R1 G0 G1 B0 B1   how many pixels of that rectangle have red, green and blue inside the
//                   ranges (ends included): "count N"
//   keep NAME       keeps the last presented frame under the name: "kept NAME"
//   changed NAME X Y ...   whether the last presented frame differs from the kept one around each point (some
//                   pixel of the 9 x 9 square round it changed by more than 90 over its three channels):
//                   "changed 1 0 ..."
//   diff NAME X0 Y0 X1 Y1 LEVEL   how many pixels of that rectangle differ from the kept frame by more than the
//                   level in one channel at least: "diff N"
//   step SECONDS    the program time of each following frame, 0 holding the clock: "step SECONDS"
//   seed N          the engine's random sequence started again from the seed, as the level does when it starts,
//                   so that what the board draws next (its refills) is the run's choice: "seed N"
// and what the caller's own command handler answers; "error <text>" for anything else. COND is one or more
// patterns joined by " && ": a pattern (ECMAScript) holds when a state line contains a match of it, a pattern led
// by "!" when none does. The state lines start with the driver's own: "frame F", "logic running|paused|minimized"
// (the frame driver's state), "cursor X Y" (its logical cursor) and "input E chars C wheel W" (the key and mouse-button
// events, typed characters and wheel turns the input layer has delivered, so a run knows its input arrived),
// "arrived E chars C wheel W" (the same counted as they reach the program, before a frame takes them in: the key and
// button records buffered, the character and wheel messages), "window active|inactive" (as the last activation
// message left it), "pointer X Y" (where the next frame will put the logical cursor), then the caller's, then
// "event N TEXT" for each event recorded with event(). A program that quits answers a pending frames,
// play or until with "quit F"; the end of standard input makes the program quit without the question a close of the
// window may ask.
#include "engine/core/Types.h"
#include "engine/core/sContext.h"

#include <sstream>
#include <string>
#include <vector>

class cDriverClock;

class cDriver
{
public:
    // Appends the caller's state lines.
    using fStateLines = void (*)(std::vector<std::string>& lines);
    // Called after every frame, for what the caller counts over time.
    using fFrameObserver = void (*)();
    // Answers a command word the driver does not know: the answer lines appended and true, or false for a word the
    // caller does not know either.
    using fCommand = Bool (*)(const std::string& word, std::istringstream& arguments, std::vector<std::string>& answer);

    struct sSetup
    {
        fEngineCallback start = nullptr;
        fEngineCallback release = nullptr;
        fStateLines state = nullptr;
        fFrameObserver frame = nullptr;
        fCommand command = nullptr;
        // Relative to the program's folder, as the real program takes it.
        String dataFolder = "e2e-data";
        Bool noSound = false;
        // With a file named, one line per frame: "<wall clock in seconds> <work in milliseconds> <1 drawn, 0 not>
        // <1 presented, 0 not>" (a drawn frame that shows what the screen shows already is not presented), after a
        // first line "start <wall clock>" written as the loop starts.
        String frameLog;
    };

    // Builds the engine on the setup, runs the driven loop until the program quits and takes the engine down: 0, or
    // 1 with the trace on the error stream when anything failed.
    static int run(const sSetup& setup);

    // Records what a probe saw happen; the state lines then hold "event N TEXT" for every event so far, numbered
    // from 1 in the order they came.
    static void event(const std::string& text);
    // The clock of the running driver, null outside run.
    static cDriverClock* clock();
    // The frames run so far.
    static Long frame();
};
