#include "src/Shop/iPyramid.h"

#include <algorithm>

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
    currentStage = std::min(stage, getStagesCount());
}

void iPyramid::buildNextStageShared()
{
    const UInt next = currentStage;
    if (next >= stages.size())
        return;
    cView* view = stageView(stages[next]);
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
