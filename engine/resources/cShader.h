#pragma once
// A vertex shader (".vsh"): the compiled token stream of the file, kept for as long as the resource lives so
// that the device shader can be made again after a release, and the device's handle while it exists. The device
// object is made and deleted through the renderer's resource interface. Draw records that name it are drawn with
// its handle.
#include "engine/graphics/iGraphicsResources.h"
#include "engine/graphics/iShaderHandle.h"
#include "engine/resources/cResource.h"

#include <memory>
#include <span>
#include <vector>

class cShader : public cResource, public iShaderHandle
{
public:
    // The file's bytes.
    struct sCode
    {
        std::vector<Byte> bytes;
        UInt size = 0;
    };

    // Reads the file through the file index, checks its token stream and makes the device shader.
    explicit cShader(const String& _name);
    // The same from the file's bytes.
    cShader(const String& _name, std::span<const Byte> source);
    ~cShader() noexcept(false) override;

    eResourceType getType() const override { return RT_SHADER; }
    // Deletes the device shader; the handle becomes 0.
    void preUpdate() override;
    // Makes the device shader from the kept bytes (without a renderer nothing is made).
    void update() override;

    SHADER getHandle() const { return m_handle; }
    SHADER getShaderHandle() const override { return m_handle; }
    const sCode* getCode() const { return m_code.get(); }

    // The tokens of a compiled vertex shader, up to and including its end token: a version token, then
    // instructions and comments, then the end token; the length of every comment is held against the bytes. Throws
    // "Invalid resource format" for a stream that is not a vertex shader and "Unexpected end of source" for one
    // that ends before its end token.
    static std::vector<UInt> readTokens(std::span<const Byte> source);

private:
    void take(std::span<const Byte> source);

    SHADER m_handle = 0;
    std::unique_ptr<sCode> m_code;
};
