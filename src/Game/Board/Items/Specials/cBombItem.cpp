/*
 * Implements a bomb piece whose eyes and wick follow its place, depth, frame and look. Pressing an
 * idle, selected bomb arms it. On release it uses one step and goes to the matcher as a one-piece
 * move match, or is destroyed at once when there is no matcher or match. The first destroy sets
 * off the explosion: the matcher's pattern for the bomb's upgrade is laid around its cell, and
 * each hit piece is destroyed after a delay of its squared distance over the wave divisor. Blocked
 * pieces hit are counted and flashed, and the player's record is updated. The silent explosion
 * destroys the pattern's pieces at once, with no effects.
 */
#include "src/Game/Board/Items/Specials/cBombItem.h"

#include "engine/core/Guard.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Effects/cBombEffect.h"
#include "src/Game/Board/Effects/cSimpleMatchEffect.h"
#include "src/Game/Board/Items/cBasicItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cBoardPattern.h"
#include "src/Game/Board/cCell.h"
#include "src/Game/cGame.h"
#include "src/Tutorial/cTutorials.h"

// Shared by every bomb. The divisor is replaced by the wave effect's own value whenever a wave is
// made. The counter tallies blocked pieces hit by the current explosion; the callback's data
// pointer carries only the cell.
Float cBombItem::waveDivisor = 250000.0f;
UInt cBombItem::informalCount = 0;

cBombItem::cBombItem(cView* parent) : cDraggingItem(parent)
{
    // The three effects are the bomb's children and follow it through the overrides below.
    m_leftEye = new cEffect(this);
    m_rightEye = new cEffect(this);
    m_wick = new cEffect(this);
}

cBombItem::cBombItem(const cBombItem& item)
    : cDraggingItem(item), m_explosionWaveTime(item.m_explosionWaveTime), m_armed(item.m_armed)
{
    // Each present effect is copied, moved under the new bomb and started; a missing one stays
    // null.
    const auto copyOf = [this](const cEffect* source) -> cEffect* {
        if (source == nullptr)
            return nullptr;
        auto* effect = new cEffect(*source);
        effect->setParent(this);
        effect->play(false, 0, nullptr, nullptr);
        return effect;
    };
    m_leftEye = copyOf(item.m_leftEye);
    m_rightEye = copyOf(item.m_rightEye);
    m_wick = copyOf(item.m_wick);
    setPosition(item.getPosition());
    // Example: a source at depth 50 and a copy of colour 2, level 1 give 50 - 12 - 1 = 37.
    setDeep(item.getDeep() - 6.0f * Float(getColor()) - Float(getLevel()));
    setAnimFrame(item.getAnimFrame());
}

cBombItem* cBombItem::clone() const
{
    return new cBombItem(*this);
}

void cBombItem::loadXML(iXML* xml)
{
    Engine::guard("void cBombItem::loadXML(iXML* _xml)", [&] {
        if (xml != nullptr)
        {
            const std::pair<const char*, cEffect*> parts[] = {
                {"LeftEye", m_leftEye}, {"RightEye", m_rightEye}, {"Wick", m_wick}};
            // A part loads only when it exists and the XML has its child. Every part is started
            // afterwards, even without XML.
            for (const auto& [name, effect] : parts)
            {
                iXML* child = nullptr;
                if (effect != nullptr && xml->get(name, child))
                    effect->loadXML(child);
            }
        }
        eachEffect([](cEffect& effect) { effect.play(false, 0, nullptr, nullptr); });
        cDraggingItem::loadXML(xml);
        if (xml != nullptr)
            fromWString((*xml)[u"ExplosionWaveTime"], m_explosionWaveTime);
        // Placed last, after the base has loaded the bomb's own place, depth and frame.
        placeEffects();
    });
}

void cBombItem::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cDraggingItem::getXMLKeys(keys);
    keys.insert(keys.end(), {u"LeftEye", u"RightEye", u"Wick", u"ExplosionWaveTime"});
}

void cBombItem::placeEffects()
{
    eachEffect([this](cEffect& effect) {
        effect.setPosition(getPosition());
        effect.setDeep(getDeep());
        effect.setEffectFrame(getAnimFrame());
    });
}

void cBombItem::setPosition(const Vector2& position)
{
    cDraggingItem::setPosition(position);
    eachEffect([this](cEffect& effect) { effect.setPosition(getPosition()); });
}

void cBombItem::setPositionBase(const Vector2& position)
{
    // The face is not turned by the distance moved.
    cItem::setPosition(position);
    eachEffect([this](cEffect& effect) { effect.setPosition(getPosition()); });
}

void cBombItem::setAnimFrame(UInt frame)
{
    cDraggingItem::setAnimFrame(frame);
    eachEffect([this](cEffect& effect) { effect.setEffectFrame(getAnimFrame()); });
}

void cBombItem::setDeep(const Float& deep)
{
    cDraggingItem::setDeep(deep);
    eachEffect([this](cEffect& effect) { effect.setDeep(getDeep()); });
}

void cBombItem::makeHorizontal()
{
    cDraggingItem::makeHorizontal();
    // The effects take group 1 for the horizontal look, and group 0 for the vertical look and the
    // face.
    eachEffect([](cEffect& effect) { effect.setGroup(1); });
}

void cBombItem::makeVertical()
{
    cDraggingItem::makeVertical();
    eachEffect([](cEffect& effect) { effect.setGroup(0); });
}

void cBombItem::makeFace()
{
    cDraggingItem::makeFace();
    eachEffect([](cEffect& effect) { effect.setGroup(0); });
}

void cBombItem::clicked()
{
    Engine::guard("void cBombItem::clicked()", [&] {
        // Arms only when an idle bomb that is already selected is pressed with no help showing.
        if (isIdle() && isSelected() && !isHelpActive())
            m_armed = true;
        cDraggingItem::clicked();
    });
}

void cBombItem::unclicked()
{
    Engine::guard("void cBombItem::unclicked()", [&] {
        // The base release runs first. The bomb then fires only if it is still selected, armed and
        // valid.
        cDraggingItem::unclicked();
        if (!isSelected() || !m_armed || !isValid())
            return;
        if (cGame* game = cGame::getInstance())
            game->decStep();
        cBasicMatch* match = createMatch();
        cMatcher* matcher = cMatcher::getInstance();
        if (match != nullptr && matcher != nullptr)
        {
            match->addNode(this);
            match->setMoveMatch(true);
            matcher->addMatch(match);
        }
        else
        {
            if (match != nullptr)
                match->realise();
            deferredDestroy(0);
        }
    });
}

void cBombItem::checkTutorialShow()
{
    cTutorials* tips = cTutorials::getInstance();
    if (tips != nullptr && tips->isPossible(Tip_BOMB_ELEMENT))
        tips->tryShowTip(Tip_BOMB_ELEMENT, this, Vector2(-1, -1), false);
}

void cBombItem::reshowTutorial()
{
    cDraggingItem::reshowTutorial();
    if (cTutorials* tips = cTutorials::getInstance())
        tips->tryShowTip(Tip_BOMB_ELEMENT, this, Vector2(-1, -1), true);
}

void cBombItem::destroy()
{
    Engine::guard("void cBombItem::destroy()", [&] {
        // m_exploded makes the explosion happen only once, however often destroy is called.
        if (!m_exploded)
        {
            m_exploded = true;
            if (cMatcher* matcher = cMatcher::getInstance())
                bombExplosion(matcher->getBombPattern(getUpgrade()), getBoardCell(), UInt(getScoreMultiplier()));
        }
        cDraggingItem::destroy();
    });
}

void cBombItem::bombExplosion(const cBoardPattern& pattern, cCell* cell, UInt score_multiplier)
{
    Engine::guard("static void cBombItem::bombExplosion(const cBoardPattern& _pattern, cCell* _cell, UInt "
                  "score_multiplier)",
                  [&] {
                      // With no cell nothing happens, and the last explosion's count stays.
                      if (cell == nullptr)
                          return;
                      informalCount = 0;
                      // The wave is made first and its divisor taken before the pieces are timed: each piece breaks
                      // as this explosion's own wave reaches it, the program's first bomb as every later one.
                      cEffectsManager* effects = cEffectsManager::getInstance();
                      cBombEffect* wave =
                          effects != nullptr ? effects->createEffect<cBombEffect>("BombEffect") : nullptr;
                      if (wave != nullptr)
                          waveDivisor = wave->getDefferTimeDeliver();
                      pattern.forEachPoint(cell->getTable(), cell->getPoint(), &cBombItem::OnBombWithEffectPattern,
                                           cell, score_multiplier);
                      // The player's record rises only when this explosion hit more blocked pieces
                      // than the record.
                      if (cPlayer* player = cPlayer::getInstance();
                          player != nullptr && player->getMaxUnformalsDestroyedByOneBomb() < informalCount)
                          player->setMaxUnformalsDestroyedByOneBomb(informalCount);
                      if (wave != nullptr)
                      {
                          // A wave that has no parent is put under the board.
                          if (wave->getParent() == nullptr)
                              wave->setParent(cBoard::getInstance());
                          wave->setPosition(cell->getPosition());
                          wave->startEffect();
                      }
                      if (cGameSounds* sounds = cGameSounds::getInstance())
                          sounds->playSound("BobmExplosion");
                  });
}

void cBombItem::OnBombWithEffectPattern(cBasicCell* founded_cell, void* data, UInt score_multiplier)
{
    auto* item = dynamic_cast<cItem*>(founded_cell->getItem());
    // Empty cells, invalid pieces and busy pieces are skipped.
    if (item == nullptr || !item->isValid() || item->isBusy())
        return;
    const auto* from = static_cast<const cCell*>(data);
    const Float dx = from->getPosition().x - item->getPosition().x;
    const Float dy = from->getPosition().y - item->getPosition().y;
    // Blocked pieces are counted and flashed with the effect named by their colour, for example
    // "SimpleMatch3" for colour 3; they are then destroyed like the rest.
    if (item->getBlock() == Block_Blocked)
    {
        ++informalCount;
        cEffectsManager* effects = cEffectsManager::getInstance();
        if (cSimpleMatchEffect* flash = effects != nullptr ? effects->createEffect<cSimpleMatchEffect>(
                                                                 "SimpleMatch" + std::to_string(Int(item->getColor())))
                                                           : nullptr)
        {
            if (cBoard* board = cBoard::getInstance())
                flash->setParent(board);
            flash->setPosition(item->getPosition());
            flash->show();
            flash->startEffect();
        }
    }
    // Example: a piece 300 across and 400 down from the bomb's cell, with divisor 250000, waits
    // (90000 + 160000) / 250000 = 1.
    item->setScoreMultiplier(Int(score_multiplier));
    // A divisor of 0 from the data would give an endless delay: such a piece goes at once.
    item->deferredDestroy(waveDivisor > 0 ? (dx * dx + dy * dy) / waveDivisor : 0);
}

void cBombItem::silentBombExplosion(const cBoardPattern& pattern, cBasicCell* cell)
{
    Engine::guard("static void cBombItem::silentBombExplosion(const cBoardPattern& _pattern, cBasicCell* _cell)", [&] {
        // The count is reset even without a cell. No wave, flash, sound or score multiplier
        // reaches the pieces.
        informalCount = 0;
        if (cell == nullptr)
            return;
        pattern.forEachPoint(cell->getTable(), cell->getPoint(), &cBombItem::OnBombPattern, nullptr, 0);
    });
}

void cBombItem::OnBombPattern(cBasicCell* founded_cell, void*, UInt)
{
    // Every valid piece in the pattern is destroyed at once, busy or not.
    cBasicItem* item = founded_cell->getItem();
    if (item != nullptr && item->isValid())
        item->destroy();
}
