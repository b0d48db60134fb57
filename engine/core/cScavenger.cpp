#include "engine/core/cScavenger.h"

#include "engine/Ui/cView.h"

#include <vector>

std::map<cView*, String>& cScavenger::record()
{
    static std::map<cView*, String> views;
    return views;
}

void cScavenger::add(cView* view, const char* file, Int line)
{
    if (view == nullptr)
        throw "discard";
    record()[view] = String(file) + ":" + std::to_string(line);
}

void cScavenger::freeAll()
{
    if (record().empty())
        return;
    std::vector<cView*> views;
    for (auto& [view, tag] : record())
        views.push_back(view);
    for (cView* view : views)
        view->setParent(nullptr);
    while (!record().empty())
        delete record().begin()->first;
}

void cScavenger::forget(cView* view)
{
    record().erase(view);
}
