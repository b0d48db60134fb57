#pragma once
// The music player: one WAV file at a time, looped, from one buffer on a source of its own whose gain is the
// music volume. Both are null while there is no device; every operation then does nothing.
#include "engine/sound/iSoundBuffer.h"
#include "engine/sound/iSoundSource.h"
#include "engine/sound/sWavData.h"

extern iSoundSource* musicSource;
extern iSoundBuffer* musicBuffer;

// Stops what plays and plays the file from its start, looped; a missing or unreadable file leaves the music
// stopped. The music volume is not changed.
void playMusic(const String& path);
// Pauses playing music (true) or resumes paused music (false).
void pauseMusic(Bool pause);
void stopMusic();
// Stops the music and deletes its source and buffer.
void releaseMusic();
// The music volume: the source's gain, or the last volume set when there is no source.
Float getMusicVolume();
// Sets the music volume, cut to 0..1, and the source's gain when there is a source.
void setMusicVolume(Float volume);
// Plays the file's data on the source from its start, out of the buffer; false when the buffer does not take it.
// Touches nothing but the two, so the thread that opens the output may start the music on them before they are
// the player's.
Bool startMusic(iSoundSource& source, iSoundBuffer& buffer, const sWavData& wav);
// Makes the source and the buffer (either may be null) the music's: the source loops, at the music volume. They
// may already play.
void adoptMusicSource(iSoundSource* source, iSoundBuffer* buffer);
