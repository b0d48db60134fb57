#pragma once
// The sound output device: opens the one output of the process and makes sources and buffers on it.
// Sources and buffers are owned by whoever asked for them and must be deleted before the device is closed.
#include "engine/core/Types.h"

class iSoundSource;
class iSoundBuffer;

class iSoundDevice
{
public:
    virtual ~iSoundDevice() = default;
    // Opens the system's default output; false when the device or its context could not be made.
    virtual Bool open() = 0;
    // Why the last open failed, in words for the log.
    virtual String failureReason() const = 0;
    // Closes what open made; nothing when nothing is open. The owner closes before deleting.
    virtual void close() = 0;
    // A new source, or null when the library could not make one.
    virtual iSoundSource* createSource() = 0;
    // A new empty buffer; it holds nothing until create and upload succeed.
    virtual iSoundBuffer* createBuffer() = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
};
