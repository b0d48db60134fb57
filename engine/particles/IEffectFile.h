#pragma once
// A loaded effect file as its clients see it: textures, live emitters made by template name, the templates
// themselves and a user data word the library never reads.
namespace NovaParticles
{

class IEmitter;

// The emitters RenderEmitters draws together.
class IEmitterCollection
{
public:
    virtual int GetCount() const = 0;
    virtual IEmitter* GetEmitter(int index) const = 0;

protected:
    ~IEmitterCollection() = default;
};

class IEffectFile
{
public:
    // Makes the device texture of every frame of every shape a layer uses, then the mesh bitmaps.
    virtual void CreateTextures() = 0;
    virtual void ReleaseTextures() = 0;
    // A new live emitter of the first template of that name; throws CNovaException "Unable to find Nova emitter
    // '%s'" when there is none.
    virtual IEmitter* CreateEmitter(const char* name) = 0;
    virtual void DestroyEmitter(IEmitter* emitter) = 0;
    virtual int GetNumEmitters() const = 0;
    // The first template whose name equals name byte for byte; a template without a name never matches.
    virtual IEmitter* FindEmitterTemplate(const char* name) const = 0;
    // 0 <= index < GetNumEmitters().
    virtual IEmitter* GetEmitterTemplate(int index) const = 0;
    virtual void RestoreTextures() = 0;
    // Draws live emitters of one template together; returns the particles drawn.
    virtual int RenderEmitters(const IEmitterCollection& emitters) = 0;
    virtual ~IEffectFile() = default;
    // Sets both to 0, then adds the figures of every frame texture.
    virtual void GetMemoryUsage(unsigned& systemBytes, unsigned& textureBytes) const = 0;
    virtual void SetUserData(int value) = 0;
    virtual int GetUserData() const = 0;
};

} // namespace NovaParticles
