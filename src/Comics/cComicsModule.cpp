/*
 * Runs the comics module around the single comics: each hook runs the module base first and then
 * passes on to the comics when one exists. Scenes are built on the first creation step, and the
 * comics starts once the base runs. The comics and backdrop are discarded before the base drops
 * its resources.
 */
#include "src/Comics/cComicsModule.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "src/Comics/cComics.h"
#include "src/Common/cModuleBackdrop.h"

namespace
{
// Both the base module and the backdrop read this file, so they lay out from the same source.
const String moduleFile = "Modules/ComicsModule.xml";
}

cComicsModule::cComicsModule() : cModule(moduleFile, eModuleRole::Comics) {}

cComicsModule::~cComicsModule() noexcept(false) = default;

void cComicsModule::enabled()
{
    Engine::guard("void cComicsModule::enabled()", [&] {
        cModule::enabled();
        if (cComics* comics = cComics::getInstance())
            comics->enable();
    });
}

void cComicsModule::disabled()
{
    Engine::guard("void cComicsModule::disabled()", [&] {
        cModule::disabled();
        if (cComics* comics = cComics::getInstance())
            comics->disable();
    });
}

void cComicsModule::onCreating()
{
    Engine::guard("void cComicsModule::onCreating()", [&] {
        // Only the first step builds; later steps go straight to the base's count.
        if (getStepCounter() == 0)
        {
            if (m_backdrop == nullptr)
                m_backdrop = new cModuleBackdrop(this, moduleFile);
            // The comics must already exist here, since its constructor is what reads the comics
            // node these scenes come from.
            if (cComics* comics = cComics::getInstance())
                comics->loadScenes();
        }
        cModule::onCreating();
    });
}

void cComicsModule::onPrepared()
{
    Engine::guard("void cComicsModule::onPrepared()", [&] { cModule::onPrepared(); });
}

void cComicsModule::startRunning()
{
    Engine::guard("void cComicsModule::startRunning()", [&] {
        cModule::startRunning();
        if (cComics* comics = cComics::getInstance())
            comics->start();
    });
}

void cComicsModule::discardUnions()
{
    Engine::guard("void cComicsModule::discardUnions()", [&] {
        if (cComics* comics = cComics::getInstance())
            discard(comics);
        if (m_backdrop != nullptr)
            discard(m_backdrop);
        // Cleared so that a later creation step builds a new backdrop instead of keeping the
        // discarded one.
        m_backdrop = nullptr;
        cModule::discardUnions();
    });
}
