#pragma once
// The WAV reader: RIFF/WAVE with "fmt " as the first chunk and "data" right after it, 8- or 16-bit PCM, mono
// or stereo. Every stated length is checked against the bytes there; a file that fails leaves no data.
#include "engine/files/iFile.h"
#include "engine/sound/sWavData.h"

// Reads one WAV file, freshly opened, into the record; false for anything but a whole, supported file.
Bool readWav(sWavData& wav, iFile* file);

// Reads the file the name means through the file index; false also when the file is missing or cannot open.
Bool loadWav(const String& path, sWavData& wav);

// Opens a sound file through the file index, or null when there is no index, the name is not in it or the
// file cannot open: a missing sound is silent.
iFile* openSoundFile(const String& path);
