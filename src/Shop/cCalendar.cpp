/*
 * Implements the calendar's build stages and the shop's rolling calendar picture. Each cBuildStage
 * keeps a build task and a fall task as templates, loaded from its layout and given their finish
 * callbacks in the constructor; every build or fall starts a new copy of the template. cCalendar
 * creates its stages through iPyramid's loadStages and leaves ordering, showing and crashing to
 * iPyramid's shared code. cUnbrokenCalendar rolls a picture along a path; its start angle is its
 * layout angle plus the turn that the path's length makes on a wheel of the task's radius.
 */
#include "src/Shop/cCalendar.h"

#include "engine/core/Guard.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Effects/cAccelerationMoveTask.h"
#include "src/Effects/cRollingMoveTask.h"
#include "src/Effects/cUpDownTask.h"
#include "src/Shop/cShop.h"

#include <cmath>

cCalendar::cBuildStage::cBuildStage(cCalendar* parent) : cAnimatedControl<Engine::cPicture>(parent)
{
    buildTask = new cAccelerationMoveTask(this);
    buildTask->setFinishCallback(&cCalendar::cBuildStage::onBuild, this);
    fallTask = new cUpDownTask(this);
    fallTask->setFinishCallback(&cCalendar::cBuildStage::onFall, this);
}

cCalendar::cBuildStage::~cBuildStage() noexcept(false)
{
    // The stage owns both template tasks and deletes them here; the copies started as animations
    // are not held here.
    delete buildTask;
    buildTask = nullptr;
    delete fallTask;
    fallTask = nullptr;
}

void cCalendar::cBuildStage::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cPicture::getXMLKeys(keys);
    keys.push_back(u"FallDelay");
}

void cCalendar::cBuildStage::loadXML(iXML* xml)
{
    Engine::guard("void cCalendar::cBuildStage::loadXML(iXML* xml_doc)", [&] {
        cPicture::loadXML(xml);
        // The layout position is recorded as home before anything moves the stage; onFall puts the
        // stage back there.
        homePosition = getPosition();
        if (xml == nullptr)
            return;
        fromWString((*xml)[u"FallDelay"], fallDelay);
        iXML* node = nullptr;
        if (xml->get("BuildAnimation", node))
            buildTask->loadXML(node);
        if (xml->get("FallAnimation", node))
            fallTask->loadXML(node);
    });
}

void cCalendar::cBuildStage::build()
{
    // The stage is shown first so that the slide is visible from its first frame.
    show();
    startAnimation(new cAccelerationMoveTask(*buildTask));
}

void cCalendar::cBuildStage::fall()
{
    // Each fall is a copy that carries this stage's own delay, so the stages of one crash fall one
    // after another when their delays differ.
    auto* copy = new cUpDownTask(*fallTask);
    copy->setDelay(fallDelay);
    startAnimation(copy);
}

void cCalendar::cBuildStage::onBuild(void* data)
{
    // A finished build lands the stage through iPyramid's landStage with the name "CalendarDust".
    Engine::guard("void cCalendar::cBuildStage::onBuild(void* data)",
                  [&] { landStage(static_cast<cBuildStage*>(data), "CalendarDust"); });
}

void cCalendar::cBuildStage::onFall(void* data)
{
    Engine::guard("void cCalendar::cBuildStage::onFall(void* data)", [&] {
        auto* stage = static_cast<cBuildStage*>(data);
        if (stage == nullptr)
            return;
        // The stage returns to its layout position and is hidden, so a later build starts from
        // there.
        stage->setPosition(stage->homePosition);
        stage->hide();
    });
}

cCalendar::cCalendar(cView* parent) : iPyramid(parent) {}

cCalendar::~cCalendar() noexcept(false) = default;

void cCalendar::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    // Only the control's keys are listed; each stage lists its own keys.
    cControl::getXMLKeys(keys);
}

void cCalendar::loadXML(iXML* xml)
{
    Engine::guard("void cCalendar::loadXML(iXML* xml_doc)", [&] {
        cControl::loadXML(xml);
        // Each stage node becomes a cBuildStage under this calendar, with its index set before its
        // loadXML runs.
        loadStages(xml, [this](iXML* node, UInt index) -> iBuildStage* {
            auto* stage = new cBuildStage(this);
            stage->setIndex(index);
            stage->loadXML(node);
            return stage;
        });
    });
}

cShop::cUnbrokenCalendar::cUnbrokenCalendar(cView* parent) : cAnimatedControl<Engine::cPicture>(parent)
{
    rollTask = new cRollingMoveTask(this);
}

cShop::cUnbrokenCalendar::~cUnbrokenCalendar() noexcept(false)
{
    delete rollTask;
    rollTask = nullptr;
}

void cShop::cUnbrokenCalendar::loadXML(iXML* xml)
{
    Engine::guard("void cShop::cUnbrokenCalendar::loadXML(iXML* xml_doc)", [&] {
        cPicture::loadXML(xml);
        iXML* node = nullptr;
        if (xml != nullptr && xml->get("RollAnimation", node))
            rollTask->loadXML(node);
        // The start angle is the current angle plus the full turn of the path, computed by
        // rollAngle from the task's own endpoints and radius.
        rollTask->setFromAngle(getAngle() +
                               rollAngle(rollTask->getMoveFrom(), rollTask->getMoveTo(), rollTask->getRadius()));
    });
}

// Degrees the picture turns when it rolls from one point to the other on a wheel of this radius:
// the path length divided by the circumference (2π·r), times 360. The sign is positive only when
// dx > 0. Both lengths get 0.01, so a zero radius does not divide by zero. Example: (0,0) to
// (100,0) with radius 10 gives 100.01 / 62.842 · 360 ≈ 572.9 degrees.
Float cShop::cUnbrokenCalendar::rollAngle(const Vector2& from, const Vector2& to, Float radius)
{
    const Float dx = to.x - from.x;
    const Float dy = to.y - from.y;
    const Float distance = std::sqrt(dx * dx + dy * dy) + 0.01f;
    const Float circumference = radius * 6.2831855f + 0.01f;
    const Float roll = distance / circumference * 360.0f;
    return dx > 0 ? roll : -roll;
}

void cShop::cUnbrokenCalendar::startRolling(fCallback callback, void* data)
{
    // Each roll runs on a new copy of the template task, with the caller's finish callback.
    auto* copy = new cRollingMoveTask(*rollTask);
    copy->setFinishCallback(callback, data);
    startAnimation(copy);
}
