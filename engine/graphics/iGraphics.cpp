/*
 * Gives the sprite and element draw records copy, assignment and destruction that keep one shader
 * reference per record. share takes a new reference for each copy, and drop gives up the record's
 * own reference. Assignment takes the new reference before it drops the old one, so assigning a
 * record that uses the same shader never lets that shader's count reach zero in between.
 */
#include "engine/graphics/iGraphics.h"

#include "engine/resources/iResource.h"

namespace
{

// Every record that points to a shader holds a reference of its own, so copies can be destroyed in any order.
iResource* share(iResource* shader)
{
    return shader != nullptr ? shader->addRef() : nullptr;
}

void drop(iResource*& shader)
{
    // The field is cleared before release, so it never names a shader that this record no longer
    // holds a reference to.
    iResource* held = shader;
    shader = nullptr;
    if (held != nullptr)
        held->release();
}

} // namespace

iGraphics::sSprite::sSprite(const sSprite& other)
    : subdivision(other.subdivision), shader(share(other.shader)), uv(other.uv), constants(other.constants)
{
    for (int i = 0; i < 4; ++i)
        corner[i] = other.corner[i];
}

iGraphics::sSprite& iGraphics::sSprite::operator=(const sSprite& other)
{
    if (this == &other)
        return *this;
    // A null source shader gives a null reference, and the old shader is still dropped.
    iResource* taken = share(other.shader);
    drop(shader);
    for (int i = 0; i < 4; ++i)
        corner[i] = other.corner[i];
    subdivision = other.subdivision;
    shader = taken;
    uv = other.uv;
    constants = other.constants;
    return *this;
}

iGraphics::sSprite::~sSprite()
{
    drop(shader);
}

iGraphics::sElement::sElement(const sElement& other)
    : vertices(other.vertices), shader(share(other.shader)), constants(other.constants)
{
}

iGraphics::sElement& iGraphics::sElement::operator=(const sElement& other)
{
    if (this == &other)
        return *this;
    iResource* taken = share(other.shader);
    drop(shader);
    vertices = other.vertices;
    shader = taken;
    constants = other.constants;
    return *this;
}

iGraphics::sElement::~sElement()
{
    drop(shader);
}
