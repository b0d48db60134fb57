#pragma once
// Base of every view: a node of the view tree. A parent owns and deletes its children; views are ordered in
// the engine's sets by their creation serial.
#include "engine/core/Types.h"

#include <vector>

class cView
{
public:
    explicit cView(cView* parent);
    virtual ~cView() noexcept(false);

    virtual Int getViewType() const { return 0; }
    virtual void process() {}
    virtual void absoluteProcess() {}
    // One fade step; afterwards getFadeState() is 0 when no fade runs any more.
    virtual void changeTransparency() {}

    void setParent(cView* parent);
    cView* getParent() const { return m_parent; }
    const std::vector<cView*>& getChildren() const { return m_children; }
    Int getFadeState() const { return m_fadeState; }
    std::uint64_t getSerial() const { return m_serial; }

protected:
    Int m_fadeState = 0;

private:
    cView* m_parent = nullptr;
    std::vector<cView*> m_children;
    std::uint64_t m_serial;
};
