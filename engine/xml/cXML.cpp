#include "engine/xml/cXML.h"

#include "engine/core/Guard.h"
#include "engine/files/cFileManager.h"
#include "engine/files/cRealFile.h"
#include "engine/text/conversions.h"

#include <memory>
#include <vector>


#include <expat.h>

static_assert(sizeof(XML_Char) == sizeof(char16_t), "Expat must be the 16-bit character build");

struct cXMLBuilder
{
    std::vector<cXML*> stack;
    cXML* root = nullptr;
    bool sawRoot = false;

    static void onStart(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        auto* self = static_cast<cXMLBuilder*>(data);
        cXML* node = nullptr;
        if (!self->sawRoot)
        {
            self->sawRoot = true;
            node = self->root;
        }
        else
        {
            node = new cXML();
            cXML* parent = self->stack.back();
            parent->m_children.emplace(toString(reinterpret_cast<const char16_t*>(name)), node);
        }
        for (size_t i = 0; attributes[i] != nullptr; i += 2)
            node->m_attributes[reinterpret_cast<const char16_t*>(attributes[i])] =
                reinterpret_cast<const char16_t*>(attributes[i + 1]);
        self->stack.push_back(node);
    }

    static void onEnd(void* data, const XML_Char*)
    {
        static_cast<cXMLBuilder*>(data)->stack.pop_back();
    }

    static void onText(void* data, const XML_Char* text, int length)
    {
        auto* self = static_cast<cXMLBuilder*>(data);
        if (!self->stack.empty())
            self->stack.back()->m_text.append(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(length));
    }
};

namespace
{

std::vector<char> readAll(iFile& file)
{
    std::vector<char> bytes(file.getSize());
    bytes.resize(file.read(bytes.data(), static_cast<ULong>(bytes.size())));
    file.close();
    return bytes;
}

} // namespace

cXML::cXML() : cResource(String()) {}

cXML::cXML(const String& path) : cResource(path)
{
    Engine::guard("cXML::cXML(const String &_path)", [&] {
        auto* files = cFileManager::getInstance();
        if (files == nullptr)
            throw Engine::cTrace("No file index for " + path);
        std::unique_ptr<iFile> file(files->open(path));
        std::vector<char> bytes = readAll(*file);
        parse(bytes.data(), bytes.size(), path);
    });
}

cXML::cXML(const WString& fullPath, Bool) : cResource(toString(fullPath))
{
    Engine::guard("cXML::cXML(const String &_path)", [&] {
        cRealFile file(fullPath);
        std::vector<char> bytes = readAll(file);
        parse(bytes.data(), bytes.size(), toString(fullPath));
    });
}

cXML::~cXML() noexcept(false)
{
    for (auto& [name, child] : m_children)
        delete static_cast<cXML*>(child);
    m_children.clear();
}

void cXML::parse(const char* data, size_t size, const String& name)
{
    cXMLBuilder builder;
    builder.root = this;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, &cXMLBuilder::onStart, &cXMLBuilder::onEnd);
    XML_SetCharacterDataHandler(parser, &cXMLBuilder::onText);
    if (XML_Parse(parser, data, static_cast<int>(size), 1) == XML_STATUS_ERROR)
    {
        String message = String("XML parse error in ") + name + ": " + XML_ErrorString(XML_GetErrorCode(parser)) +
                         " line " + toString(static_cast<Int>(XML_GetCurrentLineNumber(parser))) + " col " +
                         toString(static_cast<Int>(XML_GetCurrentColumnNumber(parser)));
        XML_ParserFree(parser);
        throw Engine::cTrace(message);
    }
    XML_ParserFree(parser);
}

UInt cXML::get(const String& name, TAG_LIST& result) const
{
    UInt count = 0;
    auto range = m_children.equal_range(name);
    for (auto it = range.first; it != range.second; ++it, ++count)
        result.push_back(it->second);
    return count;
}

Bool cXML::get(const String& name, iXML*& result) const
{
    auto found = m_children.find(name);
    if (found == m_children.end())
        return false;
    result = found->second;
    return true;
}

Bool cXML::get(UInt index, iXML*& result, String* name) const
{
    if (index >= m_children.size())
        return false;
    auto it = std::next(m_children.begin(), index);
    result = it->second;
    if (name != nullptr)
        *name = it->first;
    return true;
}

const WString& cXML::operator[](const WString& name) const
{
    static const WString empty;
    auto found = m_attributes.find(name);
    return found != m_attributes.end() ? found->second : empty;
}

UInt cXML::getNodeCount(const String& name) const
{
    return static_cast<UInt>(m_children.count(name));
}
