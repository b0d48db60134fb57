/*
 * Static helpers that reach the registered level screen, answering false or doing nothing while
 * none is registered.
 */
#include "src/Common/iLevelScreen.h"

#include "engine/Ui/cView.h"

Bool iLevelScreen::isShown()
{
    cView* view = s_current != nullptr ? s_current->getView() : nullptr;
    return view != nullptr && view->isVisible();
}

void iLevelScreen::onCloseSubwindow(void* data)
{
    if (s_current != nullptr)
        s_current->setupEnabling(true, static_cast<cView*>(data));
}
