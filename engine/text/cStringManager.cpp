/*
 * Holds the translation table and, while collecting, the set of texts that had no translation. The
 * constructor fills the table from the strings document. `getString` answers from the table, or
 * else from one static string. While collecting, a missing text is prefixed and stored, so the
 * same text later comes from the table. At destruction the collected texts are turned into XML by
 * `makeDump` and written by `writeDump`.
 */
#include "engine/text/cStringManager.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/textWriting.h"
#include "engine/text/conversions.h"
#include "engine/xml/iXML.h"

#include <memory>

namespace
{

const char* stringsFile = "sys/strings.xml";

} // namespace

cStringManager::cStringManager()
{
    Engine::guard("cStringManager::cStringManager()", [&] {
        if (cConstants* constants = cConstants::getInstance())
            constants->getPropertyT("game", "DumpStrings", m_dump_strings);

        cFileManager* files = cFileManager::getInstance();
        // Without the file index or the file, the table stays empty and every lookup returns the
        // text itself.
        if (files == nullptr || !files->isExist(stringsFile))
            return;
        iXML* document = cResourceManager::getInstance()->getXML(stringsFile);
        auto child = document->getFirst();
        // The child iterator moves in step with the counter; each child's second member is the
        // node that holds the text and translation pair.
        for (UInt i = 0; i < document->getChildCount(); ++i, ++child)
        {
            WString text;
            WString translation;
            child->second->getNode("text", text);
            child->second->getNode("translation", translation);
            // A text that appears twice keeps the translation of its last entry.
            m_strings[text] = translation;
        }
        document->release();
    });
}

cStringManager::~cStringManager() noexcept(false)
{
    Engine::guard("cStringManager::~cStringManager()", [&] {
        if (!m_dump_strings)
            return;
        // A dump that cannot be written is logged, not raised: the rest of the engine's shut-down must
        // run.
        try
        {
            writeDump();
        }
        catch (...)
        {
            sysLog("The string dump was not written:\n" + Engine::getCallStack());
        }
    });
}

const WString& cStringManager::getString(const WString& _string) const
{
    static WString result;
    return Engine::guard("const WString& cStringManager::getString(const WString& _string) const",
                         [&]() -> const WString& {
                             // An empty text comes back as the argument itself and is never
                             // prefixed or collected.
                             if (_string.empty())
                                 return _string;
                             auto found = m_strings.find(_string);
                             if (found != m_strings.end())
                                 return found->second;
                             // The argument may be the static result of an earlier call: copy it first.
                             const WString source = _string;
                             // Without collecting, the copy is returned but not stored, so every
                             // later lookup of the same text copies again.
                             result = source;
                             if (m_dump_strings)
                             {
                                 // For example, "Play" becomes "!!!!!!!Play".
                                 result = u"!!!!!!!" + source;
                                 // Storing the prefixed form makes the next lookup of this text a
                                 // table hit; the set keeps each text once.
                                 m_strings[source] = result;
                                 m_missing.insert(source);
                             }
                             return result;
                         });
}

WString cStringManager::makeDump() const
{
    WString text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Strings>";
    // The set iterates in sorted order, so the dump lists the texts sorted, each once.
    for (const WString& source : m_missing)
    {
        // The source is offered as its own translation, escaped the same way in both elements.
        const WString escaped = escapeXml(source);
        text += u"<s>\n<text>" + escaped + u"</text>\n<translation>" + escaped + u"</translation>\n</s>";
    }
    text += u"</Strings>";
    return text;
}

void cStringManager::writeDump() const
{
    Engine::guard("void cStringManager::writeDump() const", [&] {
        const WString text = makeDump();
        std::unique_ptr<iFile> file(cFileManager::getInstance()->create(dumpFileName, true));
        if (!file)
            throw "The string dump could not be created.";
        // The count returned is compared in bytes. For example, 10 UTF-16 units must report 20
        // bytes written.
        const ULong written = writeWStringAsRaw(file.get(), text.data(), static_cast<ULong>(text.size()));
        // The file object is deleted before the check, on both the success path and the throw
        // path.
        file.reset();
        if (written != text.size() * sizeof(char16_t))
            throw "The string dump was cut short.";
    });
}
