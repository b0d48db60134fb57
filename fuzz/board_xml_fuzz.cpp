// Feeds arbitrary bytes, read as an XML document, to the readers of the board's tuning: the score text lists of
// "Game/Board/Matches.xml" (every child of the root read both as a "Combo" and as a "Single" list, and every
// lookup of a number answered from the list or not at all), and every child as a typical match prototype whose
// copies must keep its tuning. Nothing may crash or grow beyond what the document holds.
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzWorld.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/Matches/cTypicalMatch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cXML document;
    if (!readFuzzXml(document, data, size))
        return 0;
    for (UInt i = 0; i < document.getNodeCount(); ++i)
    {
        iXML* child = nullptr;
        if (!document.get(i, child, nullptr) || child == nullptr)
            continue;
        for (Bool combo : {true, false})
        {
            std::vector<cMatcher::sScoreText> texts;
            cMatcher::readScoreTexts(child, combo, texts);
            if (texts.size() > child->getNodeCount())
                std::abort();
            for (UInt number : {0u, 1u, 2u, 7u, 100000u})
            {
                const cMatcher::sScoreText* found = cMatcher::findText(texts, number);
                if (found != nullptr && found->key != number && !(found->last && found->key < number))
                    std::abort();
            }
        }
        cTypicalMatch prototype;
        prototype.loadXML(child);
        cTypicalMatch copy(prototype);
        if (!(copy.getMatchTime() == prototype.getMatchTime() || copy.getMatchTime() != copy.getMatchTime()) ||
            copy.getCoreCount() != prototype.getCoreCount())
            std::abort();
    }
    return 0;
}
