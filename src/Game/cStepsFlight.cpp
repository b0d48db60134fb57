/*
 * launch copies the flight from the effects cache, arms it with the amount and mode, and moves it
 * to the time bar with a cMoveTask. Both onArrived, the task's finish callback, and the destructor
 * go through settle. settle credits only while the flight is armed and disarms it first, so
 * whichever path comes second does nothing. With no effect or no bar, launch credits at once.
 */
#include "src/Game/cStepsFlight.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "src/Common/cGameSounds.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Effects/cMoveTask.h"
#include "src/Game/cGame.h"
#include "src/Game/cTimeBar.h"

cStepsFlight::cStepsFlight(cView* parent) : cAnimatedControl<Engine::cNovaEffect>(parent) {}

cStepsFlight::cStepsFlight(const cStepsFlight& source) : cAnimatedControl<Engine::cNovaEffect>(source) {}

cStepsFlight::~cStepsFlight() noexcept(false)
{
    // A flight destroyed before it lands still pays here; one that has landed is already disarmed.
    settle();
}

void cStepsFlight::settle()
{
    if (!m_armed)
        return;
    // The flag is cleared before crediting, so a later arrival or destruction finds nothing left
    // to pay.
    m_armed = false;
    credit(m_amount, m_instantly);
}

void cStepsFlight::credit(Float amount, Bool instantly)
{
    if (cGameSounds* sounds = cGameSounds::getInstance())
        sounds->playSound("UseTimeBonus");
    cGame* game = cGame::getInstance();
    cTimeBar* bar = game != nullptr ? game->getTimeBar() : nullptr;
    if (bar == nullptr)
    {
        // The amount is logged truncated to an integer.
        sysLog("Bought moves arrived after their level: %d dropped", static_cast<Int>(amount));
        return;
    }
    bar->appendTime(amount, instantly);
}

void cStepsFlight::onArrived(void* data)
{
    static_cast<cStepsFlight*>(data)->settle();
}

void cStepsFlight::launch(const Vector2& from, Float amount, Bool instantly, Float speed)
{
    Engine::guard("void cStepsFlight::launch(const Vector2& from, Float amount, Bool instantly, Float speed)", [&] {
        cEffectsManager* effects = cEffectsManager::getInstance();
        cStepsFlight* flight = effects != nullptr ? effects->createEffect<cStepsFlight>("AppendStepsEffect") : nullptr;
        cGame* game = cGame::getInstance();
        cTimeBar* bar = game != nullptr ? game->getTimeBar() : nullptr;
        if (flight == nullptr || bar == nullptr)
        {
            // The copy is deleted while still unarmed, so its destructor credits nothing and the
            // direct credit below is the only one.
            if (flight != nullptr)
                delete flight;
            credit(amount, instantly);
            return;
        }
        flight->m_amount = amount;
        flight->m_instantly = instantly;
        flight->m_armed = true;
        flight->show();
        auto* move = new cMoveTask(flight);
        move->setMoveFrom(from)->setMoveTo(bar->getPosition())->setMoveSpeed(speed);
        move->setFinishCallback(&cStepsFlight::onArrived, flight);
        flight->startAnimation(move);
        // The effect plays as a one-shot, as LevelEffects::fire does, so if its life ends before
        // the move lands, the destructor settles it.
        flight->play(true, 0, nullptr, nullptr);
    });
}
