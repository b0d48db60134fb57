// The piece's tips and help cloud: the prize's leap that points at it, the tip shown for it, and the help cloud's
// answer.
#include "engine/core/Guard.h"
#include "src/Game/Board/Items/Prizes/cPrize.h"
#include "src/Game/Board/Items/cHelpCloud.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cGame.h"
#include "src/Game/cProgressBar.h"
#include "src/Tutorial/cTutorials.h"

// ---- Tips and the help cloud ----

void cItem::leapPrize()
{
    // Only a prize view that is a cPrize leaps.
    if (auto* prize = dynamic_cast<cPrize*>(m_prizeView))
        prize->leap();
}

// A crystal's prize leaps only when no tip is on screen and the progress bar's showReminder
// returns true. A key points the cage tip at the locked item that cBoard::getNeerLockedItem finds
// from this key's position.
void cItem::checkTutorialShow()
{
    Engine::guard("void cItem::checkTutorialShow()", [&] {
        cTutorials* tips = cTutorials::getInstance();
        if (getPrize() == Prize_Crystal)
        {
            if (tips != nullptr && tips->getCurrentView() != nullptr)
                return;
            cGame* game = cGame::getInstance();
            if (game != nullptr && game->getProgressBar()->showReminder())
                leapPrize();
        }
        else if (getPrize() == Prize_Key)
        {
            if (tips == nullptr || !tips->isPossible(Tip_CAGE_ELEMENT))
                return;
            auto* lock = dynamic_cast<cItem*>(cBoard::getNeerLockedItem(getPosition()));
            if (lock != nullptr)
                tips->tryShowTip(Tip_CAGE_ELEMENT, lock, getPosition(), false);
        }
    });
}

Bool cItem::isHelpActive() const
{
    return m_helpCloud != nullptr && m_helpCloud->isActive();
}

void cItem::hideHelp()
{
    if (m_helpCloud != nullptr)
        m_helpCloud->deactive();
}

// The base only hides the help; cLockedItem adds its tip after this.
void cItem::reshowTutorial()
{
    hideHelp();
}

// Static callback: the data is the item, and null is ignored.
void cItem::onHelpActive(void* data)
{
    if (data != nullptr)
        static_cast<cItem*>(data)->reshowTutorial();
}
