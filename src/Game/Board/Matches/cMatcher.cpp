/*
 * Collects found matches into sets, merges any that share an item, and resolves them. The test set
 * is resolved without views; the live set is resolved with scoring, combo tracking, fly texts,
 * sounds and player records. The constructor reads the matcher document from the resource cache:
 * the score texts for combos and single matches, and the lengths and patterns for specials. A
 * match handed in belongs to the matcher from then on and ends through realise, either when it
 * runs, when it is cancelled or when the matcher is destroyed.
 */
#include "src/Game/Board/Matches/cMatcher.h"

#include "engine/core/Guard.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "engine/text/cStringManager.h"
#include "engine/text/conversions.h"
#include "engine/xml/cHeldDocument.h"
#include "src/Common/cBalance.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Effects/cFlyTextEffect.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cGame.h"
#include "src/Tutorial/cTutorials.h"

#include <algorithm>

cMatcher::cMatcher()
{
    Engine::guard("cMatcher::cMatcher()", [&] {
        cResourceManager* cache = cResourceManager::getInstance();
        // Without a resource cache, construction fails with a trace instead of leaving the matcher
        // unconfigured.
        if (cache == nullptr)
            throw Engine::cTrace(String("There is no resource cache to read \"") + fileName + "\" from.");
        cHeldDocument document(cache->getXML(fileName));
        loadXML(document.get());
    });
}

cMatcher::~cMatcher() noexcept(false)
{
    Engine::guard("cMatcher::~cMatcher()", [&] {
        // Matches of the test set that never ran are deleted too, not forgotten.
        MATCHES held = std::move(m_testMatches);
        // A moved-from set is in an unspecified state, so clear puts it back to empty before its
        // former matches are realised.
        m_testMatches.clear();
        for (cMatch* match : held)
            match->realise();
        MATCHES pending = std::move(m_matches);
        m_matches.clear();
        for (cMatch* match : pending)
            match->realise();
        // Null prototype entries are skipped.
        for (auto& [id, prototype] : m_prototypes)
            if (prototype != nullptr)
                prototype->realise();
        m_prototypes.clear();
    });
}

void cMatcher::loadXML(iXML* document)
{
    Engine::guard("void cMatcher::loadXML(iXML* _xml)", [&] {
        // The lists are emptied first, so a second load replaces the texts instead of appending to
        // them.
        m_comboTexts.clear();
        m_singleTexts.clear();
        iXML* list = nullptr;
        // Each section is optional, and a missing one leaves its list empty. Without SpecMatches,
        // the lengths and patterns keep their earlier values.
        if (document != nullptr && document->get("Combo", list) && list != nullptr)
            readScoreTexts(list, true, m_comboTexts);
        if (document != nullptr && document->get("Single", list) && list != nullptr)
            readScoreTexts(list, false, m_singleTexts);
        iXML* specials = nullptr;
        if (document == nullptr || !document->get("SpecMatches", specials) || specials == nullptr)
            return;
        fromWString((*specials)[u"BombMatchLength"], m_bombMatchLength);
        fromWString((*specials)[u"LineLightningMatchLength"], m_lineLightningMatchLength);
        fromWString((*specials)[u"CrossLightningMatchLength"], m_crossLightningMatchLength);
        auto load = [&](const char* name, auto& target) {
            iXML* node = nullptr;
            if (!specials->get(name, node) || node == nullptr)
                return;
            // A pattern's String error is rethrown as a trace naming the file and the section,
            // such as SpecMatches/BombPatterns.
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

void cMatcher::readScoreTexts(iXML* list, Bool combo, std::vector<sScoreText>& texts)
{
    cStringManager* strings = cStringManager::getInstance();
    for (UInt i = 0; i < list->getNodeCount(); ++i)
    {
        iXML* child = nullptr;
        // A child that cannot be fetched still uses up its position.
        if (!list->get(i, child, nullptr) || child == nullptr)
            continue;
        sScoreText entry;
        // Combo texts are keyed by their Combo attribute, single texts by child position, so a
        // skipped child leaves a gap in the single keys.
        if (combo)
            fromWString((*child)[u"Combo"], entry.key);
        else
            entry.key = i;
        const WString& text = (*child)[u"String"];
        // Without a string manager the String attribute is used as it stands; otherwise it is
        // looked up.
        entry.text = strings != nullptr ? strings->getString(text) : text;
        fromWString((*child)[u"Size"], entry.size);
        texts.push_back(entry);
    }
    // Marking the final entry lets findText use it for every larger number.
    if (!texts.empty())
        texts.back().last = true;
}

void cMatcher::addToSet(MATCHES& set, cMatch* match)
{
    // The new match is analysed before the overlap test. Each merge re-analyses the surviving
    // match, so its colours and crossing reflect the merged graph.
    match->analyze();
    for (;;)
    {
        // The search repeats after each merge because the grown match may now share items with
        // another held match; A and C may be apart while both share items with B.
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
        // The held match is taken out before it grows and is inserted again at the end. The
        // absorbed match is deleted at once, so the set never holds a realised match.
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
        // Ready matches run one at a time, and each pass searches the set from its start again.
        // The result is whether any match ran.
        Bool ran = false;
        for (;;)
        {
            auto ready = std::find_if(m_testMatches.begin(), m_testMatches.end(),
                                      [](const cMatch* match) { return match->isReady(); });
            if (ready == m_testMatches.end())
                return ran;
            cMatch* match = *ready;
            // The match is erased before match(), because match() deletes it.
            m_testMatches.erase(ready);
            match->match();
            ran = true;
        }
    });
}

iXML* cMatcher::openDocument()
{
    cResourceManager* cache = cResourceManager::getInstance();
    // This returns null without a resource cache. releaseDocument calls release on a non-null
    // document.
    return cache != nullptr ? cache->getXML(fileName) : nullptr;
}

void cMatcher::releaseDocument(iXML* document)
{
    if (document != nullptr)
        document->release();
}

void cMatcher::addMatch(cMatch* match)
{
    Engine::guard("void cMatcher::addMatch(cMatch* _match)", [&] {
        if (match != nullptr)
            addToSet(m_matches, match);
    });
}

void cMatcher::matchAll()
{
    Engine::guard("void cMatcher::matchAll()", [&] {
        // Counts items across all matches run in this call; a 3-match and a 4-match together give
        // 7, which is compared with the player's longest-match record.
        UInt matched = 0;
        for (;;)
        {
            auto ready =
                std::find_if(m_matches.begin(), m_matches.end(), [](const cMatch* match) { return match->isReady(); });
            if (ready == m_matches.end())
                break;
            cMatch* match = *ready;
            m_matches.erase(ready);
            // Scoring comes before match(), because match() deletes the match.
            scoreMatch(match);
            matched += match->getSize();
            match->match();
        }
        cPlayer* player = cPlayer::getInstance();
        // The record only rises, and only while the player's getActComplete(0) holds.
        if (player != nullptr && matched > player->getMaxMatchLength() && player->getActComplete(0))
            player->setMaxMatchLength(matched);
    });
}

void cMatcher::cancel()
{
    Engine::guard("void cMatcher::cancel()", [&] {
        MATCHES pending = std::move(m_matches);
        m_matches.clear();
        // Each cancel clears that match's flags and deletes it.
        for (cMatch* match : pending)
            match->cancel();
    });
}

const cMatcher::sScoreText* cMatcher::findText(const std::vector<sScoreText>& texts, UInt number)
{
    // The first entry whose key equals the number wins, and beyond the listed keys the last entry
    // serves. With keys 1, 2 and 3, where 3 is last, number 5 finds key 3 and number 0 finds
    // nothing.
    for (const sScoreText& entry : texts)
        if (entry.key == number || (entry.key < number && entry.last))
            return &entry;
    return nullptr;
}

namespace
{
void showText(const cMatcher::sScoreText* entry, Long score, const Vector2& position)
{
    if (entry == nullptr)
        return;
    cEffectsManager* effects = cEffectsManager::getInstance();
    cBoard* board = cBoard::getInstance();
    if (effects == nullptr || board == nullptr)
        return;
    // A missing entry, effects manager, board or effect skips the text without error.
    auto* effect = effects->createEffect<cFlyTextEffect>("FlyTextEffect");
    if (effect == nullptr)
        return;
    // A literal replacement: the score text is never a format.
    WString text = entry->text;
    // Every occurrence of XXX becomes the score, cut to Int.
    replaceAll(text, u"XXX", toWString(static_cast<Int>(score)));
    // The entry's size scales the effect's own multiplier instead of replacing it; a size of 1.5
    // on a multiplier of 2 gives 3.
    effect->setMultiplier(entry->size * effect->getMultiplier());
    effect->setParent(board);
    effect->startEffect(position, text);
}
} // namespace

void cMatcher::showSingleScores(UInt index, const Vector2& position, Long score)
{
    // Single texts are looked up by the position the child had in the Single list.
    showText(findText(m_singleTexts, index), score, position);
}

void cMatcher::showComboScores(UInt combo, Long score, const Vector2& position)
{
    showText(findText(m_comboTexts, combo), score, position);
}

void cMatcher::scoreMatch(cMatch* match)
{
    Engine::guard("void cMatcher::scoreMatch(cMatch* _match)", [&] {
        cBalance* balance = cBalance::getInstance();
        Int score = 0;
        // Only free items add their level and upgrade score, and the sum is then scaled by the
        // long-match factor for the match size. Without a balance the score stays 0.
        for (cBasicItem* node : match->getNodes())
            if (node->getBlock() == Block_Free && balance != nullptr)
                score += Int(balance->getMatchScore(UInt(node->getLevel()), node->getUpgrade()));
        if (balance != nullptr)
            score = Int(Float(score) * balance->getLongMatchScore(match->getSize()));
        cGameSounds* sounds = cGameSounds::getInstance();
        Bool record = false;
        // A move match that is not automatic extends the combo when it has the combo colour.
        // Otherwise it restarts the count at 0 with the match's own colour and hints that colour
        // on the board.
        if (!match->isAutoMatch() && match->isMoveMatch())
        {
            if (match->hasColor(m_comboColor))
                ++m_comboCount;
            else
            {
                m_comboCount = 0;
                m_comboColor = match->getColor();
                if (cBoard* board = cBoard::getInstance())
                    board->hintColor(m_comboColor);
            }
            if (balance != nullptr)
                score += Int(balance->getComboMatchScore(m_comboCount));
            showComboScores(m_comboCount, score, match->getMainPoint());
            if (sounds != nullptr)
                sounds->playComboMatch(m_comboCount);
            record = true;
        }
        else if (match->hasColor(m_comboColor))
        {
            // A cascade match of the combo colour keeps the combo going, raising the count only
            // when the balance enables auto combos; it never starts a new combo.
            if (balance != nullptr && balance->isAutoComboEnable())
                ++m_comboCount;
            if (balance != nullptr)
                score += Int(balance->getComboMatchScore(m_comboCount));
            if (sounds != nullptr)
                sounds->playComboMatch(m_comboCount);
            showComboScores(m_comboCount, score, match->getMainPoint());
            record = true;
        }
        else
            showComboScores(0, score, match->getMainPoint());
        cPlayer* player = cPlayer::getInstance();
        // The combo record can only move for matches that took part in the combo.
        if (record && player != nullptr && m_comboCount > player->getMaxComboLength() && player->getActComplete(0))
            player->setMaxComboLength(m_comboCount);
        cTutorials* tutorials = cTutorials::getInstance();
        cBasicItem* main = match->getMainNode();
        if (tutorials != nullptr && tutorials->isPossible(Tip_GAME_COMBO) && tutorials->isCompleted(Tip_TIME_BAR) &&
            main != nullptr && main->getCell() != nullptr)
            if (auto* cell = dynamic_cast<cCell*>(main->getCell()))
                tutorials->tryShowTip(Tip_GAME_COMBO, 0, cell->getPosition(), Rect{}, nullptr, false, nullptr);
        // The score is added for every match, whether or not a text was shown.
        if (cGame* game = cGame::getInstance())
            game->addScore(score);
    });
}
