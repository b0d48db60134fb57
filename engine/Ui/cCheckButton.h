#pragma once
// An animation button with a checked flag that every release on it toggles, and a tick picture (its child) that
// is shown while it is checked. The tick follows the flag at the button's next process().
#include "engine/Ui/cAnimButton.h"

namespace Engine
{

class cCheckButton;
// Called after every toggle with the new checked value.
using fCheckCallback = void (*)(cCheckButton* button, Bool checked);

class cCheckButton : public cAnimButton
{
public:
    explicit cCheckButton(cView* parent);
    // The tick is a child of its own button: a check button is not copied.
    cCheckButton(const cCheckButton&) = delete;
    ~cCheckButton() noexcept(false) override = default;

    // The picture's step, then the tick follows the checked flag.
    void process() override;
    // The animation button's keys, the node "Tick" into the tick, then "Checked"; the tick follows at once.
    void loadXML(iXML* xml) override;
    // The release of a press, then the toggle and its callback; a release outside the button toggles too.
    void unclicked() override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    virtual fCheckCallback& getOnCheck() { return m_onCheck; }
    virtual void setOnCheck(const fCheckCallback& callback) { m_onCheck = callback; }
    virtual Bool& getChecked() { return m_checked; }
    // Stores the flag only: no callback, and the tick follows at the next process().
    virtual void setChecked(const Bool& checked) { m_checked = checked; }

    cPicture* getTick() const { return m_tick; }

private:
    void syncTick();

    fCheckCallback m_onCheck = nullptr;
    cPicture* m_tick = nullptr;
    Bool m_checked = false;
};

} // namespace Engine

using Engine::cCheckButton;
using Engine::fCheckCallback;
