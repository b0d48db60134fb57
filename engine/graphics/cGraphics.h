#pragma once
// The renderer: owns the graphics device on the engine's window, keeps the logical screen (a window of the
// logical size, or the display with a centred 4:3 area), presents each frame at the start of the next, resets
// the device on request or after a loss, and hands device objects to the resources.
#include "engine/core/cSingleton.h"
#include "engine/core/sContext.h"
#include "engine/graphics/iGraphics.h"
#include "engine/graphics/cFrameDamage.h"
#include "engine/graphics/cFrameRecord.h"
#include "engine/graphics/cStatisticsOverlay.h"
#include "engine/graphics/iGraphicsResources.h"

#include <cstdint>
#include <list>
#include <optional>
#include <vector>

namespace NovaParticles
{
class CParticleLibrary;
namespace NovaGraphics
{
class CRenderNovaDevice;
}
} // namespace NovaParticles

class cGraphics : public Engine::cSingleton<cGraphics>, public iGraphics, public iGraphicsResources
{
public:
    // A light set of the constants, used by units through their light table number.
    struct sLightTable
    {
        std::vector<Platform::sLight> lights;
        DXColor ambient;
    };

    // A run of the frame's geometry drawn with one device state.
    struct sChunk
    {
        Platform::iDeviceTexture* texture = nullptr;
        UInt first_index = 0;
        UInt primitive_count = 0;
        UInt vertex_count = 0;
        UInt render_type = 0;
        UInt first_vertex = 0;
        Byte alpha_ref = 0;
        SHADER shader = 0;
        const SHADER_CONSTANTS* constants = nullptr;
        const sUnit* unit = nullptr;
        sNovaData* nova = nullptr;
        UInt draw_type = 0;
    };

    // A rectangle of the screen, edges included.
    struct sArea
    {
        Float left = 0;
        Float top = 0;
        Float right = 0;
        Float bottom = 0;
    };

    // Bytes of one vertex of the frame's buffer: position, colour, texture coordinates.
    static constexpr UInt spriteVertexSize = 24;
    static constexpr UInt spriteVertexFormat = Platform::fvf::xyz | Platform::fvf::diffuse | Platform::fvf::tex1;
    // 16-bit indices address at most 65,536 vertices, four per sprite.
    static constexpr UInt maxReserveSpriteCount = 16384;
    // A reset that keeps failing is given up after this many tries, 100 ms apart.
    static constexpr Int maxResetAttempts = 100;

    using Engine::cSingleton<cGraphics>::getInstance;

    explicit cGraphics(sContext& context);
    ~cGraphics() noexcept(false) override;

    void beginRender() override;
    void endRender() override;
    // Ends the frame as endRender does, unless it holds exactly what the last frame ended here drew (the same
    // geometry, textures, states and screen) and nothing asked for a redraw since: then nothing is drawn or
    // presented and the screen keeps that frame. What cannot change a pixel takes no part in the comparison: an
    // effect with no particle to show, geometry that draws no colour, a stencil-tested chunk outside every mask.
    // Returns whether the frame was drawn. A frame with units, overlay text or statistics, a screenshot waiting,
    // an effect whose placement is still to be sent, or geometry drawn early because the buffers were full is always
    // drawn, and drawn whole. A frame that differs from the last one only in an area of at most half the back buffer
    // is drawn in that area alone, over the picture the device kept (keeping starts with the first such frame). An
    // effect that shows particles differs in every frame, within the box its particles reach now and the one they
    // reached in the frame on the screen; one whose particles cannot be bounded differs everywhere.
    Bool endRenderIfChanged();
    // The next frame ended by endRenderIfChanged is drawn whatever it holds: the window's picture was lost or
    // may be stale (exposed, resized, activated).
    void requestRedraw() { m_frame_record.forget(); }
    Int getHeight() const override { return m_height; }
    Int getWidth() const override { return m_width; }
    void setNeedReset(Bool needReset) override { m_need_reset = needReset; }
    Bool isNeedReset() const override { return m_need_reset; }
    UInt getReserveSpriteCount() const override { return m_reserve_sprite_count; }
    void resizeBuffers(UInt sprites) override;
    void screenshot(const WString& name, Float left, Float top, Float right, Float bottom) override;

    void render(const sElement& element, cTexture* texture, UInt renderType, UInt drawType, UInt alphaRef) override;
    void render(sNovaData& nova, UInt renderType) override;
    void render(const sUnit& unit, UInt renderType, UInt alphaRef) override;
    void render(const sSprite& sprite, cTexture* texture, UInt renderType, UInt alphaRef) override;
    void render(const sSprite& sprite, const String& textureName, UInt renderType, UInt alphaRef) override;
    void renderScene() override;
    // The particle library the effects load their files through; null before the device is set up.
    NovaParticles::CParticleLibrary* getNovaLibrary() const override { return m_nova_library; }
    // Every effect chunk of the frame sends its placement again at its draw.
    void refreshNovaChunks() override;

    Bool isFullscreen() const override { return m_fullscreen; }
    void textOut(const WString& text) override { m_overlay.textOut(text); }
    void getScreenPosition(Rect& rect) override;
    void showTriangles(Bool show) override;
    void reservedOperation(UInt) override {}
    Bool getReservedFlag() const override { return m_reserved_flag; }
    void getMask(const String& texture, cMask& result) override;
    void getColorMask(const String& file, std::vector<DXColor>& colors, UInt& width, UInt& height) override;
    Bool canFitWindow() override;
    const Platform::sMatrix* getViewMatrix() const override { return &m_identity; }
    void screenToLogical(const Vector2& source, Vector2& destination) override;
    void logicalToScreen(const Vector2& source, Vector2& destination) override;
    const Platform::sMatrix* getScreenMatrix() const override { return &m_screen_matrix; }
    const Platform::sMatrix* getProjectionMatrix() const override { return &m_projection; }
    Bool isImageData(const void* data, UInt length) override;

    void getResource(UInt count, Platform::iIndexBuffer*& result, eResourceLoadType loadType) override;
    void getResource(UInt verticesCount, UInt vertexSize, ULong vertexFormat, Platform::iVertexBuffer*& result,
                     eResourceLoadType loadType) override;
    void getResource(const UInt* tokens, UInt tokenCount, SHADER& result) override;
    void getResource(const void* source, const ULong& sourceSize, Platform::iDeviceTexture*& result,
                     eResourceLoadType loadType, sImageInfo* information, ULong width, ULong height) override;
    void releaseResource(const SHADER& shader) override;

    // What the renderer's other parts and the tests read.
    Platform::iRenderDevice* getDevice() const { return m_device; }
    const Platform::sPresentParams& getPresentParams() const { return m_present_params; }
    const std::vector<sLightTable>& getLightTables() const { return m_light_tables; }
    UInt getBackColor() const { return m_back_color; }
    Bool isInFrame() const { return m_in_frame; }
    Float getFps() const { return m_fps; }
    Int getFullscreenWidth() const { return m_fullscreen_width; }
    Int getFullscreenHeight() const { return m_fullscreen_height; }
    Float getScaleX() const { return m_scale_x; }
    Float getScaleY() const { return m_scale_y; }
    Float getOffsetX() const { return m_offset_x; }
    Float getOffsetY() const { return m_offset_y; }
    UInt getVertexCapacity() const { return m_vertex_capacity; }
    UInt getIndexCapacity() const { return m_index_capacity; }
    const std::list<sChunk>& getChunks() const { return m_chunks; }
    // Bytes of the textures that exist now; the atlases add and subtract their sizes.
    UInt getTextureMemory() const { return m_texture_memory; }
    void addTextureMemory(UInt bytes) { m_texture_memory += bytes; }
    void subtractTextureMemory(UInt bytes) { m_texture_memory -= bytes; }
    // Chunks drawn early in this frame because the buffers were full (they are no longer in the chunk list).
    UInt getFlushedChunkCount() const { return m_flushed_chunks; }
    // The sprite capacity asked for the next frame; 0 when none waits.
    UInt getPendingSpriteCount() const { return m_pending_sprite_count; }
    const cStatisticsOverlay& getOverlay() const { return m_overlay; }
    Bool isWireframe() const { return m_wireframe; }

    // Packs a colour as A8R8G8B8: a channel of 1 or more gives 255, of 0 or less 0, else c x 255 + 0.5 cut.
    static UInt packColor(const DXColor& color);
    static DXColor unpackColor(UInt packed);
    // The approximate normalisation the light directions are stored with; a zero vector stays zero.
    static Vector3 approximateNormal(const Vector3& direction);

protected:
    void getGraphicsParameters();
    void saveGraphicsParameters();
    void prepareD3DParameters();
    void setupDevice();
    // The particle library and its device over the render device: made by the first setupDevice, kept through
    // resets, destroyed with the renderer (the effects' emitters and the loaded effect files go first).
    void initNova();
    void clearNova();
    // Places a particle effect (only when something changed) and draws it inside a state block; the frame's
    // buffers are bound again afterwards.
    void renderNovaChunk(const sNovaData& nova);
    void reset();
    void prepareFullscreenBorder() {}
    void loadLightTables();
    // Writes the state only when the device holds another value.
    void setRenderState(Platform::eRenderState state, UInt value);
    void setTextureStageState(UInt stage, Platform::eStageState state, UInt value);
    void checkDepthFormat(Platform::eFormat displayFormat, Platform::eFormat& depthFormat);
    void releaseBuffers();
    // A texture of the image a file block decodes to (the engine's own formats, else the general loader's),
    // the image's own size first, then powers of two.
    void createTextureFromImage(const void* source, ULong sourceSize, Platform::iDeviceTexture*& result,
                                eResourceLoadType loadType, sImageInfo* information);
    void lockBuffers();
    void unlockBuffers();
    // Clears the frame and opens the scene, once per frame.
    void openScene();

    // Batching: the state a record carries, compared with the current chunk's.
    struct sRecordState
    {
        Platform::iDeviceTexture* texture = nullptr;
        UInt renderType = 0;
        Byte alphaRef = 0;
        SHADER shader = 0;
        const SHADER_CONSTANTS* constants = nullptr;
        UInt drawType = 0;
    };
    // Makes room for a record of this many vertices and indices: draws what the frame holds so far when the
    // buffers are full, and grows them when the record alone does not fit. False when the record can never fit
    // (beyond what 16-bit indices reach); it is then left out.
    Bool reserveGeometry(std::uint64_t vertices, std::uint64_t indices);
    // Draws the chunks so far and starts the buffers again, in the middle of a frame.
    void flushChunks();
    // Opens a chunk for the record, or keeps the current one when its state is the same.
    void openChunk(const sRecordState& state, Bool element);
    void cutChunk(const sRecordState& state);
    // A sprite by the whole way: subdivided, textureless, shaded, opening a chunk or growing the buffers. Kept out
    // of line so that the common sprite's path needs no stack frame of its own.
    [[gnu::noinline]] void renderSprite(const sSprite& sprite, cTexture* texture, UInt renderType, UInt alphaRef);
    void drawChunkGeometry(const sChunk& chunk);
    // The vertex-shader handle of a record's shader resource; 0 without one.
    static SHADER shaderHandleOf(const iResource* shader);
    // The statistics block of the frame, then the overlay text drawn over it (from endRender).
    void drawOverlay();
    // Binds the frame's index and vertex buffers, as every chunk but a unit's draws from them.
    void bindFrameBuffers();
    // The device states around one unit: depth, culling and the unit's lights; and back to those of sprites.
    void switchTo3D(Bool lighting, UInt lightTable);
    void switchTo2D();
    // Draws a unit chunk from its mesh's buffers; the mask pass draws it without lights, filters, material and
    // cross-fade. Either way the frame's buffers are bound again afterwards.
    void drawUnit(const sChunk& chunk, Bool maskPass);
    // Whether a record with this texture has anything to show: a texture without a device texture (a web picture
    // still on its way, or one that never came) is left out rather than drawn plain.
    static Bool isDrawable(const cTexture* texture);
    // Saves the screenshots waiting for a kept frame, right after a present.
    void takePendingShots();
    // Draws the frame's chunks and the overlay and ends the scene; the present follows at the next beginRender.
    // With an area, only the area is drawn (the device keeps the picture presented before everywhere else), and
    // only what may reach it is sent: the area comes from damagedRect, which listed this frame.
    void finishFrame(const Platform::sPixelRect* area = nullptr);
    // Writes what the open frame would draw into the frame record; false when the frame holds something the
    // record cannot stand for (it must then be drawn).
    Bool recordFrame();
    // Leaves an open frame without drawing it: the buffers are unlocked and the frame's geometry dropped.
    void dropFrame();
    // Finds, in the order renderScene draws them, the chunks of the open frame that cannot change a pixel: one
    // that draws no colour and marks no stencil, a stencil-tested one outside every area a mask marked since the
    // stencil was last cleared, a particle chunk whose effect shows nothing. False when a chunk draws what the
    // record cannot stand for (a unit, an effect that has a placement to send).
    Bool findUnseenChunks();
    // Whether an effect's placement is still to be sent: it goes at the chunk's draw, so such a frame is drawn.
    Bool isNovaPlacementDue(const sNovaData& nova) const;
    // Whether an effect's chunk cannot change a pixel: no effect, or one that shows no particle and has no
    // placement still to be sent (a chunk that sends one is drawn, so the placement reaches the effect now).
    Bool isNovaChunkUnseen(const sNovaData& nova) const;
    // The box of back-buffer pixels the particles of a placed effect may touch when it is drawn now: empty when
    // none shows, none when they cannot be bounded.
    std::optional<cFrameDamage::sBox> novaPixelBox(const sNovaData& nova) const;
    // What listFrameItems found of each chunk, in drawing order, and of each of their items (a triangle of a
    // triangle list, or a chunk's other primitives whole): the pixels it may touch and the vertices it reads.
    struct sListedChunk
    {
        std::size_t firstItem = 0;
        std::size_t itemCount = 0;
        // Set when the chunk's items are listed; unset for a chunk that cannot change a pixel.
        Bool listed = false;
        Bool unseen = false;
        Bool triangles = false;
    };
    struct sListedItem
    {
        cFrameDamage::sBox box;
        // No box: the item may touch any pixel.
        Bool anywhere = false;
        UInt lowVertex = 0;
        UInt highVertex = 0;
    };
    // What a chunk sends to the device while the frame is drawn in part: nothing, or these vertices and indices.
    struct sAreaDraw
    {
        const sChunk* chunk = nullptr;
        Bool skip = false;
        UInt firstVertex = 0;
        UInt vertexCount = 0;
        UInt firstIndex = 0;
        UInt primitiveCount = 0;
    };
    // Lists what the open frame draws into the frame damage, the state of each chunk then each triangle (or a
    // chunk's other primitives whole) with its pixels; false when an index lies outside the frame's vertices.
    Bool listFrameItems();
    // The box of back-buffer pixels the vertices at these numbers may touch; none when they cannot be placed.
    std::optional<cFrameDamage::sBox> pixelBoxOf(const Byte* vertices, const UInt16* indices, std::size_t count) const;
    // The box of back-buffer pixels a primitive may touch whose points lie from left to right and top to bottom
    // in back-buffer coordinates: those plus the margin that filtering and rounding to pixel centres reach, held
    // to the back buffer.
    cFrameDamage::sBox pixelBoxSpanning(Float left, Float top, Float right, Float bottom) const;
    // Lists the open frame and keeps it for the next comparison; returns the area of the back buffer in which it
    // may differ from the frame kept before: empty when it draws the same picture, none when it must be drawn
    // whole (no frame kept, a change of screen or transform, a change not tied to a place, or one over half the
    // back buffer).
    std::optional<Platform::sPixelRect> damagedRect();
    // For a frame drawn in the area only, once its chunks are final: what each listed chunk sends to the device. A
    // triangle outside the area changes none of its pixels, so the triangles before the first and after the last that
    // may reach it stay out, and a chunk with none that may reach it (or none that can change a pixel) sends nothing.
    // Chunks drawn from other buffers (units, effects) are left to their own drawing.
    void limitDrawsTo(const Platform::sPixelRect& area);
    // The draw of a chunk of the frame being drawn in part; none when the chunk is drawn as it is.
    const sAreaDraw* areaDrawOf(const sChunk& chunk);

    Bool m_nova_refresh = false;
    NovaParticles::CParticleLibrary* m_nova_library = nullptr;
    NovaParticles::NovaGraphics::CRenderNovaDevice* m_nova_device = nullptr;
    Platform::WindowId m_hwnd = 0;
    Platform::iRenderSystem* m_system = nullptr;
    Platform::iRenderDevice* m_device = nullptr;
    Platform::sMatrix m_projection;
    Platform::sMatrix m_identity = Platform::sMatrix::identity();
    Platform::sMatrix m_view_projection_t;
    Bool m_need_reset = false;
    // Whether the device was asked to keep presented frames for reading back, from the first screenshot or the
    // first frame that could be drawn in part on.
    Bool m_keep_frames = false;
    // Screenshots asked for while the presented frame was not kept: each is taken from the first kept frame
    // presented after it, or given up after a few presents.
    struct sPendingShot
    {
        WString name;
        Float x = 0;
        Float y = 0;
        Float width = 0;
        Float height = 0;
        UInt presents = 0;
    };
    std::vector<sPendingShot> m_pending_shots;
    Platform::sPresentParams m_present_params;
    Bool m_fullscreen = false;
    Bool m_presented = true;
    Bool m_in_frame = false;
    UInt m_back_color = 0xFF000000u;
    Platform::sMaterial m_material;
    Platform::iIndexBuffer* m_indices = nullptr;
    Platform::iVertexBuffer* m_vertices = nullptr;
    UInt m_reserve_sprite_count = 1024;
    // A capacity asked for inside a frame, applied by the next beginRender; 0 when none waits.
    UInt m_pending_sprite_count = 0;
    UInt m_vertex_capacity = 0;
    UInt m_index_capacity = 0;
    Byte* m_locked_vertices = nullptr;
    Byte* m_locked_indices = nullptr;
    std::list<sChunk> m_chunks;
    sChunk m_chunk;
    UInt m_output_vertex_counter = 0;
    UInt m_output_index_counter = 0;
    UInt m_triangles = 0;
    Bool m_reserved_flag = false;
    Bool m_show_triangles = false;
    Bool m_show_fps = false;
    Bool m_show_cursor_pos = false;
    Bool m_show_texture_memory = false;
    Bool m_vsync = false;
    UInt m_sys_font_color = 0xFFFFFFFFu;
    Platform::sDisplayMode m_display_mode;
    Platform::eFormat m_depth_format = Platform::eFormat::d24s8;
    Platform::eFormat m_fullscreen_depth_format = Platform::eFormat::d24s8;
    Int m_width = 800;
    Int m_height = 600;
    Int m_work_area_width = 0;
    Int m_work_area_height = 0;
    Int m_fullscreen_width = 0;
    Int m_fullscreen_height = 0;
    Float m_scale_x = 1.0f;
    Float m_scale_y = 1.0f;
    Float m_offset_x = 0.0f;
    Float m_offset_y = 0.0f;
    Platform::sMatrix m_screen_matrix = Platform::sMatrix::identity();
    std::vector<sLightTable> m_light_tables;
    Float m_fps_time = 0;
    Float m_fps = 0;
    UInt m_fps_frames = 0;
    UInt m_texture_memory = 0;
    // The frame was cleared and its scene opened early, by a draw of full buffers.
    Bool m_scene_open = false;
    UInt m_flushed_chunks = 0;
    // Vertices and indices of the whole frame, those already drawn included.
    std::uint64_t m_frame_vertices = 0;
    std::uint64_t m_frame_indices = 0;
    Bool m_overflow_logged = false;
    cStatisticsOverlay m_overlay;
    Bool m_wireframe = false;
    // The last frame endRenderIfChanged drew, and a count of the textures made since the start: a texture made
    // at a freed one's address holds other pixels.
    cFrameRecord m_frame_record;
    // Counts the frames recorded: what an effect that shows particles draws differs from frame to frame, so its
    // chunk stands in the record and the damage list as this count.
    std::uint64_t m_frame_serial = 0;
    // Per chunk of the open frame, whether it is unseen (findUnseenChunks), and the areas masks marked; kept to
    // reuse their memory from frame to frame.
    std::vector<Bool> m_unseen_chunks;
    std::vector<sArea> m_mask_areas;
    std::uint64_t m_texture_generation = 0;
    // The last drawn frame as items with their places, paired with m_frame_record: a frame that differs from it in
    // one area is drawn there only. The byte vectors are kept to reuse their memory.
    cFrameDamage m_frame_damage;
    // The device's drawing is limited to the area of a frame drawn in part.
    Bool m_limited = false;
    std::vector<Byte> m_damage_bytes;
    std::vector<Byte> m_damage_geometry;
    std::vector<sListedChunk> m_listed_chunks;
    std::vector<sListedItem> m_listed_items;
    // Per listed chunk, what it sends while the frame is drawn in part (limitDrawsTo); empty otherwise.
    std::vector<sAreaDraw> m_area_draws;
    std::size_t m_area_next = 0;
    // Lights 0 to this - 1 are enabled on the device (by the last lit unit's table).
    UInt m_lights_enabled = 0;
};
