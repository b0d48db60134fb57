/*
 * The shared stage logic of every building. Stages come from the layout hidden. The counter of
 * started builds moves forward through showing, building one stage or building up to a number, and
 * drops to 0 when the building crashes. A landed stage raises its dust and reports to the building
 * above it, which passes the count on to the owner's callback.
 */
#include "src/Shop/iPyramid.h"

#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/xml/iXML.h"
#include "src/Effects/cEffectsManager.h"

#include <algorithm>
#include <string>

cView* iPyramid::stageView(iBuildStage* stage)
{
    return dynamic_cast<cView*>(stage);
}

void iPyramid::showStagesToShared(UInt stage)
{
    for (UInt i = 0; i < stages.size(); ++i)
    {
        cView* view = stageView(stages[i]);
        if (view == nullptr)
            continue;
        if (i < stage)
            view->show();
        else
            view->hide();
    }
    // A number past the stages still counts only the stages there are: 9 with 5 stages gives 5.
    currentStage = std::min(stage, getStagesCount());
}

void iPyramid::buildNextStageShared()
{
    const UInt next = currentStage;
    if (next >= stages.size())
        return;
    cView* view = stageView(stages[next]);
    // A next stage that is still visible is not rebuilt, and the count stays.
    if (view != nullptr && view->isVisible())
        return;
    currentStage = next + 1;
    stages[next]->build();
}

void iPyramid::buildStagesToShared(UInt stage)
{
    if (stage <= currentStage || stage == 0)
        return;
    // Counted first: a build that lands at once reports from inside its start, and the owner reads the count.
    const UInt counted = currentStage;
    currentStage = stage;
    for (UInt i = 0; i < stage && i < stages.size(); ++i)
    {
        // Only stages past the old count start: with a count of 2 and a number of 4, stages 2 and
        // 3 build.
        if (i + 1 <= counted)
            continue;
        cView* view = stageView(stages[i]);
        if (view != nullptr && view->isVisible())
            continue;
        stages[i]->build();
    }
}

void iPyramid::crashShared()
{
    const UInt counted = std::min(currentStage, getStagesCount());
    currentStage = 0;
    for (UInt i = 0; i < counted; ++i)
        stages[i]->fall();
}

void iPyramid::loadStages(iXML* xml, const std::function<iBuildStage*(iXML* node, UInt index)>& makeStage)
{
    iXML* list = nullptr;
    if (xml == nullptr || !xml->get("Stages", list) || list == nullptr)
        return;
    for (UInt i = 0; i < list->getChildCount(); ++i)
    {
        iXML* child = nullptr;
        // The index given to `makeStage` is the child's place, so a skipped child leaves a gap.
        if (!list->get(i, child, nullptr))
            continue;
        iBuildStage* stage = makeStage(child, i);
        if (stage == nullptr)
            continue;
        if (cView* view = stageView(stage))
            view->hide();
        stages.push_back(stage);
    }
}

void iPyramid::landStage(iBuildStage* stage, const char* dustPrefix)
{
    cView* view = stageView(stage);
    if (view == nullptr)
        return;
    // The dust stands where the stage stands; a stage that is no control gives it none.
    std::optional<Vector2> at;
    if (auto* control = dynamic_cast<cControl*>(view))
        at = control->getPosition();
    cEffectsManager::playEffectOnce(dustPrefix + std::to_string(stage->getIndex()), nullptr, at);
    // Stage 2 landing reports 3 stages standing.
    if (auto* building = dynamic_cast<iPyramid*>(view->getParent()))
        building->onBuildStage(stage->getIndex() + 1);
}
