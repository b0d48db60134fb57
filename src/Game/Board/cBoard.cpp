/*
 * Builds the playing board and runs it. The constructor creates the matcher and the cursor, then
 * reads the board document; loadXML reads the tuning values, lays out the grid from the cell
 * prototype, and makes the item, blocker and prize prototypes along with their effects. Taps go
 * through select, which either picks the first item or asks it to interchange with the second.
 * save writes the rows, the columns and a four-byte record for each cell. load checks a save and
 * pushes its items into the column pools. isAtRest reports when nothing moves, no match is pending
 * and no landed line waits to be matched.
 */
#include "src/Game/Board/cBoard.h"

#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "engine/core/cScavenger.h"
#include "engine/files/iFile.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cComboHighlightEffect.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Effects/cBombEffect.h"
#include "src/Game/Board/Effects/cFlyTextEffect.h"
#include "src/Game/Board/Effects/cScaleEffect.h"
#include "src/Game/Board/Effects/cSimpleMatchEffect.h"
#include "src/Game/Board/Items/Specials/cLightningItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cCursor.h"
#include "src/Game/Board/readBoardSize.h"
#include "src/Game/cGame.h"

#include <algorithm>
#include <cmath>
#include <memory>

// The set that getNeerLockedItem searches; the end of loadXML and every teardown path empty it.
ITEM_SET boardItems;
// While a factory is null, loadXML makes no item or blocker prototypes, and prize prototypes fall
// back to plain pictures.
fItemFactory cBoard::itemFactory = nullptr;
cBoard::fPrizeFactory cBoard::prizeFactory = nullptr;
Bool matchingAllowed = false;

namespace
{
// Reads a document through the resource cache and hands it to the reader; the document is released after.
template <class F> void withDocument(const String& name, F&& reader)
{
    cResourceManager* cache = cResourceManager::getInstance();
    if (cache == nullptr)
        throw Engine::cTrace("There is no resource cache to read \"" + name + "\" from.");
    iXML* document = cache->getXML(name);
    try
    {
        reader(document);
    }
    catch (...)
    {
        // The document is released on this path too, so a throwing reader leaves nothing held; the
        // exception then goes on unchanged.
        document->release();
        throw;
    }
    document->release();
}

void prepareHidden(cControl* proto, UInt renderBit)
{
    proto->hide();
    // The bit is OR-ed in, so render flags already on the prototype are kept; the cell prototype
    // gets 4 and the item and blocker prototypes get 8.
    proto->setRenderType(proto->getRenderType() | renderBit);
}
} // namespace

cBoard::cBoard(cView* parent) : cBorder(parent)
{
    Engine::guard("cBoard::cBoard(cView* _parent)", [&] {
        // The matcher is reached through its instance from here on, and it is deleted both on
        // failure and in the destructor.
        new cMatcher();
        try
        {
            // The cursor has to exist before the document is read, because loadXML configures it
            // through selectionCursor.
            new cCursor(this);
            withDocument(fileName, [&](iXML* document) { loadXML(document); });
        }
        catch (...)
        {
            // A board that could not be built leaves no collector behind.
            cCellTable::clearAll();
            boardItems.clear();
            delete cMatcher::getInstance();
            throw;
        }
    });
}

cBoard::~cBoard() noexcept(false)
{
    Engine::guard("cBoard::~cBoard()", [&] {
        // The slide is stopped and the runner's task dropped before the cells and items are
        // cleared, so neither one outlives what it works on.
        stopSlide();
        m_runner.setTask(nullptr);
        // The items leave the board while it is whole; the views go with the board's children.
        cCellTable::clearAll();
        boardItems.clear();
        delete cMatcher::getInstance();
    });
}

void cBoard::loadXML(iXML* xml_doc)
{
    Engine::guard("void cBoard::loadXML(iXML* _xml)", [&] {
        cBorder::loadXML(xml_doc);
        if (xml_doc == nullptr)
            return;
        const iXML& xml = *xml_doc;
        fromWString(xml[u"ShowingTime"], m_showingTime);
        // The global mode is read before the half steps below, which depend on it.
        fromWString(xml[u"diagonal"], diagonalMode);
        fromWString(xml[u"AutoMatchEnable"], m_autoMatchEnable);
        fromWString(xml[u"AutoMatchPeriod"], m_autoMatchPeriod);
        fromWString(xml[u"MoveHintPeriod"], m_moveHintPeriod);
        fromWString(xml[u"ExitPanelOffset"], m_exitPanelOffset);
        fromWString(xml[u"CrystalPullMatches"], m_crystalPullMatches);
        fromWString(xml[u"CrystalPullRandFactor"], m_crystalPullRandFactor);
        fromWString(xml[u"CrystalCreateRandFactor"], m_crystalCreateRandFactor);
        // Columns, rows and delta must be known here, because the half steps, generateTable and
        // updateCells all use them.
        readBoardSize(xml, fileName, m_cols, m_rows, m_delta);
        fromWString(xml[u"CalFallDelay"], m_calFallDelay);

        // With delta (80, 80), diagonal mode gives half steps (-40, -40) and (40, -40), and the
        // square mode gives (0, -40) and (40, 0).
        if (diagonalMode)
        {
            m_halfSteps[0] = Vector2(-m_delta.x / 2, -m_delta.y / 2);
            m_halfSteps[1] = Vector2(m_delta.x / 2, -m_delta.y / 2);
        }
        else
        {
            m_halfSteps[0] = Vector2(0, -m_delta.y / 2);
            m_halfSteps[1] = Vector2(m_delta.x / 2, 0);
        }

        iXML* node = nullptr;
        if (xml.get("Cursor", node) && node != nullptr)
            selectionCursor()->loadXML(node);
        selectionCursor()->cView::hide();

        m_cellProto = new cCell(this, this);
        // The background number picks the prototype node: with back 2 the node is "CellProto2",
        // then plain "CellProto" is tried, and if neither exists loading fails. Without a game the
        // number is 1.
        const UInt back = cGame::getInstance() != nullptr ? cGame::getInstance()->getBackNumber() : 1;
        const String cellNode = "CellProto" + std::to_string(back);
        if (xml.get(cellNode, node) && node != nullptr)
            m_cellProto->loadXML(node);
        else if (xml.get("CellProto", node) && node != nullptr)
            m_cellProto->loadXML(node);
        else
            throw Engine::cTrace(cellNode + "or CellProto not found!");
        prepareHidden(m_cellProto, 4);

        // The prototype has to be ready first, because generateTable makes its cells through
        // cellConstructor, which copies it.
        generateTable(m_cols, m_rows);
        updateCells();

        cPlayer* player = cPlayer::getInstance();
        m_availableColors.clear();
        // There are prototypes for 6 colours and 3 levels. If the player owns colour 2 at levels 0
        // and 1, slots [2][0] and [2][1] are made, and colour 2 joins the available colours
        // because its level 0 exists.
        for (Int c = 0; c < 6; ++c)
            for (Int l = 0; l < 3; ++l)
            {
                // Without a player (tools and tests) every plain piece is owned.
                const Bool owned = player != nullptr ? player->getItemAvailable(c, l) : l == 0;
                // A slot that already holds a prototype is kept, so reading the document again
                // does not remake it.
                if (!owned || m_itemProtos[c][l] != nullptr || itemFactory == nullptr)
                    continue;
                m_itemProtos[c][l] = itemFactory(this, c, l, 0);
                if (m_itemProtos[c][l] == nullptr)
                    continue;
                if (player != nullptr)
                    m_itemProtos[c][l]->basic().setUpgrade(player->getItemUpgrade(c, l));
                if (l == 0)
                    m_availableColors.push_back(c);
            }
        for (Int c = 0; c < 6; ++c)
            for (Int l = 0; l < 3; ++l)
            {
                iBoardItem* proto = m_itemProtos[c][l];
                if (proto == nullptr)
                    continue;
                // The file name takes colour then level as digits, so colour 3 at level 1 reads
                // "item31.xml".
                withDocument("Game/Board/Items/item" + std::to_string(c) + std::to_string(l) + ".xml",
                             [&](iXML* document) { proto->control().loadXML(document); });
                proto->basic().setColor(eItemColor(c));
                proto->basic().setLevel(eItemLevel(l));
                prepareHidden(&proto->control(), 8);
                prepareColorEffects(c);
            }
        // The effects every colour shares. The dragon's mirrored tail has no node of its own: nothing shows it.
        if (cEffectsManager* effects = cEffectsManager::getInstance())
        {
            effects->prepareEffect<cBombEffect>("BombEffect");
            effects->prepareEffect<Engine::cNovaEffect>("DragonTail");
            effects->prepareEffect<cLightningItem::cLightningEffect>("Lightning");
            effects->prepareEffect<cFlyTextEffect>("FlyTextEffect");
        }
        // Blocker slots run from 1 to 4 and are made with colour 0, level 0 and the block number;
        // slot 0 is never filled here.
        for (UInt n = 1; n <= 4; ++n)
        {
            if (m_blockerProtos[n] == nullptr && itemFactory != nullptr)
                m_blockerProtos[n] = itemFactory(this, 0, 0, Int(n));
            if (m_blockerProtos[n] == nullptr)
                continue;
            withDocument("Game/Board/Items/Blockers/blocker" + std::to_string(n) + ".xml",
                         [&](iXML* document) { m_blockerProtos[n]->control().loadXML(document); });
            m_blockerProtos[n]->basic().setBlock(eItemBlock(n));
            prepareHidden(&m_blockerProtos[n]->control(), 8);
        }
        for (UInt n = 1; n <= 2; ++n)
        {
            if (m_prizeProtos[n] == nullptr && prizeFactory != nullptr)
                m_prizeProtos[n] = prizeFactory(this, n, nullptr);
            // A prize always has a prototype: if the factory gives none, a plain picture takes its
            // place.
            if (m_prizeProtos[n] == nullptr)
                m_prizeProtos[n] = new cPicture(this);
            withDocument("Game/Board/Items/Prizes/prize" + std::to_string(n) + ".xml",
                         [&](iXML* document) { m_prizeProtos[n]->loadXML(document); });
            m_prizeProtos[n]->hide();
        }
        // The set is left empty whatever the prototype loading put into it.
        boardItems.clear();
    });
}

void cBoard::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cBorder::getXMLKeys(keys);
    // The key list mirrors what loadXML reads; "delta", "cols" and "rows" are the keys
    // readBoardSize takes.
    keys.insert(keys.end(), {u"ShowingTime", u"diagonal", u"AutoMatchEnable", u"AutoMatchPeriod", u"MoveHintPeriod",
                             u"ExitPanelOffset", u"CrystalPullMatches", u"CrystalPullRandFactor",
                             u"CrystalCreateRandFactor", u"delta", u"cols", u"rows", u"CalFallDelay"});
}

void cBoard::prepareColorEffects(Int color)
{
    cEffectsManager* effects = cEffectsManager::getInstance();
    if (effects == nullptr)
        return;
    const String c = std::to_string(color);
    effects->prepareEffect<cSimpleMatchEffect>("SimpleMatch" + c);
    effects->prepareEffect<cComboHighlightEffect>("TouchItem" + c);
    effects->prepareEffect<Engine::cNovaEffect>("MatchWave" + c);
    effects->prepareEffect<cScaleEffect>("MatchWaveCore" + c);
}

cBasicCell* cBoard::cellConstructor()
{
    // Before the prototype exists, the table's own basic cell is used instead.
    if (m_cellProto == nullptr)
        return cCellTable::cellConstructor();
    auto* cell = new cCell(*m_cellProto);
    cell->show();
    // Enabled, a cell takes its step in the frame's walk, which fades its overlay in and out.
    cell->enable();
    return cell;
}

void cBoard::updateCells()
{
    Engine::guard("void cBoard::updateCells()", [&] {
        // Neighbouring cells lie half of delta apart; the grid is centred on the board.
        const Float hx = m_delta.x / 2;
        const Float hy = m_delta.y / 2;
        m_deltas[Direction_NextRow] = Vector2(0, hy);
        m_deltas[Direction_PreviousColumn] = Vector2(-hx, 0);
        m_deltas[Direction_PreviousRow] = Vector2(0, -hy);
        m_deltas[Direction_NextColumn] = Vector2(hx, 0);
        const Vector2 centre = getPosition();
        const Float x0 = centre.x - (Float(m_cols) - 1) * m_delta.x / 4;
        const Float y0 = centre.y - (Float(m_rows) - 1) * m_delta.y / 4;
        for (UInt c = 0; c < m_cols; ++c)
            for (UInt r = 0; r < m_rows; ++r)
                if (auto* cell = dynamic_cast<cCell*>(getCell(c, r)))
                {
                    cell->setPosition(Vector2(x0 + Float(c) * hx, y0 + Float(r) * hy));
                    cell->show();
                }
        // Entry cells lie one step above row 0 and are never drawn.
        for (size_t i = 0; i < getEntryCells().size(); ++i)
            if (auto* entry = dynamic_cast<cCell*>(getEntryCells()[i]))
            {
                // Entry cell i shares column i's x and sits one half step above row 0.
                entry->setPosition(Vector2(x0 + Float(i) * hx, y0 - hy));
                if (cView::isValid(entry))
                    entry->hide();
            }
    });
}

// Selection.

cCursor* cBoard::getCursor() const
{
    return cCursor::getInstance();
}

cCursor* cBoard::selectionCursor()
{
    // The cursor goes with a view it hangs on when that view is deleted without letting it go: the next selection
    // makes a new one under the board, with the default times.
    cCursor* cursor = cCursor::getInstance();
    // When no cursor exists, a new one is made under the board.
    return cursor != nullptr ? cursor : new cCursor(this);
}

void cBoard::select(iBoardItem& _item)
{
    Engine::guard("void cBoard::select(const cItem& _item)", [&] {
        clearHint();
        if (m_selectedItem == nullptr)
            selectFirst(_item);
        else
            selectSecond(_item);
    });
}

void cBoard::selectFirst(iBoardItem& _item)
{
    Engine::guard("void cBoard::selectFirst(cItem& _item)", [&] {
        clearHint();
        // Picking a different item first ends the old selection, so only one item is ever
        // selected.
        if (m_selectedItem != nullptr && m_selectedItem != &_item)
            deselect();
        m_selectedItem = &_item;
        selectionCursor()->selectItem(&_item.control());
        m_hideTipPending = true;
    });
}

void cBoard::selectSecond(iBoardItem& _item)
{
    Engine::guard("void cBoard::selectSecond(cItem& _item)", [&] {
        clearHint();
        if (m_selectedItem == nullptr || m_selectedItem == &_item)
            return;
        // A true result means the pair was accepted for the interchange.
        if (m_selectedItem->interchangeWith(_item))
        {
            // Both are let go; the interchange runs on its own. The second item is not the selection: the board
            // ignores its report.
            _item.deselect();
            deselect();
            return;
        }
        // Refused: the second item becomes the selection.
        selectFirst(_item);
    });
}

void cBoard::deselect(const iBoardItem& _item)
{
    Engine::guard("void cBoard::deselect(cItem& _item)", [&] {
        clearHint();
        if (&_item != m_selectedItem)
            return;
        m_selectedItem = nullptr;
        selectionCursor()->deselect();
        m_hideTipPending = true;
    });
}

void cBoard::deselect()
{
    Engine::guard("void cBoard::deselect()", [&] {
        clearHint();
        if (m_selectedItem == nullptr)
            return;
        // The item's own deselect reports back through deselect(item); an item whose flag was already off does not,
        // and the selection ends all the same.
        m_selectedItem->deselect();
        // The item's deselect may already have cleared the selection through deselect(item), so
        // the cursor is only reset when it did not.
        if (m_selectedItem != nullptr)
        {
            m_selectedItem = nullptr;
            selectionCursor()->deselect();
        }
        m_hideTipPending = true;
    });
}

Bool cBoard::isItemAvailable(const eItemColor& color, const eItemLevel& level) const
{
    return getItemProto(UInt(color), UInt(level)) != nullptr;
}

Bool cBoard::locksFilter(iBoardItem* item)
{
    // An item counts only while it is locked and its key is not yet claimed.
    return item != nullptr && item->basic().getBlock() == Block_Locked && !item->basic().isKeyClaimed();
}

iBoardItem* cBoard::getNeerLockedItem(const Vector2& point)
{
    iBoardItem* nearest = nullptr;
    Float best = 0;
    for (iBoardItem* item : boardItems)
    {
        if (!locksFilter(item))
            continue;
        const Vector2& at = item->control().getPosition();
        const Vector2 d(at.x - point.x, at.y - point.y);
        // Squared distance is enough to compare which item is nearest. On a tie the first item
        // found wins, and the result is null when no item passes.
        const Float distance = d.x * d.x + d.y * d.y;
        if (nearest == nullptr || distance < best)
        {
            nearest = item;
            best = distance;
        }
    }
    return nearest;
}

// The save.

namespace
{
void readExactly(iFile* file, void* buffer, ULong length)
{
    if (file->read(buffer, length) != length)
        throw Engine::cTrace("Board part of the save ends early!");
}
UInt readUInt32(iFile* file)
{
    Byte bytes[4] = {};
    readExactly(file, bytes, 4);
    // The bytes are little-endian: 10 00 00 00 reads as 16.
    return UInt(bytes[0]) | UInt(bytes[1]) << 8 | UInt(bytes[2]) << 16 | UInt(bytes[3]) << 24;
}
void writeUInt32(iFile* file, UInt value)
{
    const Byte bytes[4] = {Byte(value), Byte(value >> 8), Byte(value >> 16), Byte(value >> 24)};
    file->write(bytes, 4);
}
} // namespace

// The layout is rows, then columns, then row by row one record per cell of colour, level, prize
// and block; an empty cell writes four 0xFF bytes. A board of 2 rows and 3 columns takes 8 + 24
// bytes.
void cBoard::save(iFile* file)
{
    Engine::guard("void cBoard::save(iFile* _file)", [&] {
        writeUInt32(file, m_rows);
        writeUInt32(file, m_cols);
        std::vector<Byte> records;
        records.reserve(4 * size_t(m_rows) * m_cols);
        for (UInt r = 0; r < m_rows; ++r)
            for (UInt c = 0; c < m_cols; ++c)
            {
                cBasicCell* cell = getCell(c, r);
                cBasicItem* item = cell != nullptr ? cell->getItem() : nullptr;
                if (item != nullptr)
                    records.insert(records.end(), {Byte(item->getColor()), Byte(item->getLevel()),
                                                   Byte(item->getPrize()), Byte(item->getBlock())});
                else
                    records.insert(records.end(), {0xFF, 0xFF, 0xFF, 0xFF});
            }
        if (!records.empty())
            file->write(records.data(), records.size());
    });
}

std::vector<Byte> cBoard::readBoardPart(iFile* file, const UInt& rows, const UInt& cols, const Bool colors[6])
{
    // The saved size must equal the board's own, so a save from a board of another size is
    // refused.
    if (readUInt32(file) != rows)
        throw Engine::cTrace("Rows count not valid!");
    if (readUInt32(file) != cols)
        throw Engine::cTrace("Columns count not valid!");
    std::vector<Byte> records(4 * size_t(rows) * cols);
    if (!records.empty())
        readExactly(file, records.data(), records.size());
    for (size_t i = 0; i < records.size(); i += 4)
    {
        const Byte color = records[i];
        if (color == 0xFF)
            continue;
        // A stone's colour is its prototype's own and is not used to make it again, so it is not checked.
        const Bool stone = records[i + 3] == Block_Blocked;
        // A record passes when its colour is 0 to 5 and has a level-0 prototype, its level and
        // prize are at most 2, and its block is at most 4. Stones skip only the colour test.
        if ((!stone && (color > 5 || !colors[color])) || records[i + 1] > 2 || records[i + 2] > 2 || records[i + 3] > 4)
            throw Engine::cTrace("Cell values not valid!");
    }
    return records;
}

Bool cBoard::isAtRest() const
{
    if (isAnimated())
        return false;
    if (const cMatcher* matcher = cMatcher::getInstance(); matcher != nullptr && !matcher->getMatches().empty())
        return false;
    const std::vector<cBasicCell*>& cells = getCells();
    // An empty cell counts as unsettled, so a board with holes is never at rest.
    const Bool settled = std::all_of(cells.begin(), cells.end(), [](const cBasicCell* cell) {
        const cBasicItem* item = cell->getItem();
        return item != nullptr && item->isIdle();
    });
    if (!settled)
        return false;
    // A line that formed as the last piece landed is taken by the next frame's match pass: until then the board
    // is about to move again. Testing a piece leaves it as it was.
    if (!isPlaying() || !m_autoMatchEnable || !m_matchingEnable)
        return true;
    // Every cell has an item at this point, because the all_of pass above rejected empty ones.
    return std::none_of(cells.begin(), cells.end(),
                        [](const cBasicCell* cell) { return cell->getItem()->checkMatch(nullptr); });
}

void cBoard::load(iFile* file)
{
    Engine::guard("void cBoard::load(iFile* _file)", [&] {
        // Every record is read and checked before any pool changes.
        Bool colors[6] = {};
        // A colour is accepted in the save only when its level-0 prototype exists.
        for (UInt c = 0; c < 6; ++c)
            colors[c] = getItemProto(c, 0) != nullptr;
        const std::vector<Byte> records = readBoardPart(file, m_rows, m_cols, colors);
        // Each column's pool gets its items from the bottom row up, empty cells left out.
        for (UInt c = 0; c < m_cols; ++c)
            for (UInt r = m_rows; r-- > 0;)
            {
                const Byte* record = &records[4 * (size_t(r) * m_cols + c)];
                if (record[0] == 0xFF)
                    continue;
                auto* item = new cBasicItem();
                item->setColor(eItemColor(record[0]));
                item->setLevel(eItemLevel(record[1]));
                item->setPrize(eItemPrize(record[2]));
                item->setBlock(eItemBlock(record[3]));
                // Every cell of a column shares one pool, so the row-0 cell names it; the flag
                // marks that items are waiting in the pools.
                pushPool(getCell(c, 0)->getPoolIndex(), item);
                m_loadedWaiting = true;
            }
    });
}
