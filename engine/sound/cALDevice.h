#pragma once
// The OpenAL output: the system's default device with one current context, distances ignored. The context is asked
// for the sources its owner makes and no effect sends: each playing voice then carries no send state, and a library
// that sizes its context by the source count makes it no larger than the game needs.
// The destructor releases nothing: the owner calls close first.
#include "engine/sound/iSoundDevice.h"

#include <AL/alc.h>

class cALDevice : public iSoundDevice
{
public:
    // sourceCount: the most sources the owner makes.
    explicit cALDevice(UInt sourceCount) : m_sourceCount(sourceCount) {}
    ~cALDevice() override = default;

    Bool open() override;
    String failureReason() const override { return m_failure; }
    void close() override;
    iSoundSource* createSource() override;
    iSoundBuffer* createBuffer() override;
    void suspend() override;
    void resume() override;

    // A number that names the device session now open, 0 while none is. Library names of sources and
    // buffers are only meaningful within the session that made them.
    static UInt openSession();

    // The reason a device did not open, from what the library (and the sound system under it) wrote to the error
    // stream meanwhile, else the library's error text.
    static String describeFailure(const String& libraryOutput, const String& libraryError);

private:
    UInt m_sourceCount = 0;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    String m_failure;
};
