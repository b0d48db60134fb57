#include "engine/xml/cXML.h"

#include "engine/core/Guard.h"
#include "engine/files/cFileManager.h"
#include "engine/files/iFile.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
// The system's Expat is built with DTD support, and with it the limits on entity expansion; its header declares
// them only when told so.
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

static_assert(std::is_same_v<XML_Char, UInt16>, "Expat must be the 16-bit character build (XML_UNICODE)");

namespace
{

// Where documents take their memory from: the blocks a deleted document gives back are kept (up to a bound) for
// the next one, so a document loaded after another finds its memory there, already mapped, and neither pays the
// system's page faults.
class cBlockCache : public std::pmr::memory_resource
{
public:
    static cBlockCache& instance()
    {
        static cBlockCache* cache = new cBlockCache; // never deleted: documents may outlive static destruction
        return *cache;
    }

private:
    // Enough for the tree of a document of several megabytes; the game's own documents give back far less, so
    // at rest the cache holds little more than the largest of them.
    static constexpr size_t keptBytes = 64u * 1024 * 1024;

    struct sBlock
    {
        void* memory;
        size_t bytes;
        size_t alignment;
    };

    void* do_allocate(size_t bytes, size_t alignment) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (size_t i = m_blocks.size(); i-- > 0;)
                if (m_blocks[i].bytes == bytes && m_blocks[i].alignment == alignment)
                {
                    void* memory = m_blocks[i].memory;
                    m_kept -= bytes;
                    m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(i));
                    return memory;
                }
        }
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }

    void do_deallocate(void* memory, size_t bytes, size_t alignment) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_kept + bytes <= keptBytes)
            {
                m_blocks.push_back({memory, bytes, alignment});
                m_kept += bytes;
                return;
            }
        }
        std::pmr::new_delete_resource()->deallocate(memory, bytes, alignment);
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

public:
    // Gives every kept block back; returns their bytes.
    size_t returnKept()
    {
        std::vector<sBlock> blocks;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            blocks.swap(m_blocks);
            m_kept = 0;
        }
        size_t bytes = 0;
        for (const sBlock& block : blocks)
        {
            std::pmr::new_delete_resource()->deallocate(block.memory, block.bytes, block.alignment);
            bytes += block.bytes;
        }
        return bytes;
    }

private:
    std::mutex m_mutex;
    std::vector<sBlock> m_blocks;
    size_t m_kept = 0;
};

} // namespace

// Where a document takes its nodes, entries and texts from: one block after another, each twice the one before,
// taken from the block cache and given back all at once. A document is built once and then only read, so there is
// no search for a free slot on the way in, none for the owning block on the way out, and the common allocation is
// a few instructions inline. What a load frees (nodes a copy or a removal replaces) is kept until the document
// goes; the copies of one load are bounded by maxCopiedNodes.
class cXmlMemory : public std::pmr::memory_resource
{
public:
    cXmlMemory() = default;
    cXmlMemory(const cXmlMemory&) = delete;
    cXmlMemory& operator=(const cXmlMemory&) = delete;
    ~cXmlMemory() override { release(); }

    [[gnu::always_inline]] void* take(size_t bytes, size_t alignment)
    {
        std::uintptr_t at = (m_next + (alignment - 1)) & ~static_cast<std::uintptr_t>(alignment - 1);
        if (at >= m_next && at <= m_end && bytes <= m_end - at)
        {
            m_next = at + bytes;
            return reinterpret_cast<void*>(at);
        }
        return grow(bytes, alignment);
    }

    // Gives every block back.
    void release()
    {
        while (m_blocks != nullptr)
        {
            sBlock* block = m_blocks;
            m_blocks = block->previous;
            cBlockCache::instance().deallocate(block, block->bytes, alignof(std::max_align_t));
        }
        m_next = m_end = 0;
        m_blockBytes = firstBlockBytes;
    }

private:
    struct sBlock
    {
        sBlock* previous;
        size_t bytes;
    };
    static constexpr size_t firstBlockBytes = 2048;
    static constexpr size_t maxBlockBytes = 4u * 1024 * 1024;

    [[gnu::noinline]] void* grow(size_t bytes, size_t alignment)
    {
        // A block larger than the next one due is taken for one large entry; the sizes stay the same from one
        // load of a document to the next, so the cache serves them again.
        size_t blockBytes = std::max(m_blockBytes, sizeof(sBlock) + bytes + alignment);
        m_blockBytes = std::min(m_blockBytes * 2, maxBlockBytes);
        auto* block = static_cast<sBlock*>(cBlockCache::instance().allocate(blockBytes, alignof(std::max_align_t)));
        block->previous = m_blocks;
        block->bytes = blockBytes;
        m_blocks = block;
        m_next = reinterpret_cast<std::uintptr_t>(block + 1);
        m_end = reinterpret_cast<std::uintptr_t>(block) + blockBytes;
        return take(bytes, alignment);
    }

    void* do_allocate(size_t bytes, size_t alignment) override { return take(bytes, alignment); }
    void do_deallocate(void*, size_t, size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    sBlock* m_blocks = nullptr;
    std::uintptr_t m_next = 0;
    std::uintptr_t m_end = 0;
    size_t m_blockBytes = firstBlockBytes;
};

namespace
{

// Texts of one parse copied into the document's memory one after the other, each in one pass over Expat's
// units: the blocks grow with the document, so a small one wastes little of its last.
class cTextStore
{
public:
    cXmlText store(cXmlMemory& memory, const UInt16* text);

private:
    static constexpr size_t maxBlockUnits = 16384;
    char16_t* m_next = nullptr;
    char16_t* m_end = nullptr;
    size_t m_blockUnits = 128;
};

inline cXmlText cTextStore::store(cXmlMemory& memory, const UInt16* text)
{
    const auto* in = reinterpret_cast<const char16_t*>(text);
    char16_t* out = m_next;
    while (out != m_end && *in != 0)
        *out++ = *in++;
    if (*in == 0)
    {
        if (out == m_next)
            return cXmlText();
        cXmlText stored(m_next, static_cast<size_t>(out - m_next));
        m_next = out;
        return stored;
    }
    // The block is full: the text goes whole into the next one.
    size_t length = static_cast<size_t>(out - m_next) + std::char_traits<char16_t>::length(in);
    m_blockUnits = std::min(m_blockUnits * 2, maxBlockUnits);
    size_t room = std::max(length, m_blockUnits);
    m_next = static_cast<char16_t*>(memory.take(room * sizeof(char16_t), alignof(char16_t)));
    m_end = m_next + room;
    std::char_traits<char16_t>::copy(m_next, reinterpret_cast<const char16_t*>(text), length);
    cXmlText stored(m_next, length);
    m_next += length;
    return stored;
}

cXmlAttributes storeAttributes(cXmlMemory& memory, cTextStore& texts, const UInt16** attributes);

} // namespace

// The children of a node that a parse looked into while they could still change, or added to after the node had
// some: every name with its nodes, in child order. Kept until the parse ends, when they become the node's table.
struct cXmlNode::sChildIndex
{
    sChildIndex(cXmlNode* owner, std::pmr::memory_resource* memory) : node(owner), children(memory) {}

    // Null once the node is deleted.
    cXmlNode* node;
    std::pmr::multimap<cXmlName, cXmlNode*, std::less<>> children;
};

struct cXmlNode::sParseState
{
    struct sOpenElement
    {
        // Null for an element that is skipped with all it holds.
        cXmlNode* node = nullptr;
        // The children started in it since it opened, in document order, while the node has no index.
        std::vector<cXmlChildren::value_type> started;
        // Whether the started names never went down, so that they are in child order already.
        Bool ordered = true;
        // The name of the last child element started in it and how many of that name came in a row.
        cXmlName runName;
        Int run = 0;
    };

    XML_Parser parser = nullptr;
    // The open elements, outermost first: the first openCount slots; the slots keep their buffers for the next.
    std::vector<sOpenElement> open;
    size_t openCount = 0;
    std::vector<std::unique_ptr<sChildIndex>> indexes;
    // The element names met last, in the document's memory: most elements reuse one of them.
    static constexpr size_t recentNameCount = 8;
    cXmlName recentNames[recentNameCount];
    size_t nextRecentName = 0;
    // Per open element (the document's own text first): the text it has been given so far, kept here until the
    // element ends so that a node's text is stored once. The buffers keep their room from element to element.
    std::vector<WString> pendingText;
    // The attributes of the element being started, before they are stored.
    std::vector<cXmlAttributes::value_type> addedAttributes;
    cTextStore texts;
    String error;
    std::exception_ptr failure;
    Bool stopped = false;
    UInt copyBudget = cXmlNode::maxCopiedNodes;

    sOpenElement* openOf(const cXmlNode* node)
    {
        if (node->m_openSlot == 0 || node->m_openSlot > openCount)
            return nullptr;
        sOpenElement& slot = open[node->m_openSlot - 1];
        return slot.node == node ? &slot : nullptr;
    }
};

namespace
{

constexpr size_t sharedBufferSize = 1048576;

// One read buffer for every load; a load that starts while another reads from it (a copy source loaded during
// a parse) takes its own. The bytes are left unset, not zeroed: a page of it is in memory only once a file was read
// that far, so the game's small documents keep a few pages of it, not all of it.
struct sReadBuffer
{
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    Bool busy = false;
};

sReadBuffer& sharedBuffer()
{
    static sReadBuffer buffer;
    return buffer;
}

} // namespace

size_t cXmlNode::returnKeptMemory()
{
    size_t bytes = cBlockCache::instance().returnKept();
    sReadBuffer& shared = sharedBuffer();
    if (!shared.busy)
    {
        bytes += shared.size;
        shared.bytes.reset();
        shared.size = 0;
    }
    return bytes;
}

namespace
{

// The files being loaded, outermost first: a copy from one of them would never end.
std::vector<String>& loadingFiles()
{
    static std::vector<String> files;
    return files;
}

struct sLoading
{
    explicit sLoading(const String& name) { loadingFiles().push_back(cFileManager::toKey(name)); }
    ~sLoading() { loadingFiles().pop_back(); }
};

String cutAtlasSuffix(const String& name)
{
    return name.substr(0, name.find(">xml_atlas"));
}

// An element or attribute name as the node model keys it: narrowed as toString does.
String narrowName(const UInt16* name)
{
    size_t length = 0;
    Bool latin = true;
    for (; name[length] != 0; ++length)
        latin = latin && name[length] <= 0xFF;
    if (!latin)
        return toString(WString(name, name + length));
    String result(length, '\0');
    for (size_t i = 0; i < length; ++i)
        result[i] = static_cast<char>(name[i]);
    return result;
}

// Whether Expat's element name narrows to the stored one: equal when every unit is the byte at its place.
Bool sameName(const UInt16* name, std::string_view narrowed)
{
    size_t i = 0;
    for (; i < narrowed.size(); ++i)
        if (name[i] != static_cast<unsigned char>(narrowed[i]))
            return false;
    return name[i] == 0;
}

// Sorts children by name, keeping children of one name in their order.
void sortChildren(cXmlChildren::value_type* entries, size_t count)
{
    auto before = [](const cXmlChildren::value_type& a, const cXmlChildren::value_type& b) {
        return static_cast<const std::string_view&>(a.first) < static_cast<const std::string_view&>(b.first);
    };
    if (count > 16)
    {
        std::stable_sort(entries, entries + count, before);
        return;
    }
    for (size_t i = 1; i < count; ++i)
    {
        cXmlChildren::value_type entry = entries[i];
        size_t j = i;
        for (; j > 0 && before(entry, entries[j - 1]); --j)
            entries[j] = entries[j - 1];
        entries[j] = entry;
    }
}

std::u16string_view viewOf(const UInt16* text)
{
    // Expat's 16-bit characters are UTF-16 units.
    const auto* units = reinterpret_cast<const char16_t*>(text);
    return std::u16string_view(units, std::char_traits<char16_t>::length(units));
}

Bool equals(const UInt16* text, const char16_t* literal)
{
    for (; *literal != 0; ++text, ++literal)
        if (*text != *literal)
            return false;
    return *text == 0;
}

Bool readU32(const Byte*& at, const Byte* end, UInt& value)
{
    if (end - at < 4)
        return false;
    value = static_cast<UInt>(at[0]) | static_cast<UInt>(at[1]) << 8 | static_cast<UInt>(at[2]) << 16 |
            static_cast<UInt>(at[3]) << 24;
    at += 4;
    return true;
}

// A count of UTF-16 units and the units; a count of 0 leaves the target as it was.
Bool readWStringAsPascal(const Byte*& at, const Byte* end, WString& target)
{
    return Engine::guard("ULong readWStringAsPascal(iFile *_file , WString &_data)", [&]() -> Bool {
        UInt count = 0;
        if (!readU32(at, end, count) || count > static_cast<size_t>(end - at) / 2)
            return false;
        if (count == 0)
            return true;
        target.resize(count);
        for (UInt i = 0; i < count; ++i)
            target[i] = static_cast<char16_t>(at[2 * i] | at[2 * i + 1] << 8);
        at += 2 * static_cast<size_t>(count);
        return true;
    });
}

Bool readStringAsPascal(const Byte*& at, const Byte* end, String& target)
{
    return Engine::guard("ULong readStringAsPascal(iFile *_file , String &_data)", [&]() -> Bool {
        UInt count = 0;
        if (!readU32(at, end, count) || count > static_cast<size_t>(end - at))
            return false;
        if (count == 0)
            return true;
        target.assign(reinterpret_cast<const char*>(at), count);
        at += count;
        return true;
    });
}

} // namespace

cXmlNode::cXmlNode() : m_ownMemory(std::make_unique<cXmlMemory>()), m_memory(m_ownMemory.get()) {}

cXML::cXML() : cResource(String()) {}

cXmlNode::cXmlNode(cXmlMemory* memory) : m_memory(memory) {}

cXmlNode* cXmlNode::newNode()
{
    void* place = m_memory->take(sizeof(cXmlNode), alignof(cXmlNode));
    try
    {
        return new (place) cXmlNode(m_memory);
    }
    catch (...)
    {
        m_memory->deallocate(place, sizeof(cXmlNode), alignof(cXmlNode));
        throw;
    }
}

void cXmlNode::deleteNode(iXML* node)
{
    auto* xml = static_cast<cXmlNode*>(node);
    cXmlMemory* memory = xml->m_memory;
    xml->~cXmlNode();
    memory->deallocate(xml, sizeof(cXmlNode), alignof(cXmlNode));
}

cXML::cXML(const String& fileName) : cResource(fileName)
{
    Engine::guard("cXML::cXML(const String &_filename)", [&] {
        // Whatever a failed load left is deleted with it.
        struct sUndo
        {
            cXmlNode* document;
            Bool keep = false;
            ~sUndo()
            {
                if (!keep)
                    document->clearContent();
            }
        } undo{this};

        String name = cutAtlasSuffix(fileName);
        cFileManager* files = cFileManager::getInstance();
        if (files == nullptr)
            throw Engine::cTrace("There is no file index to load \"" + name + "\" from.");
        sLoading loading(name);
        Bool user = files->isCommonExist(name);
        for (;;)
        {
            clearContent();
            String error;
            std::unique_ptr<iFile> file(files->open(name));
            Bool done = readFromFile(error, file.get(), this);
            file.reset();
            if (done)
                break;
            String failure = toString(toWString(error) + u" filename: " + toWString(name));
            if (!user)
                throw Engine::cTrace(failure);
            // The user's copy gives way to the installed one; it is kept aside, never deleted.
            files->moveAside(name);
            user = false;
            if (!files->isExist(name))
                throw Engine::cTrace(failure);
        }
        undo.keep = true;
    });
}

cXmlNode::~cXmlNode() noexcept(false)
{
    Engine::guard("cXML::~cXML()", [&] { clearContent(); });
}

void cXmlNode::dropChildren()
{
    if (m_index != nullptr)
    {
        for (auto& [name, child] : m_index->children)
            deleteNode(child);
        m_index->children.clear();
        m_index->node = nullptr;
        m_index = nullptr;
    }
    for (auto& [name, child] : m_children)
        deleteNode(child);
    m_children = cXmlChildren();
}

void cXmlNode::clearContent()
{
    dropChildren();
    m_attributes = cXmlAttributes();
    m_text = cXmlText();
    m_textUnits = nullptr;
    m_textRoom = 0;
    m_inherited = false;
    // A document's memory only grows while it lives; emptied outside a parse (a user copy that failed to load,
    // before the installed one is read), it gives its blocks back so that the failed tree's memory is not kept.
    if (m_ownMemory != nullptr && m_parse == nullptr)
        m_ownMemory->release();
}

Bool cXmlNode::readFromFile(String& error, iFile* file, cXmlNode* document)
{
    return Engine::guard("cXML::readFromFile", [&]() -> Bool {
        ULong size = file->getSize();
        if (size == 0)
        {
            error = "The file is empty.";
            return false;
        }

        sReadBuffer& shared = sharedBuffer();
        std::vector<char> own;
        char* data = nullptr;
        struct sRelease
        {
            sReadBuffer* buffer = nullptr;
            ~sRelease()
            {
                if (buffer != nullptr)
                    buffer->busy = false;
            }
        } release;
        if (shared.busy)
        {
            own.resize(size);
            data = own.data();
        }
        else
        {
            shared.busy = true;
            release.buffer = &shared;
            if (shared.size < std::max<size_t>(sharedBufferSize, size))
            {
                shared.bytes.reset();
                shared.size = std::max<size_t>(sharedBufferSize, size);
                shared.bytes = std::make_unique_for_overwrite<char[]>(shared.size);
            }
            data = shared.bytes.get();
        }

        if (file->read(data, size) != size)
        {
            error = "The file could not be read whole.";
            return false;
        }
        if (data[0] == '>')
        {
            const auto* bytes = reinterpret_cast<const Byte*>(data);
            if (document->readBinary(bytes, bytes + size, true) == 0)
            {
                error = "The binary form is damaged: a count runs past the end of the data, or nodes nest too deep.";
                return false;
            }
            return true;
        }
        return readFromMemory(error, document, data, size);
    });
}

Bool cXmlNode::readFromMemory(String& error, cXmlNode* document, const char* data, UInt size)
{
    return Engine::guard("Bool cXML::readFromMemory( iFile *file )", [&]() -> Bool {
        if (size == 0)
            return true;
        if (size > static_cast<UInt>(INT_MAX))
        {
            error = "The text is too large.";
            return false;
        }
        XML_Parser parser = XML_ParserCreate(nullptr);
        if (parser == nullptr)
            throw Engine::cTrace("The XML parser could not be created.");
        struct sEnd
        {
            cXmlNode* document;
            XML_Parser parser;
            ~sEnd()
            {
                XML_ParserFree(parser);
                document->m_parse.reset();
            }
        } end{document, parser};

        document->m_parse = std::make_unique<sParseState>();
        document->m_parse->parser = parser;
        // The slots stay where they are while elements open, so a slot held during a call stays valid.
        document->m_parse->open.reserve(maxDepth + 1);
        XML_SetUserData(parser, document);
        XML_SetElementHandler(parser, &cXmlNode::onStartElement, &cXmlNode::onEndElement);
        XML_SetCharacterDataHandler(parser, &cXmlNode::onDataElement);
        XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, amplificationThreshold);
        XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, maxAmplification);

        XML_Status status = XML_Parse(parser, data, static_cast<int>(size), XML_TRUE);
        // A parse that stopped early leaves its open elements with the text they were given, as a complete one
        // leaves every element.
        sParseState& state = *document->m_parse;
        finishChildren(state);
        for (size_t slot = 0; slot < state.pendingText.size() && slot <= state.openCount; ++slot)
        {
            cXmlNode* node = slot == 0 ? document : state.open[slot - 1].node;
            if (node != nullptr && !state.pendingText[slot].empty() && !state.failure)
                node->appendText(state.pendingText[slot]);
        }
        if (document->m_parse->failure)
            std::rethrow_exception(document->m_parse->failure);
        if (status == XML_STATUS_OK)
            return true;
        String reason = document->m_parse->error;
        if (reason.empty())
            reason = XML_ErrorString(XML_GetErrorCode(parser));
        error = reason + " line " + std::to_string(XML_GetCurrentLineNumber(parser)) + " char " +
                std::to_string(XML_GetCurrentColumnNumber(parser));
        return false;
    });
}

void cXmlNode::stopParse(const String& message)
{
    if (m_parse->stopped)
        return;
    m_parse->stopped = true;
    m_parse->error = message;
    XML_StopParser(m_parse->parser, XML_FALSE);
}

void cXmlNode::onStartElement(void* userData, const UInt16* name, const UInt16** attributes)
{
    auto* document = static_cast<cXmlNode*>(userData);
    if (document->m_parse->stopped)
        return;
    // Exceptions may not cross the parser: they are carried past it and raised when it returns.
    try
    {
        Engine::guard("void cXML::onStartElement(void *_user_data, const XML_Char *_name, const XML_Char **_atts)",
                      [&] { document->startElement(name, attributes); });
    }
    catch (...)
    {
        document->m_parse->failure = std::current_exception();
        document->stopParse(String());
    }
}

void cXmlNode::onEndElement(void* userData, const UInt16*)
{
    auto* document = static_cast<cXmlNode*>(userData);
    sParseState& state = *document->m_parse;
    if (state.stopped || state.openCount == 0)
        return;
    size_t slot = state.openCount;
    sParseState::sOpenElement& element = state.open[slot - 1];
    if (element.node != nullptr)
    {
        WString* text =
            slot < state.pendingText.size() && !state.pendingText[slot].empty() ? &state.pendingText[slot] : nullptr;
        try
        {
            Engine::guard("void cXML::onEndElement(void *_user_data, const XML_Char *_name)", [&] {
                if (text != nullptr)
                    element.node->appendText(*text);
                if (!element.started.empty())
                    element.node->closeChildren(state);
            });
        }
        catch (...)
        {
            state.failure = std::current_exception();
            document->stopParse(String());
            return;
        }
        if (text != nullptr)
            text->clear();
        element.node->m_openSlot = 0;
    }
    --state.openCount;
}

void cXmlNode::onDataElement(void* userData, const UInt16* text, Int length)
{
    auto* document = static_cast<cXmlNode*>(userData);
    sParseState& state = *document->m_parse;
    if (state.stopped || length <= 0)
        return;
    size_t slot = state.openCount;
    if (slot > 0 && state.open[slot - 1].node == nullptr)
        return;
    try
    {
        Engine::guard("void cXML::onDataElement(void *_user_data, const XML_Char *_s, Int _len)", [&] {
            if (state.pendingText.size() <= slot)
                state.pendingText.resize(slot + 1);
            state.pendingText[slot].append(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(length));
        });
    }
    catch (...)
    {
        state.failure = std::current_exception();
        document->stopParse(String());
    }
}

void cXmlNode::startElement(const UInt16* name, const UInt16** attributes)
{
    sParseState& state = *m_parse;
    if (state.openCount >= maxDepth)
    {
        stopParse("Elements nest deeper than " + std::to_string(maxDepth) + " levels.");
        return;
    }
    auto open = [&state](cXmlNode* node) {
        if (state.open.size() <= state.openCount)
            state.open.emplace_back();
        sParseState::sOpenElement& slot = state.open[state.openCount++];
        slot.node = node;
        slot.started.clear();
        slot.ordered = true;
        slot.runName = cXmlName();
        slot.run = 0;
        if (node != nullptr)
            node->m_openSlot = static_cast<UInt>(state.openCount);
    };

    cXmlNode* parent = nullptr;
    cXmlNode* node = this;
    if (state.openCount > 0)
    {
        parent = state.open[state.openCount - 1].node;
        if (parent == nullptr)
        {
            open(nullptr);
            return;
        }
    }

    Bool hasCopy = false;
    Bool hasRemove = false;
    const UInt16* copyValue = nullptr;
    for (size_t i = 0; attributes[i] != nullptr; i += 2)
    {
        if (equals(attributes[i], u"copy"))
        {
            hasCopy = true;
            copyValue = attributes[i + 1];
        }
        else if (equals(attributes[i], u"remove"))
            hasRemove = true;
    }

    if (parent != nullptr)
    {
        // Element names repeat: one met lately is taken as it is stored.
        cXmlName elementName;
        for (const cXmlName& recent : state.recentNames)
            if (sameName(name, recent))
            {
                elementName = recent;
                break;
            }
        if (elementName.empty())
        {
            elementName = storeName(narrowName(name));
            state.recentNames[state.nextRecentName++ % sParseState::recentNameCount] = elementName;
        }

        Bool created = false;
        Bool skip = false;
        if (!parent->m_inherited)
            created = true;
        else
        {
            sParseState::sOpenElement& slot = state.open[state.openCount - 1];
            if (slot.runName == elementName)
                ++slot.run;
            else
            {
                slot.runName = elementName;
                slot.run = 1;
            }
            // Under a copied parent the element means the inherited child at the same place in its run.
            cXmlNode* found = parent->findChild(&state, elementName, static_cast<size_t>(slot.run - 1));
            if (found != nullptr && !hasRemove)
                node = found;
            else if (found != nullptr)
            {
                parent->removeChildren(state, elementName);
                skip = true;
            }
            else if (hasRemove)
                skip = true;
            else
                created = true;
            if (skip)
                --slot.run;
        }
        if (skip)
        {
            open(nullptr);
            return;
        }
        if (created)
        {
            std::unique_ptr<cXmlNode, sNodeDeleter> made(newNode());
            parent->appendChild(state, elementName, made.get());
            node = made.release();
        }
    }

    if (hasCopy)
        applyCopy(node, viewOf(copyValue));
    if (state.stopped)
        return;
    if (!hasCopy && !hasRemove && node->m_attributes.empty())
    {
        // The usual element: a new node takes every attribute, and Expat has refused repeated names.
        if (attributes[0] != nullptr)
            node->m_attributes = storeAttributes(*node->m_memory, state.texts, attributes);
    }
    else
    {
        std::vector<cXmlAttributes::value_type>& added = state.addedAttributes;
        added.clear();
        for (size_t i = 0; attributes[i] != nullptr; i += 2)
        {
            if ((hasCopy || hasRemove) && (equals(attributes[i], u"copy") || equals(attributes[i], u"remove")))
                continue;
            added.emplace_back(cXmlText(viewOf(attributes[i])), cXmlText(viewOf(attributes[i + 1])));
        }
        // Only a copied or reused node can hold a name already: the new value wins.
        if (!added.empty())
            node->mergeAttributes(added, true);
    }

    open(node);
}

void cXmlNode::applyCopy(cXmlNode* node, std::u16string_view value)
{
    size_t bar = value.find(u'|');
    std::u16string_view filePart = bar == std::u16string_view::npos ? std::u16string_view() : value.substr(0, bar);
    std::u16string_view path = bar == std::u16string_view::npos ? value : value.substr(bar + 1);

    cXmlNode* source = this;
    std::unique_ptr<cXML> temporary;
    if (!filePart.empty())
    {
        String file = toString(WString(filePart));
        const auto& loading = loadingFiles();
        if (std::find(loading.begin(), loading.end(), cFileManager::toKey(cutAtlasSuffix(file))) != loading.end())
            throw Engine::cTrace("The copy source \"" + file + "\" is itself still loading: the copies form a cycle.");
        if (auto* cache = cResourceManager::getInstance())
            source = dynamic_cast<cXmlNode*>(cache->getXML(file));
        else
        {
            temporary = std::make_unique<cXML>(file);
            source = temporary.get();
        }
        if (source == nullptr)
            return;
    }

    String name;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find_first_of(u"/\\", start);
        if (end == std::u16string_view::npos)
            end = path.size();
        if (end > start)
        {
            // Each name narrowed as toString does: Latin-1 units byte for byte.
            std::u16string_view part = path.substr(start, end - start);
            if (std::all_of(part.begin(), part.end(), [](char16_t unit) { return unit <= 0xFF; }))
            {
                name.resize(part.size());
                for (size_t i = 0; i < part.size(); ++i)
                    name[i] = static_cast<char>(part[i]);
            }
            else
                name = toString(WString(part));
            source = source->findChild(m_parse.get(), name, 0);
            if (source == nullptr)
                return;
        }
        start = end + 1;
    }
    if (source == node)
        return;

    UInt depth = static_cast<UInt>(m_parse->openCount) + 1;
    Bool within = false;
    // A node without children holds no source.
    if (filePart.empty() && (!node->m_children.empty() || node->m_index != nullptr))
    {
        // A source inside the node would be deleted with the node's old children: copy from a snapshot.
        std::vector<const cXmlNode*> pending{node};
        while (!pending.empty() && !within)
        {
            const cXmlNode* next = pending.back();
            pending.pop_back();
            visitChildren(m_parse.get(), next, [&](cXmlName, cXmlNode* child) {
                within = within || child == source;
                pending.push_back(child);
                return true;
            });
        }
    }
    Bool copied = true;
    if (within)
    {
        cXmlNode snapshot;
        copied = snapshot.copyTree(source, depth, m_parse->copyBudget, m_parse.get()) &&
                 node->copyTree(&snapshot, depth, m_parse->copyBudget, m_parse.get());
    }
    else
        copied = node->copyTree(source, depth, m_parse->copyBudget, m_parse.get());
    if (!copied)
        stopParse("The copies make more than " + std::to_string(maxCopiedNodes) + " nodes or nest deeper than " +
                  std::to_string(maxDepth) + " levels.");
}

cXmlNode* cXmlNode::copyFrom(cXmlNode* source)
{
    UInt budget = maxCopiedNodes;
    copyTree(source, 1, budget, nullptr);
    return this;
}

Bool cXmlNode::copyTree(const cXmlNode* source, UInt depth, UInt& budget, sParseState* parse)
{
    if (source == this)
        return true;
    m_inherited = true;
    // Texts of one document are never changed once stored, so its nodes may share them; those of another
    // document are copied, as that document may go first.
    Bool shared = source->m_memory == m_memory;
    if (shared)
        m_attributes = source->m_attributes;
    else
    {
        m_attributes = cXmlAttributes();
        std::vector<cXmlAttributes::value_type> copied(source->m_attributes.begin(), source->m_attributes.end());
        if (!copied.empty())
            mergeAttributes(copied, true);
    }
    // The node's own children go; its text stays.
    dropChildren();

    size_t count = 0;
    visitChildren(parse, source, [&count](cXmlName, cXmlNode*) {
        ++count;
        return true;
    });
    if (count == 0)
        return true;
    // The copies are added one by one as they are made, so that a source that holds this node sees the children
    // it has been given so far.
    cXmlChildren::value_type* entries = allocateChildren(count);
    size_t made = 0;
    Bool fits = true;
    visitChildren(parse, source, [&](cXmlName name, cXmlNode* child) {
        if (budget == 0 || depth >= maxDepth || made == count)
        {
            fits = false;
            return false;
        }
        --budget;
        // Filled before it is added: a source that holds this node sees its children as they were.
        std::unique_ptr<cXmlNode, sNodeDeleter> copy(newNode());
        if (!copy->copyTree(child, depth + 1, budget, parse))
        {
            fits = false;
            return false;
        }
        entries[made++] = {shared ? name : storeName(name), copy.release()};
        m_children = cXmlChildren(entries, made);
        return true;
    });
    return fits;
}

UInt cXmlNode::readBinary(const Byte* data, const Byte* end, Bool rootTag)
{
    return Engine::guard("Bool cXML::readBinary(const Byte *_s, Bool _root_tag)", [&]() -> UInt {
        const Byte* at = data;
        if (rootTag)
        {
            if (at >= end || *at != '>')
                return 0;
            ++at;
        }
        if (!readNode(at, end, 1))
            return 0;
        return static_cast<UInt>(at - data);
    });
}

Bool cXmlNode::readNode(const Byte*& at, const Byte* end, UInt depth)
{
    if (depth > maxDepth)
        return false;
    UInt count = 0;
    if (!readU32(at, end, count))
        return false;
    // The texts are read whole before they are stored; the count is bounded by the bytes left.
    std::vector<std::pair<WString, WString>> texts;
    for (UInt i = 0; i < count; ++i)
    {
        WString name;
        WString value;
        if (!readWStringAsPascal(at, end, name) || !readWStringAsPascal(at, end, value))
            return false;
        texts.emplace_back(std::move(name), std::move(value));
    }
    if (!texts.empty())
    {
        std::vector<cXmlAttributes::value_type> added;
        added.reserve(texts.size());
        for (const auto& [name, value] : texts)
            added.emplace_back(cXmlText(name), cXmlText(value));
        // A repeated name keeps its first value, and a name the node holds keeps its value.
        mergeAttributes(added, false);
    }
    if (!readU32(at, end, count))
        return false;
    if (count > 0)
    {
        // The children join those the node holds, in child order whichever way the reading ends. A child takes
        // at least 16 bytes, which bounds the room a count can ask for.
        constexpr size_t leastChildBytes = 16;
        size_t held = m_children.size();
        size_t room = held + std::min<size_t>(count, static_cast<size_t>(end - at) / leastChildBytes + 1);
        cXmlChildren::value_type* entries = allocateChildren(room);
        std::copy(m_children.begin(), m_children.end(), entries);
        size_t filled = held;
        struct sStore
        {
            cXmlNode* node;
            cXmlChildren::value_type*& entries;
            size_t& filled;
            ~sStore()
            {
                sortChildren(entries, filled);
                node->m_children = cXmlChildren(entries, filled);
            }
        } store{this, entries, filled};
        String name;
        for (UInt i = 0; i < count; ++i)
        {
            name.clear();
            if (!readStringAsPascal(at, end, name))
                return false;
            if (filled == room)
            {
                room *= 2;
                cXmlChildren::value_type* larger = allocateChildren(room);
                std::copy(entries, entries + filled, larger);
                entries = larger;
            }
            std::unique_ptr<cXmlNode, sNodeDeleter> made(newNode());
            cXmlNode* child = made.get();
            entries[filled++] = {storeName(name), made.release()};
            if (!child->readNode(at, end, depth + 1))
                return false;
        }
    }
    WString text;
    if (!readWStringAsPascal(at, end, text))
        return false;
    // An empty text leaves the node's own as it was.
    if (!text.empty())
    {
        m_text = cXmlText();
        m_textRoom = 0;
        appendText(text);
    }
    return true;
}

char16_t* cXmlNode::allocateUnits(size_t count) const
{
    return static_cast<char16_t*>(m_memory->take(count * sizeof(char16_t), alignof(char16_t)));
}

void cXmlNode::appendText(std::u16string_view more)
{
    if (more.empty())
        return;
    size_t size = m_text.size() + more.size();
    if (size > m_textRoom)
    {
        // The first text is stored in exactly its room; a node whose text grows again (a reused node given more)
        // takes twice the room each time.
        size_t room = m_textRoom == 0 ? size : std::max(size, 2 * m_textRoom);
        char16_t* units = allocateUnits(room);
        std::char_traits<char16_t>::copy(units, m_text.data(), m_text.size());
        m_textUnits = units;
        m_textRoom = room;
    }
    std::char_traits<char16_t>::copy(m_textUnits + m_text.size(), more.data(), more.size());
    m_text = cXmlText(m_textUnits, size);
}

namespace
{

// Sorts by name, keeping entries of one name in their order: insertion for the few attributes of a usual
// element, a merge sort for many.
void sortByName(cXmlAttributes::value_type* entries, size_t count)
{
    // Names mostly differ in their first unit, which decides without a full comparison.
    auto before = [](const cXmlAttributes::value_type& a, const cXmlAttributes::value_type& b) {
        const std::u16string_view& left = a.first;
        const std::u16string_view& right = b.first;
        if (!left.empty() && !right.empty() && left[0] != right[0])
            return left[0] < right[0];
        return left < right;
    };
    if (count > 16)
    {
        std::stable_sort(entries, entries + count, before);
        return;
    }
    for (size_t i = 1; i < count; ++i)
    {
        cXmlAttributes::value_type entry = entries[i];
        size_t j = i;
        for (; j > 0 && before(entry, entries[j - 1]); --j)
            entries[j] = entries[j - 1];
        entries[j] = entry;
    }
}

// The attributes of a node that has none, from Expat's (name, value) list, which holds no name twice.
cXmlAttributes storeAttributes(cXmlMemory& memory, cTextStore& texts, const UInt16** attributes)
{
    using sEntry = cXmlAttributes::value_type;
    size_t count = 0;
    while (attributes[2 * count] != nullptr)
        ++count;
    auto* entries = static_cast<sEntry*>(memory.take(count * sizeof(sEntry), alignof(sEntry)));
    for (size_t i = 0; i < count; ++i)
        new (entries + i) sEntry(texts.store(memory, attributes[2 * i]), texts.store(memory, attributes[2 * i + 1]));
    sortByName(entries, count);
    return cXmlAttributes(entries, count);
}

} // namespace

void cXmlNode::mergeAttributes(std::vector<cXmlAttributes::value_type>& added, Bool addedWin)
{
    // The added texts move into the document's memory, all of one call in one block.
    size_t units = 0;
    for (const auto& [name, value] : added)
        units += name.size() + value.size();
    char16_t* store = units == 0 ? nullptr : allocateUnits(units);
    auto place = [&store](cXmlText& text) {
        if (text.empty())
        {
            text = cXmlText();
            return;
        }
        std::char_traits<char16_t>::copy(store, text.data(), text.size());
        text = cXmlText(store, text.size());
        store += text.size();
    };
    for (auto& [name, value] : added)
    {
        place(name);
        place(value);
    }

    // Winners first: a stable sort then keeps the first entry of each name.
    using sEntry = cXmlAttributes::value_type;
    size_t total = added.size() + m_attributes.size();
    auto* entries = static_cast<sEntry*>(m_memory->take(total * sizeof(sEntry), alignof(sEntry)));
    sEntry* out = entries;
    if (!addedWin)
        out = std::uninitialized_copy(m_attributes.begin(), m_attributes.end(), out);
    out = std::uninitialized_copy(added.begin(), added.end(), out);
    if (addedWin)
        out = std::uninitialized_copy(m_attributes.begin(), m_attributes.end(), out);
    sortByName(entries, total);
    size_t kept = 0;
    for (size_t i = 0; i < total; ++i)
        if (kept == 0 || entries[i].first != entries[kept - 1].first)
            entries[kept++] = entries[i];
    m_attributes = cXmlAttributes(entries, kept);
}

cXmlChildren::value_type* cXmlNode::allocateChildren(size_t count) const
{
    using sEntry = cXmlChildren::value_type;
    auto* entries = static_cast<sEntry*>(m_memory->take(count * sizeof(sEntry), alignof(sEntry)));
    std::uninitialized_default_construct_n(entries, count);
    return entries;
}

cXmlName cXmlNode::storeName(std::string_view name) const
{
    if (name.empty())
        return cXmlName();
    auto* chars = static_cast<char*>(m_memory->take(name.size(), alignof(char)));
    std::char_traits<char>::copy(chars, name.data(), name.size());
    return cXmlName(chars, name.size());
}

cXmlNode* cXmlNode::firstChild(std::string_view name) const
{
    auto found = m_children.find(name);
    return found != m_children.end() ? static_cast<cXmlNode*>(found->second) : nullptr;
}

cXmlNode::sChildIndex& cXmlNode::indexChildren(sParseState& parse)
{
    if (m_index != nullptr)
        return *m_index;
    parse.indexes.push_back(std::make_unique<sChildIndex>(this, m_memory));
    sChildIndex& index = *parse.indexes.back();
    for (const auto& [name, child] : m_children)
        index.children.emplace_hint(index.children.end(), name, static_cast<cXmlNode*>(child));
    if (sParseState::sOpenElement* open = parse.openOf(this))
    {
        for (const auto& [name, child] : open->started)
            index.children.emplace_hint(index.children.end(), name, static_cast<cXmlNode*>(child));
        open->started.clear();
    }
    // The table's entries stay where they are, unused, until the parse ends.
    m_children = cXmlChildren();
    m_index = &index;
    return index;
}

template <class Visit> void cXmlNode::visitChildren(sParseState* parse, const cXmlNode* node, Visit visit)
{
    if (parse != nullptr)
    {
        sParseState::sOpenElement* open = parse->openOf(node);
        if (node->m_index != nullptr || (open != nullptr && !open->started.empty()))
        {
            // Reading does not change the children: the index is how they are held while the parse runs.
            for (const auto& [name, child] : const_cast<cXmlNode*>(node)->indexChildren(*parse).children)
                if (!visit(name, child))
                    return;
            return;
        }
    }
    for (const auto& [name, child] : node->m_children)
        if (!visit(name, static_cast<cXmlNode*>(child)))
            return;
}

cXmlNode* cXmlNode::findChild(sParseState* parse, std::string_view name, size_t nth)
{
    if (parse != nullptr)
    {
        sParseState::sOpenElement* open = parse->openOf(this);
        if (m_index != nullptr || (open != nullptr && !open->started.empty()))
        {
            auto& children = indexChildren(*parse).children;
            auto found = children.lower_bound(name);
            for (; nth > 0 && found != children.end() && found->first == name; --nth)
                ++found;
            return found != children.end() && found->first == name ? found->second : nullptr;
        }
    }
    auto [first, last] = m_children.equal_range(name);
    return nth < static_cast<size_t>(last - first) ? static_cast<cXmlNode*>(first[nth].second) : nullptr;
}

void cXmlNode::appendChild(sParseState& parse, cXmlName name, cXmlNode* child)
{
    // A node that holds children already (one copied or reused) takes more through an index, which places each
    // after those of its name without moving the others.
    if (m_index == nullptr && !m_children.empty())
        indexChildren(parse);
    if (m_index != nullptr)
    {
        m_index->children.emplace_hint(m_index->children.end(), name, child);
        return;
    }
    sParseState::sOpenElement& open = parse.open[m_openSlot - 1];
    // Names met again are the same stored characters, equal without a comparison.
    if (open.ordered && !open.started.empty() && name.data() != open.started.back().first.data() &&
        name < open.started.back().first)
        open.ordered = false;
    open.started.emplace_back(name, child);
}

void cXmlNode::removeChildren(sParseState& parse, std::string_view name)
{
    auto& children = indexChildren(parse).children;
    auto [first, last] = children.equal_range(name);
    for (auto it = first; it != last; ++it)
        deleteNode(it->second);
    children.erase(first, last);
}

void cXmlNode::closeChildren(sParseState& parse)
{
    sParseState::sOpenElement* open = parse.openOf(this);
    if (open == nullptr || open->started.empty())
        return;
    // Only a node without children takes started ones without an index: they are its whole table.
    using sEntry = cXmlChildren::value_type;
    size_t count = open->started.size();
    auto* entries = static_cast<sEntry*>(m_memory->take(count * sizeof(sEntry), alignof(sEntry)));
    std::uninitialized_copy(open->started.begin(), open->started.end(), entries);
    if (!open->ordered)
        sortChildren(entries, count);
    m_children = cXmlChildren(entries, count);
    open->started.clear();
}

void cXmlNode::finishChildren(sParseState& parse)
{
    for (size_t slot = parse.openCount; slot-- > 0;)
        if (cXmlNode* node = parse.open[slot].node)
        {
            node->closeChildren(parse);
            node->m_openSlot = 0;
        }
    for (auto& index : parse.indexes)
    {
        cXmlNode* node = index->node;
        if (node == nullptr)
            continue;
        cXmlChildren::value_type* entries = node->allocateChildren(index->children.size());
        size_t filled = 0;
        for (const auto& [name, child] : index->children)
            entries[filled++] = {name, child};
        node->m_children = cXmlChildren(entries, filled);
        node->m_index = nullptr;
        index->node = nullptr;
    }
    parse.indexes.clear();
}

UInt cXmlNode::get(const String& name, TAG_LIST& result) const
{
    return Engine::guard("UInt cXML::get(const String &_prop_name, TAG_LIST &_res) const", [&]() -> UInt {
        UInt count = 0;
        auto range = m_children.equal_range(name);
        for (auto it = range.first; it != range.second; ++it, ++count)
            result.push_back(it->second);
        return count;
    });
}

Bool cXmlNode::get(const String& name, iXML*& result) const
{
    cXmlNode* child = firstChild(name);
    if (child == nullptr)
        return false;
    result = child;
    return true;
}

Bool cXmlNode::get(UInt index, iXML*& result, String* name) const
{
    return Engine::guard("Bool cXML::get(UInt _index, iXML *&_res, String *_name) const", [&]() -> Bool {
        if (index >= m_children.size())
            return false;
        const auto& entry = m_children[index];
        result = entry.second;
        if (name != nullptr)
            *name = entry.first;
        return true;
    });
}

namespace
{

template <class T, class Read> Bool readChild(const cXmlNode* child, T& result, Read read)
{
    return Engine::guard("template Bool cXML::getNode(const String &_prop_name, _Class &_res) const", [&]() -> Bool {
        if (child == nullptr)
            return false;
        result = read(child);
        return true;
    });
}

} // namespace

Bool cXmlNode::getNode(const String& name, Bool& result) const
{
    return readChild(firstChild(name), result, [](const cXmlNode* c) { return c->getTextBool(); });
}

Bool cXmlNode::getNode(const String& name, DXColor& result) const
{
    return readChild(firstChild(name), result, [](const cXmlNode* c) { return c->getTextDXColor(); });
}

Bool cXmlNode::getNode(const String& name, Vector2& result) const
{
    return readChild(firstChild(name), result, [](const cXmlNode* c) { return c->getTextVector2(); });
}

Bool cXmlNode::getNode(const String& name, LongLong& result) const
{
    return readChild(firstChild(name), result, [](const cXmlNode* c) { return c->getTextLongLong(); });
}

Bool cXmlNode::getNode(const String& name, Double& result) const
{
    return readChild(firstChild(name), result, [](const cXmlNode* c) { return c->getTextDouble(); });
}

Bool cXmlNode::getNode(const String& name, Float& result) const
{
    return readChild(firstChild(name), result, [](const cXmlNode* c) { return c->getTextFloat(); });
}

Bool cXmlNode::getNode(const String& name, ULong& result) const
{
    return readChild(firstChild(name), result, [](const cXmlNode* c) { return c->getTextULong(); });
}

Bool cXmlNode::getNode(const String& name, Int& result) const
{
    return readChild(firstChild(name), result, [](const cXmlNode* c) { return c->getTextInt(); });
}

Bool cXmlNode::getNode(const String& name, WString& result) const
{
    return Engine::guard("Bool cXML::getNode(const String &_prop_name, WString &_res) const", [&]() -> Bool {
        const cXmlNode* child = firstChild(name);
        if (child == nullptr)
            return false;
        result = WString(child->m_text);
        return true;
    });
}

Bool cXmlNode::getNode(const String& name, String& result) const
{
    return Engine::guard("Bool cXML::getNode(const String &_prop_name, String &_res) const", [&]() -> Bool {
        const cXmlNode* child = firstChild(name);
        if (child == nullptr)
            return false;
        result = toString(WString(child->m_text));
        return true;
    });
}

UInt cXmlNode::getAllNodes(const String& name, TAG_LIST& result) const
{
    get(name, result);
    for (const auto& [childName, child] : m_children)
        child->getAllNodes(name, result);
    return static_cast<UInt>(result.size());
}

String cXmlNode::getTextString() const
{
    String result;
    result.reserve(m_text.size());
    for (char16_t unit : m_text)
    {
        if (unit > 0xFF)
            break;
        result.push_back(static_cast<char>(unit));
    }
    return result;
}

Float cXmlNode::getTextFloat() const
{
    Float value = 0;
    return fromWString(m_text, value);
}

Double cXmlNode::getTextDouble() const
{
    Double value = 0;
    return fromWString(m_text, value);
}

Int cXmlNode::getTextInt() const
{
    Int value = 0;
    return fromWString(m_text, value);
}

UInt cXmlNode::getTextUInt() const
{
    UInt value = 0;
    TextValue::readUnsignedDecimal(m_text, value);
    return value;
}

Long cXmlNode::getTextLong() const
{
    Long value = 0;
    return fromWString(m_text, value);
}

ULong cXmlNode::getTextULong() const
{
    ULong value = 0;
    return fromWString(m_text, value);
}

LongLong cXmlNode::getTextLongLong() const
{
    LongLong value = 0;
    return fromWString(m_text, value);
}

Vector2 cXmlNode::getTextVector2() const
{
    Vector2 value;
    return fromWString(m_text, value);
}

DXColor cXmlNode::getTextDXColor() const
{
    // Unlike fromWString there is no length rule: the value's top byte is always the alpha.
    UInt packed = 0;
    if (!TextValue::readHexadecimal(m_text, packed))
        return DXColor();
    return DXColor(TextValue::channel(packed, 16), TextValue::channel(packed, 8), TextValue::channel(packed, 0),
                   TextValue::channel(packed, 24));
}

Bool cXmlNode::getTextBool() const
{
    Bool value = false;
    return fromWString(m_text, value);
}

const iXML::ATTRIBUTE_MAP::const_iterator* cXmlNode::operator[](UInt index) const
{
    static ATTRIBUTE_MAP::const_iterator shared;
    if (index >= m_attributes.size())
        return nullptr;
    shared = std::next(m_attributes.begin(), index);
    return &shared;
}

namespace
{

const cXmlText& emptyText()
{
    static const cXmlText empty;
    return empty;
}

} // namespace

const cXmlText& cXmlNode::operator[](const char16_t* name) const
{
    return Engine::guard("WString cXML::operator[](const wchar_t *_prop_name) const", [&]() -> const cXmlText& {
        if (name == nullptr)
            return emptyText();
        auto found = m_attributes.find(name);
        return found != m_attributes.end() ? found->second : emptyText();
    });
}

const cXmlText& cXmlNode::operator[](const WString& name) const
{
    return Engine::guard("WString cXML::operator[](const WString &_prop_name) const", [&]() -> const cXmlText& {
        auto found = m_attributes.find(name);
        return found != m_attributes.end() ? found->second : emptyText();
    });
}

UInt cXmlNode::getNodeCount(const String& name) const
{
    return Engine::guard("UInt cXML::getNodeCount(const String &_prop_name) const",
                         [&] { return static_cast<UInt>(m_children.count(name)); });
}
