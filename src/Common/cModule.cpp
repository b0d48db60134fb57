/*
 * Drives a module through its statuses: setStatus stores a status and runs its entry step, and
 * process runs one loading or creation step per frame, or moves straight on when the matching flag
 * is off. Loading walks the load list by index and creates at most one resource per frame. Each
 * created resource is kept in m_loadedResources until discardUnions releases it. Progress is steps
 * done over files plus unions, so loading fills the first share of the bar and creation the rest.
 * A static table indexed by role lets find and tellSwitchStarting reach the living modules.
 */
#include "src/Common/cModule.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/core/cLogic.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cApplication.h"
#include "src/Common/cPreloader.h"

#include <algorithm>
#include <list>

namespace
{

// A frame's visits end once more than this many files were visited.
constexpr UInt visitsPerFrame = 10;

// The "Path" and "Recursive" attributes of one entry of "Folders" or "Files".
String readPath(const iXML* entry)
{
    String path;
    // Callers skip an empty path.
    fromWString((*entry)[u"Path"], path);
    return path;
}

void setLoading(Bool loading)
{
    // Without a logic instance, the flag is not set.
    if (auto* logic = cLogic::getInstance())
        logic->loading = loading;
}

} // namespace

cModule::cModule(const String& xmlFile, eModuleRole role) : cView(nullptr), m_xmlFile(xmlFile)
{
    Engine::guard("cModule::cModule(const String& _xml_file)", [&] {
        auto* files = cFileManager::getInstance();
        // With no name, no file manager or an unknown file, the class defaults stay: NeedPreload
        // false, NeedContinuousCtor true, ShowPreload false, ClearUnused true.
        if (xmlFile.empty() || files == nullptr || !files->isExist(xmlFile))
            return;
        iXML* document = cResourceManager::getInstance()->getXML(xmlFile);
        // Not the virtual call: a derived module is not built yet.
        cModule::loadXML(document);
        document->release();
    });
    // Registered last, so a module whose construction failed is never found.
    cModule*& slot = s_byRole[static_cast<size_t>(role)];
    // A role already held keeps its first module, and the later one keeps m_role None, so its
    // destructor leaves the slot alone.
    if (role != eModuleRole::None && slot == nullptr)
    {
        slot = this;
        m_role = role;
    }
}

cModule::~cModule() noexcept(false)
{
    // The slot is cleared before the guarded cleanup, so find stops returning this module before
    // it is torn down.
    if (m_role != eModuleRole::None)
        s_byRole[static_cast<size_t>(m_role)] = nullptr;
    Engine::guard("cModule::~cModule()", [&] {
        cModule::discardUnions();
        m_loadList.clear();
        m_fileList.clear();
        m_loadedResources.clear();
    });
}

cModule* cModule::find(eModuleRole role)
{
    // None maps to slot 0 of the table, but no module ever takes that slot.
    return role == eModuleRole::None ? nullptr : s_byRole[static_cast<size_t>(role)];
}

void cModule::tellSwitchStarting()
{
    for (cModule* module : s_byRole)
        if (module != nullptr)
            module->onSwitchStarting();
}

void cModule::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    keys.insert(keys.end(), {u"NeedContinuousCtor", u"NeedPreload", u"ShowPreload", u"ClearUnused"});
}

void cModule::loadXML(iXML* xml)
{
    Engine::guard("void cModule::loadXML(iXML* xml_doc)", [&] {
        // The list is cleared before the null check, so a null document leaves an empty file list
        // while the flags keep their values.
        m_fileList.clear();
        if (xml == nullptr)
            return;
        fromWString((*xml)[u"NeedContinuousCtor"], NeedContinuousCtor);
        fromWString((*xml)[u"NeedPreload"], NeedPreload);
        fromWString((*xml)[u"ShowPreload"], ShowPreload);
        fromWString((*xml)[u"ClearUnused"], ClearUnused);

        iXML* list = nullptr;
        if (xml->get("Folders", list) && list != nullptr)
        {
            // Names from every Folders entry gather here and are then appended to the file list
            // together.
            std::list<String> names;
            iXML* entry = nullptr;
            // The loop ends at the first index that get cannot read.
            for (UInt i = 0; list->get(i, entry, nullptr); ++i)
            {
                Bool recursive = false;
                fromWString((*entry)[u"Recursive"], recursive);
                const String path = readPath(entry);
                if (!path.empty())
                    cFileManager::getInstance()->getIndexedFilenames(path, names, recursive);
            }
            m_fileList.insert(m_fileList.end(), names.begin(), names.end());
        }
        if (xml->get("Files", list) && list != nullptr)
        {
            iXML* entry = nullptr;
            for (UInt i = 0; list->get(i, entry, nullptr); ++i)
            {
                const String path = readPath(entry);
                if (!path.empty())
                    m_fileList.push_back(path);
            }
        }
    });
}

void cModule::setStatus(const eModuleStatus _status)
{
    Engine::guard("void cModule::setStatus(const eModuleStatus _status)", [&] {
        if (_status == m_status)
            return;
        m_status = _status;
        switch (_status)
        {
        case eModuleStatus::Hibernating:
            onHybernate();
            break;
        case eModuleStatus::Loading:
            startLoading();
            break;
        case eModuleStatus::Creating:
            startCreating();
            break;
        case eModuleStatus::Prepared:
            onPrepared();
            break;
        case eModuleStatus::Running:
            startRunning();
            break;
        case eModuleStatus::Finishing:
            onRunFinish();
            break;
        }
    });
}

void cModule::process()
{
    Engine::guard("void cModule::process()", [&] {
        cView::process();
        // Without NeedPreload, Loading turns into Creating in the frame it is first seen. Because
        // of the else, the Creating branch first runs on the next frame.
        if (m_status == eModuleStatus::Loading)
        {
            if (NeedPreload)
                onLoading();
            else
                setStatus(eModuleStatus::Creating);
        }
        else if (m_status == eModuleStatus::Creating)
        {
            if (NeedContinuousCtor)
                onCreating();
            else
                setStatus(eModuleStatus::Prepared);
        }
    });
}

void cModule::reportProgress(Float progress)
{
    if (auto* preloader = cPreloader::getInstance())
        preloader->setCurrent(progress);
}

void cModule::collectResources()
{
    Engine::guard("void cModule::collectResources()", [&] { m_loadList = m_fileList; });
}

void cModule::addFolder(const String& _folder, const Bool _recursive)
{
    Engine::guard("void cModule::addFolder(const String& _folder, const bool _recursive)", [&] {
        std::list<String> names;
        cFileManager::getInstance()->getIndexedFilenames(_folder, names, _recursive);
        m_loadList.insert(m_loadList.end(), names.begin(), names.end());
        const auto* cache = cResourceManager::getInstance();
        std::erase_if(m_loadList, [cache](const String& name) { return cache->getLoadedResource(name) != nullptr; });
    });
}

void cModule::startLoading()
{
    Engine::guard("void cModule::startLoading()", [&] {
        collectResources();
        setLoading(true);
        // The count is taken after collectResources, so folders a derived module adds there are
        // counted.
        m_fileCount = static_cast<UInt>(m_loadList.size());
        m_cursor = 0;
        m_stepCounter = 0;
        // Enabled so that process runs the loading and creation steps; onRunFinish disables the
        // module again.
        enable();
        show();
        if (auto* preloader = cPreloader::getInstance())
        {
            // An empty load list keeps the loading screen hidden, even with ShowPreload.
            if (ShowPreload && m_fileCount > 0)
            {
                preloader->setCurrent(0.0f);
                preloader->show();
            }
            else
                preloader->hide();
        }
    });
}

void cModule::onLoading()
{
    Engine::guard("void cModule::onLoading()", [&] {
        auto* cache = cResourceManager::getInstance();
        auto* files = cFileManager::getInstance();
        // Both counts are unsigned; the progress is their quotient as a Float.
        const auto progress = [this] {
            // With 20 files and 5 unions, progress after 10 visits is 10 / 25 = 0.4.
            return static_cast<Float>(m_stepCounter) / static_cast<Float>(m_fileCount + getUnionCount());
        };
        UInt visits = 0;
        for (;;)
        {
            // Once every entry has been visited, a last progress is reported and onLoadFinish
            // moves the status to Creating.
            if (m_cursor >= m_loadList.size())
            {
                reportProgress(progress());
                onLoadFinish();
                return;
            }
            Bool over = false;
            const String& name = m_loadList[m_cursor];
            // A file that is already cached or absent from disk still counts as a step but costs
            // nothing; only a created resource ends the frame early.
            if (!cache->isResourceLoaded(name) && files->isExist(name))
            {
                if (iResource* resource = cache->getResourceByPath(name))
                {
                    m_loadedResources.push_back(resource);
                    over = true;
                }
            }
            ++m_cursor;
            ++m_stepCounter;
            // visits reaches 11 before the test passes, so eleven visits end the frame even when
            // nothing was created.
            if (++visits > visitsPerFrame)
                over = true;
            if (over)
            {
                if (ShowPreload && m_fileCount > 0)
                    reportProgress(progress());
                return;
            }
        }
    });
}

void cModule::onLoadFinish()
{
    Engine::guard("void cModule::onLoadFinish()", [&] { setStatus(eModuleStatus::Creating); });
}

void cModule::startCreating()
{
    // Resets the counter that loading left at the number of visited files, so from here it counts
    // unions.
    Engine::guard("void cModule::startCreating()", [&] { m_stepCounter = 0; });
}

void cModule::onCreating()
{
    Engine::guard("void cModule::onCreating()", [&] {
        const UInt unions = getUnionCount();
        // With 3 unions, three calls count steps 1 to 3 over three frames and the fourth call
        // finishes; with no unions, the first call finishes.
        if (m_stepCounter >= unions)
        {
            onCreateFinish();
            return;
        }
        ++m_stepCounter;
        // Carries on from the loading share: with 20 files and 5 unions, step 2 reports 22 / 25 =
        // 0.88.
        if (ShowPreload && m_fileCount > 0)
            reportProgress(static_cast<Float>(m_fileCount + m_stepCounter) / static_cast<Float>(unions + m_fileCount));
    });
}

void cModule::onCreateFinish()
{
    Engine::guard("void cModule::onCreateFinish()", [&] { setStatus(eModuleStatus::Prepared); });
}

void cModule::onPrepared()
{
    Engine::guard("void cModule::onPrepared()", [&] {
        if (ShowPreload)
            if (auto* preloader = cPreloader::getInstance())
                preloader->hide();
        if (auto* application = cApplication::getInstance())
            application->onModuleLoaded(this);
    });
}

void cModule::startRunning()
{
    Engine::guard("void cModule::startRunning()", [&] {
        // The log tells which screen phase the player is in, and from when.
        sysLog("Module running: " + m_xmlFile);
        // Clears the loading flag that startLoading set.
        setLoading(false);
        if (ClearUnused)
            if (auto* cache = cResourceManager::getInstance())
                cache->freeReleasedResources();
    });
}

void cModule::onRunFinish()
{
    Engine::guard("void cModule::onRunFinish()", [&] { disable(); });
}

void cModule::onHybernate()
{
    Engine::guard("void cModule::onHybernate()", [&] {
        hide();
        // Called through the virtual, so a derived module drops its screens too.
        discardUnions();
    });
}

void cModule::discardUnions()
{
    Engine::guard("void cModule::discardUnions()", [&] {
        // Without ClearUnused, the resources keep this module's references and stay loaded.
        if (!ClearUnused)
            return;
        for (iResource* resource : m_loadedResources)
            resource->release();
        m_loadedResources.clear();
        m_loadList.clear();
        m_cursor = 0;
        if (freeEffectPrototypes != nullptr)
            freeEffectPrototypes();
        if (auto* cache = cResourceManager::getInstance())
            cache->freeReleasedResources();
    });
}
