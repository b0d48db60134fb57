/*
 * Gives the pyramid its stages: each cBuildStage is a button holding two cUpDownTask templates,
 * one for building and one for falling, and plays a copy of the right one when asked. loadXML
 * leaves reading the stage list to loadStages and hands it a factory that makes, loads, places and
 * wires each stage. When a build animation finishes, onBuild passes the stage to landStage with
 * "PyramidDust"; a click on a stage only asks the shop for a tip.
 */
#include "src/Shop/cPyramid.h"

#include "engine/core/Guard.h"
#include "engine/xml/iXML.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cUpDownTask.h"
#include "src/Shop/cShop.h"

cPyramid::cBuildStage::cBuildStage(cView* parent) : cAnimatedControl<Engine::cButtonPrototype>(parent)
{
    // The finish callbacks are set on the templates, which build and fall copy before playing: a
    // finished build hands this stage to onBuild, a finished fall hides it.
    buildTask = new cUpDownTask(this);
    buildTask->setFinishCallback(&cPyramid::onBuild, this);
    fallTask = new cUpDownTask(this);
    fallTask->setFinishCallback(&cAnimationTask::hideSelfCallback, static_cast<cView*>(this));
}

cPyramid::cBuildStage::~cBuildStage() noexcept(false)
{
    // The stage deletes the two templates it made; the copies it plays go to startAnimation.
    delete buildTask;
    buildTask = nullptr;
    delete fallTask;
    fallTask = nullptr;
}

void cPyramid::cBuildStage::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cButtonPrototype::getXMLKeys(keys);
}

void cPyramid::cBuildStage::loadXML(iXML* xml)
{
    Engine::guard("void cPyramid::cBuildStage::loadXML(iXML* xml_doc)", [&] {
        cButtonPrototype::loadXML(xml);
        if (xml == nullptr)
            return;
        iXML* node = nullptr;
        if (xml->get("BuildAnimation", node))
            buildTask->loadXML(node);
        if (xml->get("FallAnimation", node))
            fallTask->loadXML(node);
    });
}

void cPyramid::cBuildStage::build()
{
    // The stage is shown before its build animation starts; each build plays a new copy, so the
    // template stays ready for the next one.
    show();
    startAnimation(new cUpDownTask(*buildTask));
}

void cPyramid::cBuildStage::fall()
{
    startAnimation(new cUpDownTask(*fallTask));
}

cPyramid::cPyramid(cView* parent) : iPyramid(parent) {}

cPyramid::~cPyramid() noexcept(false) = default;

void cPyramid::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cControl::getXMLKeys(keys);
}

void cPyramid::loadXML(iXML* xml)
{
    Engine::guard("void cPyramid::loadXML(iXML* xml_doc)", [&] {
        cControl::loadXML(xml);
        loadStages(xml, [this](iXML* node, UInt index) -> iBuildStage* {
            auto* stage = new cBuildStage(this);
            stage->setIndex(index);
            stage->loadXML(node);
            // Stages are placed from the pyramid's own position.
            const Vector2& own = stage->getPosition();
            const Vector2& base = getPosition();
            // A stage at (10, 20) in a pyramid at (300, 100) ends at (310, 120); the sum is taken
            // once, at load.
            stage->setPosition(Vector2(own.x + base.x, own.y + base.y));
            stage->setOnClick(&cPyramid::onStageClick);
            return stage;
        });
    });
}

void cPyramid::onBuild(void* data)
{
    Engine::guard("void cPyramid::onBuild(void* data)",
                  [&] { landStage(static_cast<cBuildStage*>(data), "PyramidDust"); });
}

void cPyramid::onStageClick(cButtonPrototype* sender)
{
    Engine::guard("void cPyramid::onStageClick(cButtonPrototype* sender)", [&] {
        cShop* shop = cShop::getInstance();
        auto* building = sender != nullptr ? dynamic_cast<iPyramid*>(sender->getParent()) : nullptr;
        if (shop == nullptr || building == nullptr || cPlayer::getInstance() == nullptr)
            return;
        // Before the last act, a click on a pyramid that still has stages to build asks for the
        // pyramid tip, and a finished pyramid asks for nothing; from an act equal to the number of
        // buildings on, every click asks for the all-built tip, e.g. act 3 with 3 buildings.
        const UInt act = cPlayer::getInstance()->getCurrentAct();
        const UInt count = static_cast<UInt>(shop->getBuildings().size());
        eTip tip = Tip_CLICK_ALL_BUILDED;
        if (act < count)
        {
            if (building->getCurrentStage() >= building->getStagesCount())
                return;
            tip = Tip_CLICK_PYRAMID;
        }
        shop->tryShowPlaceTip(tip);
    });
}
