#pragma once
// The base of every screen phase (logo, menu, shop, level, comics): a top-level view that reads from its module
// file which resources it needs, loads them a few per frame under the loading screen, builds its screens (its
// unions) one per frame and then tells the application it is prepared. Only setStatus changes the status, and
// only the application calls it from outside; the module's own process moves it through loading and creating.
// The module owns its lists and the one reference each loaded resource holds; a derived module owns its unions.
#include "engine/Ui/cView.h"

#include <array>
#include <vector>

class iResource;

enum class eModuleStatus : Int
{
    Hibernating = 0,
    Loading = 1,
    Creating = 2,
    Prepared = 3,
    Running = 4,
    Finishing = 5,
};

// The screen phases by what they are for, so that a screen may start or find one without knowing its class.
enum class eModuleRole : Int
{
    None = 0,
    Logo,
    Menu,
    Shop,
    Level,
    Comics,
};

class cModule : public cView
{
public:
    // A root view. A non-empty name that the file index knows is read with loadXML; otherwise the defaults stay
    // and the module loads nothing. A module with a role is found by it while it lives (the first of a role made
    // keeps it until it goes).
    explicit cModule(const String& xmlFile, eModuleRole role = eModuleRole::None);
    // Drops what the base loaded (the base discardUnions, never a derived one), then the view goes.
    ~cModule() noexcept(false) override;

    // Empties the effect prototype cache when discardUnions frees the released resources; the cache sets it
    // while it lives, and null means there is no cache to empty.
    static inline void (*freeEffectPrototypes)() = nullptr;

    // The living module of the role, or null.
    static cModule* find(eModuleRole role);
    // Tells every living module that has a role that a switch to another module begins.
    static void tellSwitchStarting();

    // Per frame while enabled: the view's own step, then one share of loading or one creation step.
    void process() override;
    // The four flags (attributes, Bool rule) and the file list from "Folders" (indexed files of each "Path",
    // with "Recursive") and "Files" (each "Path"); the view keys are not read.
    void loadXML(iXML* xml) override;
    // The module file's root attributes.
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    // How many creation steps the module takes; each builds one union.
    virtual UInt getUnionCount() const { return 0; }
    // With ClearUnused: the loaded resources released, the load list emptied, the effect prototypes (when their
    // cache exists) and the released resources freed. Derived modules drop their screens first and then call this.
    virtual void discardUnions();
    // The load list becomes a copy of the file list; derived modules may add folders after calling this.
    virtual void collectResources();
    virtual void startCreating();
    // Counts one creation step (reporting progress) or, after the last, finishes creating. Derived modules build
    // the union numbered by the step counter first.
    virtual void onCreating();
    virtual void onCreateFinish();
    virtual void startLoading();
    // One frame's share of the load: at most 11 files visited and at most one resource created.
    virtual void onLoading();
    virtual void onLoadFinish();
    virtual void startRunning();
    virtual void onRunFinish();
    virtual void onPrepared();
    virtual void onHybernate();
    // A switch to another module begins (cApplication::startModule); told to every module that has a role.
    virtual void onSwitchStarting() {}

    // The only way the status changes: a new status is stored first, then its entry operation runs; the status
    // the module already has changes nothing.
    void setStatus(const eModuleStatus _status);
    eModuleStatus getStatus() const { return m_status; }
    // For collectResources: appends the folder's indexed files to the load list, then takes every entry whose
    // resource the cache already holds off the whole list.
    void addFolder(const String& _folder, const Bool _recursive);

    const std::vector<String>& getFileList() const { return m_fileList; }
    const std::vector<String>& getLoadList() const { return m_loadList; }
    const std::vector<iResource*>& getLoadedResources() const { return m_loadedResources; }
    UInt getStepCounter() const { return m_stepCounter; }
    UInt getFileCount() const { return m_fileCount; }

    // Named as the keys that set them; the application reads NeedPreload directly.
    Bool NeedPreload = false;
    Bool NeedContinuousCtor = true;
    Bool ShowPreload = false;
    Bool ClearUnused = true;

protected:
    // Hands the progress to the loading screen when it exists.
    static void reportProgress(Float progress);

    // The module file the module was made from, as given.
    String m_xmlFile;

    std::vector<String> m_loadList;
    // Index into the load list of the next file to visit; an index survives changes to the list that an
    // iterator would not.
    size_t m_cursor = 0;
    std::vector<String> m_fileList;
    std::vector<iResource*> m_loadedResources;
    UInt m_stepCounter = 0;
    UInt m_fileCount = 0;
    eModuleStatus m_status = eModuleStatus::Hibernating;

private:
    static constexpr size_t roleCount = static_cast<size_t>(eModuleRole::Comics) + 1;
    static inline std::array<cModule*, roleCount> s_byRole{};
    eModuleRole m_role = eModuleRole::None;
};
