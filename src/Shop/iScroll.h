#pragma once
// The upgrade scroll as the shop screen sees it: a modal dialog opened for an item colour from that colour's
// medal, and closed at once when the screen resets. One exists at a time.
#include "engine/core/cSingleton.h"
#include "src/Common/cDialog.h"

class iScroll : public cDialog, public Engine::cSingleton<iScroll>
{
public:
    explicit iScroll(cView* parent) : cDialog(parent) {}
    ~iScroll() noexcept(false) override = default;

    // The place and size of the shown colour's medal on the scroll, where the opening starts.
    virtual const Vector2& getMedalPosition() const = 0;
    virtual const Vector2& getMedalSize() const = 0;
    // Chooses the level to show for the colour (0 to 5) and opens the scroll.
    virtual void showModal(UInt color) = 0;
    virtual void closeImmediately() = 0;

    using cDialog::showModal;
};
