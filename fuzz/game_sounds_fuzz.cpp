// Loads arbitrary bytes as the cue table "Sounds/GameSounds.xml" (XML text, or the binary form when the first byte
// is '>'), then asks for every cue it names in every mode, queues combos and delayed cues and runs the queue, all
// without a sound device: whatever the table holds, nothing reads out of range, loops without end or leaks.
#include "engine/xml/cXML.h"
#include "src/Common/cGameSounds.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{

// The document of the bytes, or null when they are rejected.
std::unique_ptr<cXML> parse(const char* data, size_t size)
{
    auto document = std::make_unique<cXML>();
    try
    {
        String error;
        if (size > 0 && data[0] == '>')
            return document->readBinary(reinterpret_cast<const Byte*>(data), reinterpret_cast<const Byte*>(data) + size,
                                        true) != 0
                       ? std::move(document)
                       : nullptr;
        return cXML::readFromMemory(error, document.get(), data, static_cast<UInt>(size)) ? std::move(document)
                                                                                          : nullptr;
    }
    catch (...)
    {
        // A "copy" from another file fails here (there is no file index): a rejected file.
        return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<cXML> document = parse(reinterpret_cast<const char*>(data), size);
    if (!document)
        return 0;
    cGameSounds* sounds = nullptr;
    try
    {
        sounds = new cGameSounds(document.get());
    }
    catch (...)
    {
        if (cGameSounds::getInstance() != nullptr)
            __builtin_trap();
        return 0;
    }
    for (const auto& [name, path] : sounds->getSounds())
    {
        if (sounds->findSound(name) == nullptr || *sounds->findSound(name) != path)
            __builtin_trap();
        sounds->playSound(name);
        sounds->playSoundVariant(name, 0, cGameSounds::PLAY_KEPT);
        sounds->playSoundVariant(name, 3, cGameSounds::PLAY_ONCE_A_PASS);
        if (sounds->createSound(name, true, true) != nullptr)
            __builtin_trap();
        sounds->playDelayed(name, sounds->getMatchingDelay(), cGameSounds::PLAY_KEPT);
    }
    // Combo counts of a game stay small; the cycle is the file's.
    for (UInt combo : {0u, 1u, 3u, 7u, 40u})
        sounds->playComboMatch(combo);
    for (UInt colour = 0; colour < 6; ++colour)
        sounds->playMatching(colour);
    sounds->playElementMove();
    sounds->playElementFalldown();
    sounds->playComicsMusic(0);
    sounds->process();
    sounds->playMusic();
    sounds->stopLoopedSounds();
    sounds->stopMusic();
    delete sounds;
    return 0;
}
