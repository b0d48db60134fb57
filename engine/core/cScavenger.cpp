/*
 * Holds discarded views in a map keyed by creation serial, each with the tag of its discard site.
 * freeAll detaches all of them from their parents, each under a guard labelled with its tag, and
 * only then deletes them. It works from a copied list of serial and pointer pairs, because the
 * views' destructors call forget and so change the map while it runs.
 */
#include "engine/core/cScavenger.h"

#include "engine/Ui/cView.h"
#include "engine/core/Guard.h"

cScavenger::RECORD& cScavenger::entries()
{
    // Built on first use, so add and forget find it whenever they are first called.
    static RECORD views;
    return views;
}

std::vector<std::pair<std::uint64_t, cView*>>& cScavenger::deletionList()
{
    static std::vector<std::pair<std::uint64_t, cView*>> views;
    return views;
}

String cScavenger::makeTag(const char* file, Int line)
{
    return String(file != nullptr ? file : "") + ":" + std::to_string(line);
}

void cScavenger::record(cView* view, const String& tag)
{
    sEntry& entry = entries()[view->getSerial()];
    entry.view = view;
    entry.tag = tag;
}

void cScavenger::forget(cView* view)
{
    if (view != nullptr)
        entries().erase(view->getSerial());
}

void cScavenger::freeAll()
{
    Engine::guard("cScavenger::freeAll()", [&] {
        RECORD& record = entries();
        if (record.empty())
            return;
        auto& list = deletionList();
        // The list is static and reused; it is emptied before and after each call, so it never
        // keeps pointers to deleted views.
        list.clear();
        for (auto& item : record)
        {
            cView* view = item.second.view;
            Engine::guard(item.second.tag.c_str(), [&] { view->setParent(nullptr); });
            list.emplace_back(item.first, view);
        }
        for (auto& [serial, view] : list)
        {
            // A view already deleted by another one's destructor has left the record: it is not deleted twice.
            auto found = record.find(serial);
            if (found == record.end() || found->second.view != view)
                continue;
            try
            {
                delete view;
            }
            catch (...)
            {
                // The destructor normally erased the entry already; its tag is then empty.
                auto failed = record.find(serial);
                String tag = failed != record.end() ? failed->second.tag : String();
                Engine::rethrowWithLabel(tag.c_str());
            }
        }
        list.clear();
    });
}
