#pragma once
// The engine object: builds every engine singleton in a fixed order, keeps one copy of the program running,
// creates the window, runs the message loop and tears everything down in a fixed order.
#include "engine/core/cEngineBase.h"

class cEngine : public cEngineBase
{
public:
    explicit cEngine(sContext& context);
    ~cEngine() noexcept(false) override;

    Bool process() override;
    void toggleFullscreen() override;
    void pumpMessages() override;
    Platform::WindowId getHWND() override { return m_window; }
    void* getHInstance() override { return m_instance; }

    Platform::WindowId createWindow(void* instance, WString windowClassName);
    const WString& getWindowClassName() const { return m_windowClassName; }

    // "Brannik_" and the program file's name, lowered; empty when the path has no folder part.
    static WString makeWindowClassName(const WString& programPath);
    // The program's folder (with its separator) followed by the data folder as given; an absolute data folder
    // as it is.
    static WString makeBaseFolder(const WString& programPath, const char* dataFolder);

private:
    void* m_instance = nullptr;
    Platform::WindowId m_window = 0;
    WString m_windowClassName;
};

// The window procedure: answers one message; the engine and its singletons are reached through their
// instance pointers and every step whose singleton does not exist is skipped.
Long windowProcedure(const Platform::sMessage& message);
