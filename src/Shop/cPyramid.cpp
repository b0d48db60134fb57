#include "src/Shop/cPyramid.h"

#include "engine/core/Guard.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/xml/iXML.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Effects/cUpDownTask.h"
#include "src/Shop/cShop.h"

cPyramid::cBuildStage::cBuildStage(cView* parent) : cAnimatedControl<Engine::cButtonPrototype>(parent)
{
    buildTask = new cUpDownTask(this);
    buildTask->setFinishCallback(&cPyramid::onBuild, this);
    fallTask = new cUpDownTask(this);
    fallTask->setFinishCallback(&cAnimationTask::hideSelfCallback, static_cast<cView*>(this));
}

cPyramid::cBuildStage::~cBuildStage() noexcept(false)
{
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
        iXML* list = nullptr;
        if (xml == nullptr || !xml->get("Stages", list))
            return;
        for (UInt i = 0; i < list->getChildCount(); ++i)
        {
            iXML* child = nullptr;
            if (!list->get(i, child, nullptr))
                continue;
            auto* stage = new cBuildStage(this);
            stage->setIndex(i);
            stage->loadXML(child);
            const Vector2& own = stage->getPosition();
            const Vector2& base = getPosition();
            stage->setPosition(Vector2(own.x + base.x, own.y + base.y));
            stage->hide();
            stage->setOnClick(&cPyramid::onStageClick);
            stages.push_back(stage);
        }
    });
}

void cPyramid::onBuild(void* data)
{
    Engine::guard("void cPyramid::onBuild(void* data)", [&] {
        auto* stage = static_cast<cBuildStage*>(data);
        if (stage == nullptr)
            return;
        if (auto* effects = cEffectsManager::getInstance())
            if (auto* dust =
                    effects->createEffect<Engine::cNovaEffect>("PyramidDust" + std::to_string(stage->getIndex())))
            {
                dust->show();
                dust->enable();
                dust->setPosition(stage->getPosition());
                dust->play(true, 0, nullptr, nullptr);
            }
        if (auto* building = dynamic_cast<iPyramid*>(stage->getParent()))
            building->onBuildStage(stage->getIndex() + 1);
    });
}

void cPyramid::onStageClick(cButtonPrototype* sender)
{
    Engine::guard("void cPyramid::onStageClick(cButtonPrototype* sender)", [&] {
        cShop* shop = cShop::getInstance();
        auto* building = sender != nullptr ? dynamic_cast<iPyramid*>(sender->getParent()) : nullptr;
        if (shop == nullptr || building == nullptr || cPlayer::getInstance() == nullptr)
            return;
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
