#pragma once
// Where the frames of shapes stored by name would come from. Nothing in this system attaches one: the library keeps
// the pointer it is given and never calls it, and refuses files that name external shapes.
namespace NovaParticles
{

class IExternalImageSource
{
protected:
    ~IExternalImageSource() = default;
};

} // namespace NovaParticles
