/*
 * Runs the renderer's device. The constructor reads constants and settings, places the window,
 * makes the device and its dynamic sprite buffers, and sets the fixed render states; the
 * destructor takes them down again. A frame runs from beginRender to endRender or
 * endRenderIfChanged. beginRender presents the frame finished before, handles a lost device and
 * locks the vertex and index buffers. The ending call unlocks them, draws the listed chunks and
 * the overlay, and leaves the present to the next beginRender. endRenderIfChanged first writes the
 * frame into m_frame_record: a frame whose bytes equal the kept one is dropped without a present,
 * and one with a smaller damaged rectangle is drawn through a scissor rectangle. A buffer resize
 * or a reset asked for inside a frame waits in m_pending_sprite_count or m_need_reset for the next
 * beginRender.
 */
#include "engine/graphics/cGraphics.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogic.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cScreenshot.h"
#include "engine/net/cUrlLoader.h"
#include "engine/resources/cTexture.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/cSettings.h"
#include "engine/text/conversions.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace Platform;

namespace
{

// The depth range of the orthographic projection. orthoOffCenter maps z from -8000 to 8000 onto 0
// to 1: m[2][2] = 1/16000 and m[3][2] = 0.5 give -0.5 + 0.5 = 0 at the near plane and 0.5 + 0.5 =
// 1 at the far one.
constexpr Float nearPlane = -8000.0f;
constexpr Float farPlane = 8000.0f;

// Values of the constants that are not plain numbers, read as their text: an absent key or a text that does not
// read leaves the target unchanged.
Bool readText(const String& section, const String& name, WString& text)
{
    // True only when the constants store exists, holds the key and its text is not empty. An empty
    // text counts as absent, so callers never parse it.
    auto* constants = cConstants::getInstance();
    return constants != nullptr && constants->getPropertyT(section, name, text) && !text.empty();
}

// Reads a colour written in hexadecimal as AARRGGBB or RRGGBB; for example FF8000 gives r = 1, g =
// 128/255 and b = 0. Any part not found or not read leaves the whole colour as it was.
void readColor(const String& section, const String& name, DXColor& color)
{
    WString text;
    // More than eight digits would not fit the four channels, so such a text is ignored before
    // parsing.
    if (!readText(section, name, text) || text.size() > 8)
        return;
    String digits = toString(text);
    char* end = nullptr;
    // strtoul stops at the first character that is not a hexadecimal digit. The check after it
    // rejects a text where nothing was read or something is left over, so a half-read value never
    // changes the colour.
    unsigned long value = std::strtoul(digits.c_str(), &end, 16);
    if (end == digits.c_str() || *end != '\0')
        return;
    color.r = static_cast<Float>((value >> 16) & 0xFF) / 255.0f;
    color.g = static_cast<Float>((value >> 8) & 0xFF) / 255.0f;
    color.b = static_cast<Float>(value & 0xFF) / 255.0f;
    // RRGGBB keeps the alpha the colour had.
    if (digits.size() > 6)
        color.a = static_cast<Float>((value >> 24) & 0xFF) / 255.0f;
}

// True when three numbers were read into the vector; otherwise it is left as it was.
Bool readVector(const String& section, const String& name, Vector3& vector)
{
    WString text;
    if (!readText(section, name, text))
        return false;
    String numbers = toString(text);
    const char* cursor = numbers.c_str();
    Float values[3];
    // Reads three floats, each of the first two followed by exactly one character of any kind, so
    // "1,-2,3" gives (1, -2, 3). strtof skips leading white space, so "1, 2, 3" reads as well.
    // Text after the third number is not looked at.
    for (int i = 0; i < 3; ++i)
    {
        char* end = nullptr;
        values[i] = std::strtof(cursor, &end);
        // No number at this place: the vector stays as it was, and false tells the caller.
        // loadLightTables relies on this to leave a light's direction alone.
        if (end == cursor)
            return false;
        cursor = end;
        // One separator character between the numbers.
        if (i < 2)
        {
            // The text ends before all three numbers were read.
            if (*cursor == '\0')
                return false;
            ++cursor;
        }
    }
    // Written only once all three values are read, so a partial read never changes the vector.
    vector = Vector3(values[0], values[1], values[2]);
    return true;
}

// Does nothing when the constants store does not exist; otherwise getPropertyT is handed the
// target to fill.
template <class T> void readConstant(const String& section, const String& name, T& value)
{
    if (auto* constants = cConstants::getInstance())
        constants->getPropertyT(section, name, value);
}

// The same for the settings store, which holds the screen size and the full-screen choice, and
// which saveGraphicsParameters writes back to.
template <class T> void readSetting(const String& section, const String& name, T& value)
{
    if (auto* settings = cSettings::getInstance())
        settings->getPropertyT(section, name, value);
}

// Builds an orthographic projection in the row-vector layout, with the translation in row 3. With
// left 0 and right 800, m[0][0] = 2/800 and m[3][0] = -1, so x = 0 lands at -1 and x = 800 at 1.
// setupDevice passes the screen height as bottom and 0 as top. With height 600 that gives m[1][1]
// = -1/300 and m[3][1] = 1, so y = 0 lands at 1, y = 600 at -1, and y grows downwards.
sMatrix orthoOffCenter(Float left, Float right, Float bottom, Float top, Float zNear, Float zFar)
{
    sMatrix result;
    result.m[0][0] = 2.0f / (right - left);
    result.m[1][1] = 2.0f / (top - bottom);
    result.m[2][2] = 1.0f / (zFar - zNear);
    result.m[3][0] = (left + right) / (left - right);
    result.m[3][1] = (top + bottom) / (bottom - top);
    result.m[3][2] = zNear / (zNear - zFar);
    result.m[3][3] = 1.0f;
    return result;
}

sMatrix multiply(const sMatrix& a, const sMatrix& b)
{
    // The products are summed into result, so this is a plain product only while a default-built
    // sMatrix is all zero.
    sMatrix result;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                result.m[i][j] += a.m[i][k] * b.m[k][j];
    return result;
}

sMatrix transpose(const sMatrix& a)
{
    sMatrix result;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            result.m[i][j] = a.m[j][i];
    return result;
}

void sleepFor(UInt milliseconds)
{
    // Blocks the calling thread. reset and the lost-device path in beginRender use it to wait
    // between tries.
    Platform::clock().sleep(milliseconds);
}

// The URL loader's texture maker: a texture of its own over the downloaded image, or null for bytes that are no
// image the renderer decodes (or that fail to decode).
cTexture* textureFromDownload(const Byte* data, UInt length)
{
    // Asks the renderer whether the bytes are an image it decodes before making a texture. While
    // no renderer exists, a download gets no texture.
    cGraphics* graphics = cGraphics::getInstance();
    if (graphics == nullptr || !graphics->isImageData(data, length))
        return nullptr;
    // A decoding failure arrives as Engine::cTrace. It is logged and turned into null, so the
    // loader sees no texture rather than an exception.
    try
    {
        return new cTexture(data, length);
    }
    catch (const Engine::cTrace& reason)
    {
        sysLog("[cGraphics] A downloaded picture does not decode: " + static_cast<const String&>(reason));
        return nullptr;
    }
}

} // namespace

// Packs a colour as ARGB. Each channel is clamped to 0..1 and rounded to the nearest of 256 steps:
// 0.5 gives 127.5 + 0.5, truncated to 128. So r = 1, g = 0.5, b = 0, a = 1 packs to 0xFFFF8000.
UInt cGraphics::packColor(const DXColor& color)
{
    auto channel = [](Float value) -> UInt {
        if (value >= 1.0f)
            return 255;
        if (value <= 0.0f)
            return 0;
        return static_cast<UInt>(value * 255.0f + 0.5f);
    };
    return channel(color.a) << 24 | channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b);
}

DXColor cGraphics::unpackColor(UInt packed)
{
    // The reverse of packColor, up to rounding: 0xFFFF8000 gives r = 1, g = 128/255, b = 0, a = 1.
    // DXColor takes its channels in the order r, g, b, a.
    return DXColor(static_cast<Float>((packed >> 16) & 0xFF) / 255.0f,
                   static_cast<Float>((packed >> 8) & 0xFF) / 255.0f, static_cast<Float>(packed & 0xFF) / 255.0f,
                   static_cast<Float>((packed >> 24) & 0xFF) / 255.0f);
}

Vector3 cGraphics::approximateNormal(const Vector3& direction)
{
    // Scales the direction by an estimate of one over its length. e0 is a first estimate taken
    // from the bits of the squared length d, and the next line improves it by one fixed step. The
    // result is near to, but not exactly, unit length.
    Float d = direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
    Float e0 = std::bit_cast<Float>((0xBE800000u - std::bit_cast<UInt>(d)) >> 1);
    Float e = e0 * (1.47f - 0.47f * d * e0 * e0);
    return Vector3(direction.x * e, direction.y * e, direction.z * e);
}

cGraphics::cGraphics(sContext& context)
{
    Engine::guard("cGraphics::cGraphics(sContext &_context)", [&] {
        m_hwnd = context.hWnd;
        m_material.diffuse = m_material.ambient = m_material.specular = m_material.emissive =
            DXColor(1.0f, 1.0f, 1.0f, 1.0f);
        m_material.power = 7.0f;

        // vsync decides which swap effect prepareD3DParameters picks for full screen.
        readConstant("graphics", "vsync", m_vsync);

        m_system = &Platform::renderSystem();
        // Without a render system nothing can be drawn; the thrown text leaves through
        // Engine::guard.
        if (!m_system->initialize())
            throw "Can't create Direct3D.";

        // The work area and display mode are read once, here. On this call and every later reset,
        // prepareD3DParameters centres a window in that work area and sizes a full-screen back
        // buffer to that mode.
        m_system->getWorkArea(m_work_area_width, m_work_area_height);
        m_system->getDisplayMode(m_display_mode);

        // The full-screen drawing area: the largest 4:3 area of the display, centred.
        Float displayWidth = static_cast<Float>(m_display_mode.width);
        Float displayHeight = static_cast<Float>(m_display_mode.height);
        // For a 1920x1080 display, width = min(1920, 1080 * 4/3 = 1440) = 1440 and height =
        // min(1080, 1920 * 0.75 = 1440) = 1080, so the offsets are (1920 - 1440)/2 = 240 and 0. A
        // 4:3 display gets all of itself and no offsets.
        m_fullscreen_width = std::min(static_cast<Int>(m_display_mode.width), static_cast<Int>(displayHeight * 4 / 3));
        m_fullscreen_height = std::min(static_cast<Int>(m_display_mode.height), static_cast<Int>(displayWidth * 0.75f));
        // m_width and m_height have not been read from the settings yet; prepareD3DParameters
        // works the scales out again after reading them.
        m_scale_x = static_cast<Float>(m_fullscreen_width) / static_cast<Float>(m_width);
        m_scale_y = static_cast<Float>(m_fullscreen_height) / static_cast<Float>(m_height);
        m_offset_x = (displayWidth - static_cast<Float>(m_fullscreen_width)) * 0.5f;
        m_offset_y = (displayHeight - static_cast<Float>(m_fullscreen_height)) * 0.5f;

        // The full-screen depth format is fixed here, checked against the display's own format. A
        // window checks its format again in prepareD3DParameters and may get a different one.
        checkDepthFormat(m_display_mode.format, m_depth_format);
        m_fullscreen_depth_format = m_depth_format;

        m_present_params = sPresentParams{};
        // Reads the settings, may turn a window that cannot fit into full screen, places the
        // window and fills m_present_params. The device below is made with those parameters.
        prepareD3DParameters();

        Platform::windows().showWindow(m_hwnd);
        Platform::windows().raise(m_hwnd);

        eResult result = m_system->createDevice(m_hwnd, m_present_params, m_device);
        // A device that cannot be made is reported with its reason rather than used as null.
        if (!succeeded(result) || m_device == nullptr)
        {
            String reason = m_system->getLastError();
            // A call that succeeded yet gave no device is reported with the generic failure code,
            // since its own code would read as success.
            raiseDirectXError(static_cast<Long>(succeeded(result) ? eResult::fail : result),
                              reason.empty() ? "CreateDevice(...)" : "CreateDevice(...): " + reason);
        }

        // The sprite buffers must exist before the first beginRender locks them. m_in_frame is
        // false here, so they are made at once rather than deferred.
        resizeBuffers(m_reserve_sprite_count);
        // Cleared to opaque black, depth 0 and stencil 0 before the first frame.
        m_device->clear(clear::target | clear::zBuffer | clear::stencil, 0xFF000000u, 0.0f, 0);
        // Sets the fixed states and the projection, then calls initNova. A reset device goes
        // through this again.
        setupDevice();
        // Downloaded pictures become textures from here on.
        cUrlLoader::setTextureDecoder(&textureFromDownload);
    });
}

cGraphics::~cGraphics() noexcept(false)
{
    Engine::guard("cGraphics::~cGraphics()", [&] {
        // Unset first, so the loader stops making textures through textureFromDownload while the
        // renderer is being taken apart.
        cUrlLoader::setTextureDecoder(nullptr);
        clearNova();
        // Only the full-screen choice and the sprite count are written back; width and height stay
        // as the settings had them.
        saveGraphicsParameters();
        // The buffers and the font are device objects, so they are released before the device
        // itself.
        releaseBuffers();
        m_overlay.releaseFont();
        if (m_device != nullptr)
            m_device->release();
        m_device = nullptr;
        m_light_tables.clear();
        m_chunks.clear();
    });
}

void cGraphics::checkDepthFormat(eFormat displayFormat, eFormat& depthFormat)
{
    // Picks the first stencil format the device accepts for the display format, trying d24s8
    // before d24x4s4. If neither is accepted there is no stencil buffer, and the constructor or
    // prepareD3DParameters leaves with the thrown text.
    if (succeeded(m_system->checkDepthStencil(displayFormat, eFormat::d24s8)))
        depthFormat = eFormat::d24s8;
    else if (succeeded(m_system->checkDepthStencil(displayFormat, eFormat::d24x4s4)))
        depthFormat = eFormat::d24x4s4;
    else
        throw "Default video card dosn't support stensil buffer.";
}

void cGraphics::getGraphicsParameters()
{
    Engine::guard("void cGraphics::getGraphicsParameters()", [&] {
        // Values missing from the settings leave the members as they were, so on a reset the
        // values from the last read stay.
        readSetting("graphics", "width", m_width);
        readSetting("graphics", "height", m_height);
        readSetting("graphics", "fullscreen", m_fullscreen);
        readSetting("graphics", "reserve_sprite_count", m_reserve_sprite_count);

        // A logical size that cannot be a screen falls back to the default one.
        if (m_width < 1 || m_height < 1 || m_width > 16384 || m_height > 16384)
        {
            // A size outside 1..16384 on either side is logged and both sides are replaced
            // together, so a read width is never kept with the default height.
            sysLog("[cGraphics] Unusable screen size " + std::to_string(m_width) + "x" + std::to_string(m_height) +
                   " in the settings; using 800x600.");
            m_width = 800;
            m_height = 600;
        }
        // The frame's 16-bit indices reach at most 65,536 vertices.
        m_reserve_sprite_count = std::clamp(m_reserve_sprite_count, 1u, maxReserveSpriteCount);

        // A colour text may leave out alpha, so the current packed colour is unpacked first.
        // RRGGBB then changes only r, g and b before the result is packed back. The background
        // colour below works the same way.
        DXColor fontColor = unpackColor(m_sys_font_color);
        readColor("graphics", "sys_font_color", fontColor);
        m_sys_font_color = packColor(fontColor);
        readConstant("graphics", "show_texture_memory", m_show_texture_memory);
        readConstant("graphics", "show_triangles", m_show_triangles);
        readConstant("graphics", "show_fps", m_show_fps);
        readConstant("graphics", "show_cursor_pos", m_show_cursor_pos);
        DXColor backColor = unpackColor(m_back_color);
        readColor("graphics", "back_color", backColor);
        m_back_color = packColor(backColor);

        // The light tables are read again every time the parameters are read.
        loadLightTables();
    });
}

void cGraphics::loadLightTables()
{
    // Reads the number of tables; a negative or absent count gives none. Table i is read from
    // section "lights" followed by i, and each light from keys starting "light_", its index and
    // "_". For example, the type of the second light of the first table is lights0 / light_1_type.
    Int tableCount = 0;
    readConstant("lightConfig", "count", tableCount);
    // resize keeps the tables already there. So on a later read, a key missing from the constants
    // leaves the value a table already had, and tables past the new count are dropped.
    m_light_tables.resize(static_cast<size_t>(std::max(tableCount, 0)));
    for (size_t i = 0; i < m_light_tables.size(); ++i)
    {
        sLightTable& table = m_light_tables[i];
        String section = "lights" + std::to_string(i);
        UInt lightCount = 0;
        readConstant(section, "count", lightCount);
        readColor(section, "ambient", table.ambient);
        // Lights are resized the same way, so a light keeps any value its keys no longer give.
        table.lights.resize(lightCount);
        for (UInt j = 0; j < lightCount; ++j)
        {
            sLight& light = table.lights[j];
            String prefix = "light_" + std::to_string(j) + "_";
            readConstant(section, prefix + "type", light.type);
            readColor(section, prefix + "diffuse", light.diffuse);
            readColor(section, prefix + "specular", light.specular);
            readColor(section, prefix + "ambient", light.ambient);
            readVector(section, prefix + "position", light.position);
            // Stored with y turned, as the screen's y grows downwards. Without a direction to read, the light keeps
            // the one it has, as its other values do, and is never turned twice.
            Vector3 direction;
            if (readVector(section, prefix + "direction", direction))
                light.direction = approximateNormal(Vector3(direction.x, -direction.y, direction.z));
            readConstant(section, prefix + "range", light.range);
            readConstant(section, prefix + "falloff", light.falloff);
            readConstant(section, prefix + "attenuation0", light.attenuation0);
            readConstant(section, prefix + "attenuation1", light.attenuation1);
            readConstant(section, prefix + "attenuation2", light.attenuation2);
            readConstant(section, prefix + "theta", light.theta);
            readConstant(section, prefix + "phi", light.phi);
        }
    }
}

void cGraphics::saveGraphicsParameters()
{
    // Nothing is saved when the settings store does not exist.
    if (auto* settings = cSettings::getInstance())
    {
        settings->setPropertyT("graphics", "fullscreen", m_fullscreen);
        settings->setPropertyT("graphics", "reserve_sprite_count", m_reserve_sprite_count);
    }
}

Bool cGraphics::canFitWindow()
{
    // The window frame's widths come from the render system. Adding them to the logical size gives
    // the outer size the work area must hold.
    Int left = 0, top = 0, right = 0, bottom = 0;
    m_system->getFrameInsets(m_hwnd, left, top, right, bottom);
    // The sums are taken in 64 bits so large sizes and insets cannot overflow. For example,
    // 800x600 with insets 8, 31, 8 and 8 needs 816x639 of the work area.
    LongLong width = static_cast<LongLong>(m_width) + left + right;
    LongLong height = static_cast<LongLong>(m_height) + top + bottom;
    return width <= m_work_area_width && height <= m_work_area_height;
}

void cGraphics::prepareD3DParameters()
{
    Engine::guard("void cGraphics::prepareD3DParameters()", [&] {
        // The settings are read again on each call, so a reset takes up changes made since, such
        // as beginRender turning full screen off.
        getGraphicsParameters();
        UInt multisample = 0;
        readConstant("graphics", "multisample", multisample);

        // A window that cannot fit the work area becomes full screen.
        if (!m_fullscreen && !canFitWindow())
        {
            // The choice is written back to the settings too, so the next read does not go back to
            // a window that cannot fit.
            m_fullscreen = true;
            if (auto* settings = cSettings::getInstance())
                settings->setPropertyT("graphics", "fullscreen", true);
        }

        // Scales from logical to full-screen pixels, now using the logical size just read: 1440
        // over 800 gives 1.8.
        m_scale_x = static_cast<Float>(m_fullscreen_width) / static_cast<Float>(m_width);
        m_scale_y = static_cast<Float>(m_fullscreen_height) / static_cast<Float>(m_height);
        m_present_params.deviceWindow = m_hwnd;

        sDisplayMode current;
        // The display's current format and refresh rate are used, while the full-screen back
        // buffer keeps the size read in the constructor.
        m_system->getDisplayMode(current);

        if (m_fullscreen)
        {
            // In full screen the back buffer is the whole display, and the logical picture is
            // drawn into its centred 4:3 area through the m_screen_matrix set in setupDevice.
            // vsync selects a copying swap effect, otherwise discard; presents are immediate and
            // multisampling is off.
            m_system->placeWindow(m_hwnd, true, 0, 0, static_cast<Int>(m_display_mode.width),
                                  static_cast<Int>(m_display_mode.height));
            m_present_params.backBufferWidth = m_display_mode.width;
            m_present_params.backBufferHeight = m_display_mode.height;
            m_present_params.backBufferFormat = m_display_mode.format;
            m_present_params.backBufferCount = 1;
            m_present_params.multiSampleType = 0;
            m_present_params.swapEffect = m_vsync ? eSwapEffect::copyVsync : eSwapEffect::discard;
            m_present_params.windowed = false;
            m_present_params.enableAutoDepthStencil = true;
            // The depth format found in the constructor is used again and becomes the current one.
            m_present_params.autoDepthStencilFormat = m_fullscreen_depth_format;
            m_depth_format = m_fullscreen_depth_format;
            m_present_params.flags = 0;
            m_present_params.fullScreenRefreshRate = current.refreshRate;
            m_present_params.presentationInterval = presentInterval::immediate;
        }
        else
        {
            // A window uses the display's current format, so its depth format is checked against
            // that format; a failure throws out of the guard.
            checkDepthFormat(current.format, m_depth_format);
            // The window is centred in the work area: 800x600 in a 1920x1040 area puts the client
            // area at 560, 220.
            Int x = static_cast<Int>(static_cast<Float>(m_work_area_width - m_width) * 0.5f);
            Int y = static_cast<Int>(static_cast<Float>(m_work_area_height - m_height) * 0.5f);
            Int insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
            m_system->getFrameInsets(m_hwnd, insetLeft, insetTop, insetRight, insetBottom);
            // The outer rectangle is grown by the frame insets, so that the client area, not the
            // frame, lands at x, y.
            Int left = x - insetLeft;
            Int top = y - insetTop;
            Int right = x + m_width + insetRight;
            Int bottom = y + m_height + insetBottom;
            // A window taller or wider than the work area would start above or to the left of it.
            // The rectangle is then moved, keeping its size, to start at 0.
            if (top < 0)
            {
                bottom -= top;
                top = 0;
            }
            if (left < 0)
            {
                right -= left;
                left = 0;
            }
            m_system->placeWindow(m_hwnd, false, left, top, right - left, bottom - top);

            // The back buffer is the logical size, so a window needs no scaling.
            m_present_params.backBufferWidth = static_cast<UInt>(m_width);
            m_present_params.backBufferHeight = static_cast<UInt>(m_height);
            m_present_params.backBufferFormat = current.format;
            m_present_params.backBufferCount = 1;
            m_present_params.swapEffect = eSwapEffect::discard;
            m_present_params.windowed = true;
            m_present_params.enableAutoDepthStencil = true;
            m_present_params.autoDepthStencilFormat = m_depth_format;
            m_present_params.flags = 0;
            m_present_params.fullScreenRefreshRate = 0;
            m_present_params.presentationInterval = presentInterval::standard;
            // The multisample count from the constants is used only if the device supports it for
            // this format in a window; otherwise none is used.
            m_present_params.multiSampleType =
                succeeded(m_system->checkMultiSample(current.format, true, multisample)) ? multisample : 0;
        }
    });
}

void cGraphics::setRenderState(eRenderState state, UInt value)
{
    // Sets the state only when it differs from the device's value or the device cannot report its
    // value. Repeating setupDevice therefore changes nothing that already holds.
    UInt current = 0;
    if (!succeeded(m_device->getRenderState(state, current)) || current != value)
        m_device->setRenderState(state, value);
}

void cGraphics::setTextureStageState(UInt stage, eStageState state, UInt value)
{
    // Works the same way as setRenderState, for one stage of the texture pipeline.
    UInt current = 0;
    if (!succeeded(m_device->getTextureStageState(stage, state, current)) || current != value)
        m_device->setTextureStageState(stage, state, value);
}

void cGraphics::setupDevice()
{
    Engine::guard("void cGraphics::setupDevice()", [&] {
        auto value = [](auto e) { return static_cast<UInt>(e); };
        // Blends with source alpha over inverse source alpha. The alpha test, with greater and a
        // reference of 0, drops wholly transparent pixels. There is no lighting, culling or depth
        // test, so sprites show in the order they are drawn.
        setRenderState(eRenderState::alphaBlendEnable, 1);
        setRenderState(eRenderState::alphaTestEnable, 1);
        setRenderState(eRenderState::srcBlend, value(eBlend::srcAlpha));
        setRenderState(eRenderState::destBlend, value(eBlend::invSrcAlpha));
        setRenderState(eRenderState::alphaFunc, value(eCompare::greater));
        setRenderState(eRenderState::blendOp, value(eBlendOp::add));
        setRenderState(eRenderState::alphaRef, 0);
        setRenderState(eRenderState::lighting, 0);
        setRenderState(eRenderState::cullMode, value(eCull::none));
        setRenderState(eRenderState::zEnable, 0);
        setRenderState(eRenderState::zWriteEnable, 0);

        // Stage 0 multiplies the texture by the vertex colour for both colour and alpha; texture
        // coordinates clamp at the texture's edges.
        setTextureStageState(0, eStageState::alphaOp, value(eTextureOp::modulate));
        setTextureStageState(0, eStageState::alphaArg1, textureArg::diffuse);
        setTextureStageState(0, eStageState::alphaArg2, textureArg::texture);
        setTextureStageState(0, eStageState::colorOp, value(eTextureOp::modulate));
        setTextureStageState(0, eStageState::colorArg1, textureArg::diffuse);
        setTextureStageState(0, eStageState::colorArg2, textureArg::texture);
        setTextureStageState(0, eStageState::texCoordIndex, 0);
        setTextureStageState(0, eStageState::addressU, value(eAddress::clamp));
        setTextureStageState(0, eStageState::addressV, value(eAddress::clamp));

        if (m_fullscreen)
        {
            // In full screen the projection spans the whole display. m_screen_matrix scales
            // logical coordinates and then moves them into the centred area: with scale 1.8 and
            // offsets 240, 0, the logical point (800, 600) lands at (1680, 1080).
            m_projection = orthoOffCenter(0.0f, static_cast<Float>(m_display_mode.width),
                                          static_cast<Float>(m_display_mode.height), 0.0f, nearPlane, farPlane);
            sMatrix scale = sMatrix::identity();
            scale.m[0][0] = m_scale_x;
            scale.m[1][1] = m_scale_y;
            sMatrix translation = sMatrix::identity();
            translation.m[3][0] = m_offset_x;
            translation.m[3][1] = m_offset_y;
            m_screen_matrix = multiply(scale, translation);
            prepareFullscreenBorder();
        }
        else
        {
            // In a window the projection spans the logical size, so logical coordinates are
            // pixels.
            m_projection = orthoOffCenter(0.0f, static_cast<Float>(m_width), static_cast<Float>(m_height), 0.0f,
                                          nearPlane, farPlane);
            m_screen_matrix = sMatrix::identity();
        }

        m_identity = sMatrix::identity();
        m_device->setMaterial(m_material);
        m_device->setTransform(transform::projection, m_projection);
        m_device->setTransform(transform::view, m_identity);
        m_device->setTransform(transform::world, m_identity);
        // The transposed view-projection product goes into each frame record, so a changed
        // projection makes the next frame differ.
        m_view_projection_t = transpose(multiply(m_identity, m_projection));
        // A new or reset device has every light off.
        m_lights_enabled = 0;
        initNova();
    });
}

void cGraphics::releaseBuffers()
{
    // Clears the locked pointers as well as releasing both buffers. Writes through those pointers
    // after a release would reach freed memory, and recordFrame refuses to record while they are
    // null.
    Engine::guard("Release() block", [&] {
        if (m_indices != nullptr)
            m_indices->release();
        if (m_vertices != nullptr)
            m_vertices->release();
        m_indices = nullptr;
        m_vertices = nullptr;
        m_locked_indices = nullptr;
        m_locked_vertices = nullptr;
    });
}

void cGraphics::reset()
{
    Engine::guard("void cGraphics::reset()", [&] {
        // Makes the next drawn frame refresh the effects; finishFrame clears it.
        m_nova_refresh = true;
        // A reset device shows nothing of the frame drawn before it.
        m_frame_record.forget();
        // Video-memory objects must all be gone before the device can be reset.
        releaseBuffers();
        m_overlay.releaseFont();

        // The device may take a while to come back; one that never does is reported instead of waited
        // for.
        for (Int attempt = 1;; ++attempt)
        {
            // Each attempt reads the settings and places the window again, so a setting changed in
            // the meantime is taken up. The thread waits 100 ms between tries, and after
            // maxResetAttempts failures the last result is raised as an error.
            prepareD3DParameters();
            eResult result = m_device->reset(m_present_params);
            if (succeeded(result))
                break;
            if (attempt >= maxResetAttempts)
                raiseDirectXError(static_cast<Long>(result), "Reset(...): the device did not come back after " +
                                                                 std::to_string(attempt) + " attempts");
            sleepFor(100);
        }

        // States, transforms and buffers are lost with the reset, so they are set and made again.
        setupDevice();
        resizeBuffers(m_reserve_sprite_count);

        // Cleared only after a reset that came through; a raised error leaves it set.
        m_need_reset = false;
        Platform::windows().restore(m_hwnd);
        Platform::windows().raise(m_hwnd);
    });
}

void cGraphics::beginRender()
{
    Engine::guard("void cGraphics::beginRender()", [&] {
        // The frame finished before is presented here, at the start of the next one. A dropped
        // frame leaves m_presented true, so the picture on screen stays without a new present.
        if (!m_presented)
        {
            eResult result = m_device->present();
            // A lost device shows no kept picture, so the record is forgotten. If the device can
            // be reset, it is reset and the frame goes on. Otherwise no buffers are locked and
            // m_in_frame stays false, so the matching end call does nothing.
            if (result == eResult::deviceLost)
            {
                m_frame_record.forget();
                if (m_device->testCooperativeLevel() == eResult::deviceNotReset)
                    reset();
                else
                {
                    // Still lost: skip the frame; a loading screen in full screen goes back to a window.
                    auto* logic = cLogic::getInstance();
                    auto* settings = cSettings::getInstance();
                    Bool fullscreen = false;
                    if (settings != nullptr)
                        settings->getPropertyT("graphics", "fullscreen", fullscreen);
                    // A full-screen loading screen that lost the device switches the settings to a
                    // window, asks for a reset, and hands a restore command to windowProcedure.
                    if (logic != nullptr && logic->loading && fullscreen)
                    {
                        settings->setPropertyT("graphics", "fullscreen", false);
                        setNeedReset(true);
                        sleepFor(200);
                        Platform::sMessage message;
                        message.window = m_hwnd;
                        message.type = Platform::eMessage::SysCommand;
                        message.value = static_cast<std::int64_t>(Platform::eSysCommand::Restore);
                        windowProcedure(message);
                    }
                    else
                        sleepFor(10);
                    // m_presented stays false, so the next beginRender tries to present again.
                    return;
                }
            }
            m_presented = true;
            // Screenshots waiting for a kept frame are tried once after each present.
            takePendingShots();
        }

        // A pending reset runs now, before the buffers are locked. In full screen it waits until a
        // window could fit.
        if (m_need_reset && (!m_fullscreen || canFitWindow()))
            reset();
        if (m_pending_sprite_count != 0)
        {
            // A buffer size asked for during the last frame is carried out now, while nothing is
            // locked. The request is cleared first, so it runs only once.
            UInt sprites = m_pending_sprite_count;
            m_pending_sprite_count = 0;
            resizeBuffers(sprites);
        }

        m_locked_indices = nullptr;
        m_locked_vertices = nullptr;
        // Both buffers are locked whole with discard, so the previous frame's contents are not
        // kept; each index takes 2 bytes. If either lock fails, an error is raised.
        if (!succeeded(m_indices->lock(0, m_index_capacity * 2, m_locked_indices, lock::discard)) ||
            !succeeded(m_vertices->lock(0, m_vertex_capacity * spriteVertexSize, m_locked_vertices, lock::discard)))
            raiseDirectXError(static_cast<Long>(eResult::invalidCall), "Lock(...)");

        // The chunk being filled, the chunk list and the counts of a frame drawn in parts all
        // start empty.
        m_chunk = sChunk{};
        m_chunks.clear();
        m_scene_open = false;
        m_flushed_chunks = 0;
        m_frame_vertices = 0;
        m_frame_indices = 0;
        m_in_frame = true;

        if (auto* timer = cTimer::getInstance())
        {
            // Frames are counted until more than 0.2 s have passed, and then the rate is worked
            // out: 12 frames in 0.25 s gives 48. The frame that closes a period starts the next
            // count at 0.
            Float now = timer->getTotalTime();
            if (now - m_fps_time > 0.2f)
            {
                m_fps = static_cast<Float>(m_fps_frames) / (now - m_fps_time);
                m_fps_time = now;
                m_fps_frames = 0;
            }
            else
                ++m_fps_frames;
        }
    });
}

void cGraphics::endRender()
{
    Engine::guard("void cGraphics::endRender()", [&] {
        // beginRender locked nothing when it skipped the frame, so there is nothing to end.
        if (!m_in_frame)
            return;
        // Whatever this frame draws, the kept record no longer stands for the screen.
        m_frame_record.forget();
        // Draws the whole frame without comparing it with anything.
        finishFrame();
    });
}

Bool cGraphics::endRenderIfChanged()
{
    // Ends the frame and returns whether anything was drawn. False means the frame was dropped:
    // the screen keeps the same picture and nothing is presented.
    return Engine::guard("Bool cGraphics::endRenderIfChanged()", [&]() -> Bool {
        if (!m_in_frame)
            return false;
        // While a frame is kept, the device's presented picture is that frame.
        const Bool onKeptPicture = m_frame_record.hasKept();
        // A frame the record cannot hold is drawn whole. The kept bytes and the damage list are
        // both forgotten, so the next frame is not compared with them.
        if (!recordFrame())
        {
            m_frame_record.forget();
            m_frame_damage.forget();
            finishFrame();
            return true;
        }
        // Compared before keep, because keep swaps the new record into the kept place.
        const Bool still = m_frame_record.matchesKept();
        m_frame_record.keep();
        if (still)
        {
            dropFrame();
            return false;
        }
        // damagedRect gives the pixels where this frame may differ from the kept one, or none when
        // it may differ anywhere.
        std::optional<sPixelRect> area = damagedRect();
        // Without a kept frame before this one, the device is not showing the kept picture, so the
        // frame is drawn whole.
        if (!onKeptPicture)
            area.reset();
        if (area && (area->width == 0 || area->height == 0))
        {
            // Other bytes, the same picture.
            dropFrame();
            return false;
        }
        if (area && !m_keep_frames)
        {
            // A part is drawn over the picture presented before, which only a kept frame still holds: this frame
            // is drawn whole and kept, the next ones in part.
            m_keep_frames = true;
            m_device->keepPresentedFrames(true);
            area.reset();
        }
        // A null area draws the whole frame; otherwise drawing is limited to the damaged
        // rectangle.
        finishFrame(area ? &*area : nullptr);
        return true;
    });
}

Bool cGraphics::recordFrame()
{
    // Geometry drawn early is on the device already, a waiting screenshot needs a present, and units and the
    // overlay draw from data the record does not hold.
    if (m_scene_open || !m_pending_shots.empty() || m_need_reset || m_pending_sprite_count != 0 ||
        !m_overlay.getText().empty() || m_show_fps || m_show_triangles || m_show_cursor_pos || m_show_texture_memory ||
        m_locked_vertices == nullptr || m_locked_indices == nullptr)
        return false;
    // The flags in m_unseen_chunks are read one per chunk, m_chunks first and m_chunk last, by
    // both passes below. If findUnseenChunks returns false, the frame is not recorded.
    if (!findUnseenChunks())
        return false;
    // Counts recorded frames. Chunks with effects write this count, so no two of their frames
    // match.
    ++m_frame_serial;
    cFrameRecord& record = m_frame_record;
    record.begin();
    // The header holds everything that changes the whole picture. Every texture asked for raises
    // m_texture_generation, so frames on either side of it never match.
    record.addValue(m_texture_generation);
    record.addValue(m_back_color);
    record.addValue(m_wireframe);
    record.addValue(m_fullscreen);
    record.addValue(m_width);
    record.addValue(m_height);
    record.addValue(m_present_params.backBufferWidth);
    record.addValue(m_present_params.backBufferHeight);
    record.add(m_view_projection_t.m, sizeof(m_view_projection_t.m));
    std::size_t next = 0;
    auto addChunk = [&](const sChunk& chunk) {
        // An unseen chunk records only its fields: no constants, no serial and no vertices.
        const Bool unseen = m_unseen_chunks[next++];
        record.addValue(unseen);
        record.addValue(chunk.texture);
        record.addValue(chunk.first_index);
        record.addValue(chunk.primitive_count);
        record.addValue(chunk.vertex_count);
        record.addValue(chunk.render_type);
        record.addValue(chunk.first_vertex);
        record.addValue(chunk.alpha_ref);
        record.addValue(chunk.shader);
        record.addValue(chunk.draw_type);
        // The particles an effect shows are not in the record: the frame is never the same as the one before.
        if (chunk.nova != nullptr && !unseen)
            record.addValue(m_frame_serial);
        // The count goes in even when it is zero, so a chunk that loses its constants differs from
        // one that had them.
        const UInt constantCount =
            !unseen && chunk.constants != nullptr ? static_cast<UInt>(chunk.constants->size()) : 0;
        record.addValue(constantCount);
        if (constantCount != 0)
            for (const sShaderConstant& constant : *chunk.constants)
            {
                // Register and count go in even without data, so the same values at other
                // registers still differ.
                record.addValue(constant.reg);
                record.addValue(constant.count);
                // A constant register holds four floats.
                if (constant.data != nullptr)
                    record.add(constant.data, static_cast<std::size_t>(constant.count) * 4 * sizeof(Float));
            }
    };
    for (const sChunk& chunk : m_chunks)
        addChunk(chunk);
    // The chunk still being filled counts as the last chunk.
    addChunk(m_chunk);
    // The counts go in before the bytes, so two frames whose bytes run the same but split into
    // vertices and indices differently never match.
    record.addValue(m_output_vertex_counter);
    record.addValue(m_output_index_counter);
    // The vertices of unseen chunks stay out, so such a chunk may move or change colour without a new picture.
    // Chunks lie in the buffer in the order they are drawn, each after the one before.
    UInt from = 0;
    // from is the first vertex not yet written or skipped. With 100 vertices and one unseen chunk
    // of 20 vertices at 40, vertices 0 to 39 go in, from becomes 60, and the last add writes
    // vertices 60 to 99.
    next = 0;
    auto addVerticesBefore = [&](const sChunk& chunk) {
        // A chunk that is seen, empty, out of order or reaching past the written vertices is
        // passed over, and its vertices stay in the record.
        if (!m_unseen_chunks[next++] || chunk.vertex_count == 0 || chunk.first_vertex < from ||
            chunk.first_vertex > m_output_vertex_counter ||
            chunk.vertex_count > m_output_vertex_counter - chunk.first_vertex)
            return;
        record.add(m_locked_vertices + static_cast<std::size_t>(from) * spriteVertexSize,
                   static_cast<std::size_t>(chunk.first_vertex - from) * spriteVertexSize);
        from = chunk.first_vertex + chunk.vertex_count;
    };
    for (const sChunk& chunk : m_chunks)
        addVerticesBefore(chunk);
    addVerticesBefore(m_chunk);
    record.add(m_locked_vertices + static_cast<std::size_t>(from) * spriteVertexSize,
               static_cast<std::size_t>(m_output_vertex_counter - from) * spriteVertexSize);
    // Every written index goes in, 2 bytes each, including those of unseen chunks.
    record.add(m_locked_indices, static_cast<std::size_t>(m_output_index_counter) * 2);
    return true;
}

void cGraphics::dropFrame()
{
    // Drops the frame without drawing or presenting. m_presented keeps its value, so beginRender
    // does not present and the screen keeps the last picture.
    unlockBuffers();
    m_chunks.clear();
    m_chunk = sChunk{};
    m_triangles = 0;
    m_in_frame = false;
    m_scene_open = false;
    m_output_vertex_counter = 0;
    m_output_index_counter = 0;
}

void cGraphics::finishFrame(const sPixelRect* area)
{
    Engine::guard("void cGraphics::finishFrame()", [&] {
        unlockBuffers();

        // The chunk being filled joins the list when it draws anything or carries a unit or an
        // effect.
        if (m_chunk.primitive_count != 0 || m_chunk.unit != nullptr || m_chunk.nova != nullptr)
            m_chunks.push_back(m_chunk);

        // A limit left by a frame that ended in an error is lifted first; a refused area draws the frame whole.
        if (m_limited)
            m_device->setScissorRect(nullptr);
        // Drawing is limited only when there is an area and the device accepts it as the scissor
        // rectangle; limitDrawsTo then gets the same area.
        m_limited = area != nullptr && succeeded(m_device->setScissorRect(area));
        if (m_limited)
            limitDrawsTo(*area);
        // The scene is drawn first, then the stencil is turned off, then the overlay, so the
        // overlay is drawn without the stencil test.
        openScene();
        renderScene();
        m_nova_refresh = false;
        setRenderState(eRenderState::stencilEnable, 0);
        drawOverlay();
        // The triangle count starts again once the overlay has shown it.
        m_triangles = 0;
        m_device->endScene();
        // The limit is lifted before the next frame, so nothing outside this frame is drawn
        // clipped.
        if (m_limited)
            m_device->setScissorRect(nullptr);
        m_limited = false;
        m_area_draws.clear();

        // A frame that had to be drawn in parts asks for buffers that hold it whole next time.
        if (m_flushed_chunks != 0 || m_frame_vertices != 0)
        {
            // Worked out in 64 bits. For example, 8000 vertices and 15000 indices give max(8003/4,
            // 15005/6) = max(2000, 2500) = 2500 sprites, capped at maxReserveSpriteCount. The
            // request is made only when it is above the present size, and it never lowers a
            // request already waiting.
            std::uint64_t vertices = m_frame_vertices + m_output_vertex_counter;
            std::uint64_t indices = m_frame_indices + m_output_index_counter;
            std::uint64_t sprites = std::max((vertices + 3) / 4, (indices + 5) / 6);
            UInt wanted = static_cast<UInt>(std::min<std::uint64_t>(sprites, maxReserveSpriteCount));
            if (wanted > m_reserve_sprite_count)
                m_pending_sprite_count = std::max(m_pending_sprite_count, wanted);
        }

        // Presented at the next beginRender.
        m_presented = false;
        m_in_frame = false;
        m_scene_open = false;
        m_output_vertex_counter = 0;
        m_output_index_counter = 0;
    });
}

void cGraphics::getScreenPosition(Rect& rect)
{
    // In full screen the window has no frame, so its rectangle is its client rectangle.
    Int x = 0, y = 0, width = 0, height = 0;
    // The client area's origin and size in screen coordinates, stored as left, top, right, bottom.
    Platform::windows().getClientOrigin(m_hwnd, x, y);
    Platform::windows().getClientSize(m_hwnd, width, height);
    rect = Rect{static_cast<Float>(x), static_cast<Float>(y), static_cast<Float>(x + width),
                static_cast<Float>(y + height)};
}

void cGraphics::screenToLogical(const Vector2& source, Vector2& destination)
{
    // Only full screen is scaled and moved: with scale 1.8 and offset 240, screen x = 1000 gives
    // (1000 - 240) / 1.8, about 422.2. In a window, source and destination are the same.
    destination = source;
    if (m_fullscreen)
    {
        destination.x = (source.x - m_offset_x) / m_scale_x;
        destination.y = (source.y - m_offset_y) / m_scale_y;
    }
}

void cGraphics::logicalToScreen(const Vector2& source, Vector2& destination)
{
    // Adds the client area's origin, then in full screen scales and offsets the point the way
    // m_screen_matrix does.
    Rect area;
    getScreenPosition(area);
    destination = Vector2(source.x + area.left, source.y + area.top);
    if (m_fullscreen)
    {
        destination.x = destination.x * m_scale_x + m_offset_x;
        destination.y = destination.y * m_scale_y + m_offset_y;
    }
}

void cGraphics::resizeBuffers(UInt sprites)
{
    Engine::guard("void cGraphics::resizeBuffers(unsigned int _sprites)", [&] {
        // Clamped to the same range as the settings value.
        sprites = std::clamp(sprites, 1u, maxReserveSpriteCount);
        // The buffers are locked inside a frame; a new size waits for the next one.
        if (m_in_frame)
        {
            m_pending_sprite_count = sprites;
            return;
        }
        // The old buffers are released first. One sprite takes four vertices and six indices, so
        // 1000 sprites give 4000 vertices and 6000 indices of 12000 bytes.
        releaseBuffers();
        m_index_capacity = 6 * sprites;
        m_vertex_capacity = 4 * sprites;
        Engine::guard("m_device->CreateIndexBuffer", [&] {
            // Tries video memory first and falls back to managed memory on any failure.
            eResult result = m_device->createIndexBuffer(m_index_capacity * 2, usage::writeOnly | usage::dynamic,
                                                         eFormat::index16, ePool::videoMemory, m_indices);
            if (!succeeded(result))
                result = m_device->createIndexBuffer(m_index_capacity * 2, usage::writeOnly | usage::dynamic,
                                                     eFormat::index16, ePool::managed, m_indices);
            // A frame cannot be drawn without its buffers.
            if (!succeeded(result) || m_indices == nullptr)
                raiseDirectXError(static_cast<Long>(result), "CreateIndexBuffer(...)");
        });
        Engine::guard("m_device->CreateVertexBuffer", [&] {
            eResult result =
                m_device->createVertexBuffer(m_vertex_capacity * spriteVertexSize, usage::writeOnly | usage::dynamic,
                                             spriteVertexFormat, ePool::videoMemory, m_vertices);
            if (!succeeded(result))
                result = m_device->createVertexBuffer(m_vertex_capacity * spriteVertexSize,
                                                      usage::writeOnly | usage::dynamic, spriteVertexFormat,
                                                      ePool::managed, m_vertices);
            if (!succeeded(result) || m_vertices == nullptr)
                raiseDirectXError(static_cast<Long>(result), "CreateVertexBuffer(...)");
        });
        // Recorded only once both buffers exist; a raised error leaves the old count.
        m_reserve_sprite_count = sprites;
    });
}

namespace
{
ePool poolOf(eResourceLoadType loadType)
{
    // RLT_MANAGED gives the managed pool; every other load type asks for video memory.
    return loadType == RLT_MANAGED ? ePool::managed : ePool::videoMemory;
}
} // namespace

void cGraphics::getResource(UInt count, iIndexBuffer*& result, eResourceLoadType loadType)
{
    Engine::guard("void cGraphics::getResource(UINT _count, IDirect3DIndexBuffer8*& _res, eResourceLoadType "
                  "_load_type)",
                  [&] {
                      // Reset to null first. Each index takes 2 bytes. Only a video-memory request
                      // that ran out of video memory tries the managed pool; any other failure is
                      // raised as an error.
                      result = nullptr;
                      eResult code = m_device->createIndexBuffer(count * 2, usage::writeOnly, eFormat::index16,
                                                                 poolOf(loadType), result);
                      if (code == eResult::outOfVideoMemory && loadType == RLT_VIDEOMEM)
                          code = m_device->createIndexBuffer(count * 2, usage::writeOnly, eFormat::index16,
                                                             ePool::managed, result);
                      // A buffer the caller would lock must not be handed out as null.
                      if (!succeeded(code) || result == nullptr)
                          raiseDirectXError(static_cast<Long>(code), "CreateIndexBuffer(...)");
                  });
}

void cGraphics::getResource(UInt verticesCount, UInt vertexSize, ULong vertexFormat, iVertexBuffer*& result,
                            eResourceLoadType loadType)
{
    Engine::guard(
        "void cGraphics::getResource(UINT _vertices_count, UINT _vertex_size, DWORD _fvf, "
        "IDirect3DVertexBuffer8*& _res, eResourceLoadType _load_type)",
        [&] {
            result = nullptr;
            // The byte length is the vertex count times the vertex size.
            UInt length = verticesCount * vertexSize;
            eResult code =
                m_device->createVertexBuffer(length, usage::writeOnly, vertexFormat, poolOf(loadType), result);
            if (code == eResult::outOfVideoMemory && loadType == RLT_VIDEOMEM)
                code = m_device->createVertexBuffer(length, usage::writeOnly, vertexFormat, ePool::managed, result);
            if (!succeeded(code) || result == nullptr)
                raiseDirectXError(static_cast<Long>(code), "CreateVertexBuffer(...)");
        });
}

void cGraphics::getResource(const UInt* tokens, UInt tokenCount, SHADER& result)
{
    Engine::guard("void cGraphics::getResource(const DWORD* _tokens, const DWORD*, SHADER& _res)", [&] {
        // The sprite vertex: position, colour, texture coordinates.
        static const std::vector<sVertexElement> declaration = {
            {0, sVertexElement::float3}, {5, sVertexElement::color}, {7, sVertexElement::float2}};
        // The declaration is built once and shared by every shader; a failure is raised with the
        // device's code.
        eResult code = m_device->createVertexShader(declaration, tokens, tokenCount, result);
        if (!succeeded(code))
            raiseDirectXError(static_cast<Long>(code), "CreateVertexShader(...)");
    });
}

void cGraphics::getResource(const void* source, const ULong& sourceSize, iDeviceTexture*& result,
                            eResourceLoadType loadType, sImageInfo* information, ULong width, ULong height)
{
    Engine::guard("void cGraphics::getResource(const void* _source, const ULONG& _source_size, "
                  "IDirect3DTexture8*& _res, eResourceLoadType _load_type, D3DXIMAGE_INFO* _image_info, ULONG w, "
                  "ULONG h)",
                  [&] {
                      result = nullptr;
                      // Raised for every texture asked for, whether or not it is made, so the next
                      // frame record differs from any kept one.
                      ++m_texture_generation;
                      if (source == nullptr)
                      {
                          // With no source, a blank texture is made: the given size, one level,
                          // ARGB. A failed lock below leaves it unfilled.
                          eResult code =
                              m_device->createTexture(width, height, 1, 0, eFormat::a8r8g8b8, poolOf(loadType), result);
                          if (code == eResult::outOfVideoMemory && loadType == RLT_VIDEOMEM)
                              code = m_device->createTexture(width, height, 1, 0, eFormat::a8r8g8b8, ePool::managed,
                                                             result);
                          if (!succeeded(code) || result == nullptr)
                              raiseDirectXError(static_cast<Long>(code), "CreateTexture(...)");
                          sLockedRect locked;
                          if (succeeded(result->lockRect(0, locked, 0)))
                          {
                              // pitch is the byte length of one row, so pitch times height zeroes
                              // every row, padding included, giving transparent black.
                              std::memset(locked.bits, 0, static_cast<size_t>(locked.pitch) * height);
                              result->unlockRect(0);
                          }
                          // The caller's image info gets the requested size and format.
                          if (information != nullptr)
                              *information = sImageInfo{width, height, eFormat::a8r8g8b8};
                          return;
                      }
                      // With a source, createTextureFromImage decodes the image into the texture.
                      createTextureFromImage(source, sourceSize, result, loadType, information);
                  });
}

void cGraphics::releaseResource(const SHADER& shader)
{
    Engine::guard("void cGraphics::releaseResource(const SHADER& _res)", [&] { m_device->deleteVertexShader(shader); });
}

void cGraphics::drawOverlay()
{
    cStatisticsOverlay::sFigures figures;
    figures.showTextureMemory = m_show_texture_memory;
    figures.showFps = m_show_fps;
    figures.showTriangles = m_show_triangles;
    figures.showCursorPos = m_show_cursor_pos;
    figures.textureMemory = m_texture_memory;
    figures.fps = m_fps;
    figures.triangles = m_triangles;
    // A frame drawn in parts counts the chunks of the parts already drawn too.
    figures.chunks = m_flushed_chunks + static_cast<UInt>(m_chunks.size());
    // Without a logic object, the cursor is not shown and the process rate keeps its default.
    if (auto* logic = cLogic::getInstance())
    {
        figures.processRate = logic->processRate;
        figures.hasCursor = true;
        figures.cursor = logic->getCursorPosition();
    }
    if (auto* timer = cTimer::getInstance())
        figures.ticksPerSecond = timer->getTicksPerSecond();
    // The statistics text goes in through textOut and is drawn with the rest of the overlay, in
    // logical pixels and the system font colour.
    textOut(cStatisticsOverlay::statisticsText(figures));
    m_overlay.draw(*m_device, m_width, m_height, m_sys_font_color);
}

void cGraphics::showTriangles(Bool show)
{
    // m_wireframe is part of the frame record's header, so switching it makes the next frame
    // differ.
    setRenderState(eRenderState::fillMode, static_cast<UInt>(show ? eFill::wireframe : eFill::solid));
    m_wireframe = show;
}

void cGraphics::screenshot(const WString& name, Float left, Float top, Float right, Float bottom)
{
    Engine::guard("void cGraphics::screenshot(const WString& _name, float _left, float _top, float _right, float "
                  "_bottom)",
                  [&] {
                      // Nothing is saved without a file name.
                      if (name.empty())
                          return;
                      // An all-zero rectangle means the whole logical screen.
                      if (left == 0 && top == 0 && right == 0 && bottom == 0)
                      {
                          right = static_cast<Float>(m_width);
                          bottom = static_cast<Float>(m_height);
                      }
                      Float x = left, y = top, width = right - left, height = bottom - top;
                      // Full screen maps the rectangle to back-buffer pixels: 0, 0, 800, 600 with
                      // scale 1.8 and offsets 240, 0 gives x 240, y 0, 1440 by 1080.
                      if (m_fullscreen)
                      {
                          x = left * m_scale_x + m_offset_x;
                          y = top * m_scale_y + m_offset_y;
                          width *= m_scale_x;
                          height *= m_scale_y;
                      }
                      // Keeping frames costs the device a copy of each, so it starts with the first screenshot;
                      // a frame presented before that is no longer there, and the next one is taken instead.
                      if (!m_keep_frames)
                      {
                          m_keep_frames = true;
                          m_device->keepPresentedFrames(true);
                      }
                      // When no kept frame can be read yet, the shot waits, with 0 presents
                      // counted, for takePendingShots to try it after the next presents.
                      if (cScreenshot::save(
                              *m_device, name, x, y, width, height, static_cast<Int>(m_present_params.backBufferWidth),
                              static_cast<Int>(m_present_params.backBufferHeight)) == cScreenshot::eSaved::notKept)
                          m_pending_shots.push_back(sPendingShot{name, x, y, width, height, 0});
                  });
}

void cGraphics::takePendingShots()
{
    // The frame presented first after keeping started is kept; a few more presents are allowed for.
    constexpr UInt presentsToWait = 3;
    // The list is rebuilt: shots that were saved or failed in any other way leave it, and waiting
    // ones stay.
    std::vector<sPendingShot> waiting;
    for (sPendingShot& shot : m_pending_shots)
    {
        cScreenshot::eSaved saved = cScreenshot::save(*m_device, shot.name, shot.x, shot.y, shot.width, shot.height,
                                                      static_cast<Int>(m_present_params.backBufferWidth),
                                                      static_cast<Int>(m_present_params.backBufferHeight));
        if (saved != cScreenshot::eSaved::notKept)
            continue;
        // Each shot is tried after each present. After the third try without a kept frame, it is
        // logged and given up.
        if (++shot.presents < presentsToWait)
            waiting.push_back(std::move(shot));
        else
            sysLog("[cScreenshot] The frame could not be read back.");
    }
    m_pending_shots = std::move(waiting);
}
