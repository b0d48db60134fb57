/*
 * Holds the patterns read from XML, one per child, and hands them out by index; an index past the
 * list falls back to the last pattern, or to an empty one if there are none.
 */
#include "src/Game/Board/cBoardPatterns.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/text/conversions.h"
#include "engine/xml/iXML.h"

const cBoardPattern& cBoardPatterns::getPattern(const UInt& index) const
{
    if (index < m_patterns.size())
        return m_patterns[index];
    // m_reported is mutable so the const lookup can log only the first miss. With three patterns,
    // index 5 logs once and gets entry 2.
    if (!m_reported)
    {
        m_reported = true;
        sysLog("A board pattern list of " + toString(static_cast<Int>(m_patterns.size())) +
               " patterns was asked for entry " + std::to_string(index) +
               (m_patterns.empty() ? "; an empty pattern serves." : "; its last pattern serves."));
    }
    return m_patterns.empty() ? m_empty : m_patterns.back();
}

cBoardPattern& cBoardPatterns::getPattern(const UInt& index)
{
    // The non-const overload reuses the const lookup and casts its result back.
    return const_cast<cBoardPattern&>(static_cast<const cBoardPatterns&>(*this).getPattern(index));
}

void cBoardPatterns::loadXML(iXML* node)
{
    Engine::guard("void cBoardPatterns::loadXML(iXML* _node)", [&] {
        if (node == nullptr)
            return;
        const UInt count = node->getNodeCount();
        for (UInt index = 0; index < count; ++index)
        {
            iXML* child = nullptr;
            String name;
            if (!node->get(index, child, &name) || child == nullptr)
                continue;
            cBoardPattern pattern;
            // A String thrown while a pattern loads is rethrown with the pattern's position and
            // child name in front.
            try
            {
                pattern.loadXML(child);
            }
            catch (const String& error)
            {
                throw Engine::cTrace("pattern " + toString(static_cast<Int>(m_patterns.size())) + " (\"" + name +
                                     "\"): " + error);
            }
            m_patterns.push_back(std::move(pattern));
        }
    });
}
