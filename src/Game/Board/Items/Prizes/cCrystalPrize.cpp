/*
 * Adds two timed glints and a flight to the crystal prize. Each glint is a hidden particle copy
 * parented to the prize. It follows the prize's position at a fixed depth offset, and process
 * replays it whenever its timer has run down and the prize shows frame 0. destroy checks that
 * crystals are still wanted, sends a cached flying copy to the progress bar's next crystal
 * position and lowers the bar's count at once. OnCristalCame counts the crystal with the game when
 * the flight lands; without a flight, destroy counts it directly.
 */
#include "src/Game/Board/Items/Prizes/cCrystalPrize.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Effects/animationSupport.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Effects/cMoveZoomEffect.h"
#include "src/Game/cGame.h"
#include "src/Game/cProgressBar.h"

namespace
{
// A copy of a cached glint under the prize, drawn as the prize is; null when the cache has none.
Engine::cNovaEffect* makeGlint(cView* prize, UInt renderType, const String& id)
{
    // No position is given here; setPosition later moves the glint onto the prize.
    Engine::cNovaEffect* effect = cEffectsManager::placeEffect<Engine::cNovaEffect>(id, prize, std::nullopt);
    if (effect != nullptr)
        effect->setRenderType(renderType);
    return effect;
}

Engine::cNovaEffect* copyGlint(cView* prize, const Engine::cNovaEffect* from)
{
    if (from == nullptr)
        return nullptr;
    // The copy keeps the source glint's settings and stays enabled but hidden until its first
    // play.
    auto* effect = new Engine::cNovaEffect(*from);
    effect->setParent(prize);
    effect->enable();
    effect->hide();
    return effect;
}
} // namespace

cCrystalPrize::cCrystalPrize(cView* parent) : cPrize(parent)
{
    flareEffect = makeGlint(this, getRenderType(), "CrystalFlareEffect");
    sparkleEffect = makeGlint(this, getRenderType(), "CrystalSparkleEffect");
}

cCrystalPrize::cCrystalPrize(const cCrystalPrize& from)
    : cPrize(from), flySpeed(from.flySpeed), flarePeriod(from.flarePeriod), flareTimer(from.flareTimer),
      sparklePeriod(from.sparklePeriod), sparkleTimer(from.sparkleTimer)
{
    flareEffect = copyGlint(this, from.flareEffect);
    sparkleEffect = copyGlint(this, from.sparkleEffect);
}

void cCrystalPrize::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cPrize::getXMLKeys(keys);
    keys.insert(keys.end(), {u"CrystalFlySpeed", u"FlareEffectDelta", u"SparkleEffectDelta"});
}

void cCrystalPrize::loadXML(iXML* xml)
{
    Engine::guard("void cCrystalPrize::loadXML(iXML* xml_doc)", [&] {
        cPrize::loadXML(xml);
        if (xml != nullptr)
        {
            Animation::readKey(xml, u"CrystalFlySpeed", flySpeed);
            Animation::readKey(xml, u"FlareEffectDelta", flarePeriod);
            Animation::readKey(xml, u"SparkleEffectDelta", sparklePeriod);
        }
        // Both timers restart at their periods even when a key is absent, so a reload never keeps
        // an older countdown.
        flareTimer = flarePeriod;
        sparkleTimer = sparklePeriod;
    });
}

void cCrystalPrize::setPosition(const Vector2& p)
{
    cPrize::setPosition(p);
    if (flareEffect != nullptr)
        flareEffect->setPosition(getPosition());
    if (sparkleEffect != nullptr)
        sparkleEffect->setPosition(getPosition());
}

void cCrystalPrize::setDeep(const Float& d)
{
    cPrize::setDeep(d);
    // The flare and the sparkle keep fixed offsets of 2 and 3 from the prize's depth, so their
    // order holds as the prize's depth changes.
    if (flareEffect != nullptr)
        flareEffect->setDeep(getDeep() + 2);
    if (sparkleEffect != nullptr)
        sparkleEffect->setDeep(getDeep() + 3);
}

cPrize* cCrystalPrize::clone() const
{
    return new cCrystalPrize(*this);
}

void cCrystalPrize::glint(Float& timer, const Float& period, Engine::cNovaEffect* effect, Float dt)
{
    timer -= dt;
    // While another frame shows, the timer runs on below zero: the glint comes with the front frame.
    if (!(timer <= 0) || getAnimFrame() != 0)
        return;
    // The timer restarts from the full period rather than adding to what is left, so time spent
    // waiting for the front frame is dropped. Example: period 2.5 and timer -0.4 when frame 0
    // comes back gives 2.5 until the next glint.
    timer = period;
    if (effect == nullptr)
        return;
    // The emitter is reset before each one-shot play, which has no finish callback. Nothing here
    // hides the glint again.
    effect->resetEmitter();
    effect->show();
    effect->play(false, 0, nullptr, nullptr);
}

void cCrystalPrize::process()
{
    Engine::guard("void cCrystalPrize::process()", [&] {
        // The serial is taken before the prize's step because that step may end the prize. isAlive
        // with it tells whether this object may still be touched.
        const auto serial = getSerial();
        cPrize::process();
        if (!cView::isAlive(this, serial))
            return;
        const Float dt = Animation::frameTime();
        glint(flareTimer, flarePeriod, flareEffect, dt);
        glint(sparkleTimer, sparklePeriod, sparkleEffect, dt);
    });
}

void cCrystalPrize::destroy()
{
    Engine::guard("void cCrystalPrize::destroy()", [&] {
        cGame* game = cGame::getInstance();
        // With no game, or no crystals left to collect, the crystal does nothing: no flight and no
        // count.
        if (game == nullptr || game->getCrystalsLeft() == 0)
            return;
        if (auto* flight = cEffectsManager::placeEffect<cMoveZoomEffect>("FlyCrystal", nullptr, getPosition()))
        {
            flight->show();
            // The socket is taken once, now: the flight ends there even if the bar changes meanwhile.
            const Vector2 target = game->getProgressBar()->getPositionOfNextCrystal();
            flight->startEffect(target, &cCrystalPrize::OnCristalCame);
        }
        else
            game->takeCrystal();
        // The bar's remaining count drops now in both cases, before any flight lands.
        game->getProgressBar()->decCrystalsLeft();
    });
}

void cCrystalPrize::OnCristalCame(cDynamicControl<cPicture>* self)
{
    Engine::guard("void cCrystalPrize::OnCristalCame(cDynamicControl<cPicture>* _self)", [&] {
        // The flying picture goes to deferred deletion first; counting afterwards needs only the
        // game.
        discard(self);
        if (cGame* game = cGame::getInstance())
            game->takeCrystal();
    });
}
