#include "engine/sound/cSoundManager.h"

cSoundManager::cSoundManager() = default;

cSoundManager::~cSoundManager() = default;

void cSoundManager::update() {}

void cSoundManager::pauseAllWithMusic(Bool) {}
