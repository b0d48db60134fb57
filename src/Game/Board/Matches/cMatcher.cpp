#include "src/Game/Board/Matches/cMatcher.h"

#include "engine/core/Guard.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

#include <algorithm>

cMatcher::cMatcher()
{
    Engine::guard("cMatcher::cMatcher()", [&] {
        cResourceManager* cache = cResourceManager::getInstance();
        if (cache == nullptr)
            throw Engine::cTrace(String("There is no resource cache to read \"") + fileName + "\" from.");
        iXML* document = cache->getXML(fileName);
        loadXML(document);
        document->release();
    });
}

cMatcher::~cMatcher() noexcept(false)
{
    Engine::guard("cMatcher::~cMatcher()", [&] {
        // Matches of the test set that never ran are deleted too, not forgotten.
        MATCHES held = std::move(m_testMatches);
        m_testMatches.clear();
        for (cMatch* match : held)
            match->realise();
    });
}

void cMatcher::loadXML(iXML* document)
{
    Engine::guard("void cMatcher::loadXML(iXML* _xml)", [&] {
        iXML* spec = nullptr;
        if (document == nullptr || !document->get("SpecMatches", spec) || spec == nullptr)
            return;
        fromWString((*spec)[u"BombMatchLength"], m_bombMatchLength);
        fromWString((*spec)[u"LineLightningMatchLength"], m_lineLightningMatchLength);
        fromWString((*spec)[u"CrossLightningMatchLength"], m_crossLightningMatchLength);
        auto load = [&](const char* name, auto& target) {
            iXML* node = nullptr;
            if (!spec->get(name, node) || node == nullptr)
                return;
            try
            {
                target.loadXML(node);
            }
            catch (const String& error)
            {
                throw Engine::cTrace(String(fileName) + ": SpecMatches/" + name + ": " + error);
            }
        };
        load("MatchBombPattern", m_matchBombPattern);
        load("BombPatterns", m_bombPatterns);
        load("FrogPatterns", m_frogPatterns);
        load("ExtinguisherPatterns", m_extinguisherPatterns);
    });
}

void cMatcher::addToSet(MATCHES& set, cMatch* match)
{
    match->analyze();
    for (;;)
    {
        auto overlapping = std::find_if(set.begin(), set.end(), [match](const cMatch* held) {
            if (held == match)
                return false;
            const auto& nodes = match->getNodes();
            return std::any_of(nodes.begin(), nodes.end(),
                               [held](const cBasicItem* node) { return held->hasNode(node); });
        });
        if (overlapping == set.end())
            break;
        // The held match absorbs the new one and is compared with the rest again.
        cMatch* held = *overlapping;
        set.erase(overlapping);
        held->addGraph(*match);
        match->realise();
        held->analyze();
        match = held;
    }
    set.insert(match);
}

void cMatcher::addTestMatch(cMatch* match)
{
    Engine::guard("void cMatcher::addTestMatch(cMatch* _match)", [&] {
        if (match != nullptr)
            addToSet(m_testMatches, match);
    });
}

Bool cMatcher::testMatchAll()
{
    return Engine::guard("const bool cMatcher::testMatchAll()", [&] {
        Bool ran = false;
        for (;;)
        {
            auto ready = std::find_if(m_testMatches.begin(), m_testMatches.end(),
                                      [](const cMatch* match) { return match->isReady(); });
            if (ready == m_testMatches.end())
                return ran;
            cMatch* match = *ready;
            m_testMatches.erase(ready);
            match->match();
            ran = true;
        }
    });
}
