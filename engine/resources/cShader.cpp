#include "engine/resources/cShader.h"

#include "engine/core/Guard.h"
#include "engine/resources/cBinaryReader.h"
#include "engine/resources/readResourceFile.h"

namespace
{

// The high half of a vertex shader's version token.
constexpr UInt versionMark = 0xFFFE0000u;
constexpr UInt endToken = 0x0000FFFFu;
// A comment: the low half is this opcode, bits 16 to 30 count the tokens that follow it.
constexpr UInt commentOpcode = 0xFFFEu;

} // namespace

cShader::cShader(const String& _name) : cResource(_name)
{
    Engine::guard("cShader::cShader(const String& _name)", [&] { take(readResourceFile(_name)); });
}

cShader::cShader(const String& _name, std::span<const Byte> source) : cResource(_name)
{
    Engine::guard("cShader::cShader(const String& _name)", [&] { take(source); });
}

cShader::~cShader() noexcept(false)
{
    Engine::guard("cShader::~cShader()", [&] { preUpdate(); });
}

void cShader::take(std::span<const Byte> source)
{
    // A stream the device could not read stops here, before anything is kept.
    readTokens(source);
    m_code = std::make_unique<sCode>();
    m_code->bytes.assign(source.begin(), source.end());
    m_code->size = static_cast<UInt>(source.size());
    update();
}

std::vector<UInt> cShader::readTokens(std::span<const Byte> source)
{
    return Engine::guard("static std::vector<UInt> cShader::readTokens(std::span<const Byte> _source)", [&] {
        cBinaryReader reader(source);
        std::vector<UInt> tokens;
        tokens.reserve(source.size() / 4);
        UInt version = reader.readUInt();
        if ((version & 0xFFFF0000u) != versionMark)
            throw "Invalid resource format";
        tokens.push_back(version);
        for (;;)
        {
            UInt token = reader.readUInt();
            tokens.push_back(token);
            if (token == endToken)
                return tokens;
            if ((token & 0xFFFFu) == commentOpcode)
            {
                UInt length = (token >> 16) & 0x7FFFu;
                reader.need(std::uint64_t(length) * 4);
                for (UInt i = 0; i < length; ++i)
                    tokens.push_back(reader.readUInt());
            }
        }
    });
}

void cShader::preUpdate()
{
    Engine::guard("void cShader::preUpdate()", [&] {
        if (m_handle == 0)
            return;
        if (auto* graphics = iGraphicsResources::getInstance())
            graphics->releaseResource(m_handle);
        m_handle = 0;
    });
}

void cShader::update()
{
    Engine::guard("void cShader::update()", [&] {
        iGraphicsResources* graphics = iGraphicsResources::getInstance();
        if (graphics == nullptr || m_code == nullptr)
            return;
        // A shader still present is deleted first, so that no handle is lost.
        preUpdate();
        std::vector<UInt> tokens = readTokens(m_code->bytes);
        graphics->getResource(tokens.data(), static_cast<UInt>(tokens.size()), m_handle);
    });
}
