#pragma once
// The event trace: one line for each step the game reports of itself (a story step of the shop, a sound cue asked
// for, a step of its start), on a channel of its own beside the logs. Silent in the game: while no recorder is set a
// line is neither written nor kept. The test world and the probes set a recorder and read what the program did through
// it, so the game's classes need no hook of their own for them.
#include "engine/core/Types.h"

namespace Engine
{

// The channels the game traces on.
namespace traceChannel
{
// The shop's story steps and the named effects it plays.
constexpr const char* shop = "shop";
// Every sound cue the game asked to start, by name, whether or not a device is open.
constexpr const char* sound = "sound";
// Each step of the engine's and the game's start and release ("made cFileManager", "made cApplication", "saved the
// player", "deleted cLogoModule", "destroyed the window" ...).
constexpr const char* life = "life";
} // namespace traceChannel

// Receives every traced line while it is set; owned by whoever sets it.
class iEventRecorder
{
public:
    virtual ~iEventRecorder() = default;
    virtual void record(const char* channel, const String& line) = 0;
};

// One line on the channel, handed to the recorder when one is set.
void traceEvent(const char* channel, const String& line);
// Sets the recorder (null for none) and answers the one it replaces, so that a scope can put that one back.
iEventRecorder* setEventRecorder(iEventRecorder* recorder);
iEventRecorder* getEventRecorder();

} // namespace Engine
