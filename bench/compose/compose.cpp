// Composes game-like frames the way the game scene does: viewport clear, black fill, the 3D
// render (a textured room of 2,048 triangles, four animated models of 192 triangles, 200
// additive effect strips drawn by user visuals), a keyed sprite blit, ten lines of text, 20
// HUD quads, and the copy to the primary. Offscreen GL, no X needed. Beside each figure, the
// floor: a program of our own doing the least such a frame needs on the same GL path (one
// 16-bit upload, a textured quad and the same number of triangles, one read-back into 16-bit
// pixels), and the ratio of the two. Run:
//   build/<dir>/bench/compose/bench_compose [frames]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <SDL.h>
#include <SDL_opengl.h>

#include "host/render/render.hpp"
#include "host/scene/render_backend.hpp"
#include "host/scene/objects.hpp"
#include "host/text/text.hpp"

namespace {

using namespace host;
using scene::Frame;
using scene::MeshBuilder;

// Build hands the address of each Effect to its user visual as the callback argument, so an Effect
// must stay at the same address for as long as its visual can be drawn.
struct Effect {
  Vertex v[4];
  Material material;
};

// Holds everything one screen size needs. Build fills it, ComposeFrame draws from it and Release
// gives the references back. main makes a new one for each size.
struct World {
  Display display;
  Surface primary, back, zbuffer, sprite, hudTextureSurface;
  Direct3D d3d;
  Device3D device;
  Texture3D hudTexture;
  scene::SceneApi api;
  scene::SceneDevice sceneDevice;
  Frame root, camera, room;
  Frame models[4];
  std::vector<Frame> effectFrames;
  std::vector<Effect> effects;
  scene::Viewport viewport;
  text::Font font;
};

// DrawEffect receives only its Effect as argument and reaches the device through this pointer, so
// main sets it before Build and before any render.
World* g_world = nullptr;

// The user visual of one effect strip: additive, no depth test, emissive material.
int DrawEffect(scene::UserVisual, void* arg, scene::Reason reason, Device3DRef, scene::Viewport viewport) {
  // A CanSee call only asks whether to draw, so it is answered before any device state is touched.
  if (reason == scene::Reason::CanSee) return 1;
  auto* e = static_cast<Effect*>(arg);
  Device3D& d = g_world->device;
  // This call hands out a reference, which is given back at the end of the draw. Without that
  // release, 200 strips would leave 200 references behind per frame.
  scene::Viewport3D v3 = viewport.direct3DViewport();
  d.setCurrentViewport(v3);
  d.setState(RenderState::ZEnable, 0);
  d.setState(RenderState::ZWriteEnable, 0);
  d.setState(RenderState::AlphaBlendEnable, 1);
  d.setState(RenderState::SrcBlend, BlendOne);
  d.setState(RenderState::DestBlend, BlendOne);
  d.setState(RenderState::CullMode, CullNone);
  d.setState(RenderState::TextureHandle, 0);
  d.setLightMaterial(e->material.handleOn(d));
  d.drawStrip(e->v, 4);
  // Culling is the one render state put back here. The depth, blend and texture settings stay as
  // the strip left them, so whoever draws next on this device has to set its own.
  d.setState(RenderState::CullMode, CullCcw);
  scene::release(v3);
  return 0;
}

// Ignores the name and always yields a 64 x 64 board of 8-texel squares in 5-6-5 pixels. Texel (8,
// 0) gives 1 + 0, odd, so red 0xF800; texel (8, 8) gives 1 + 1, even, so green 0x07E0.
bool Texture(const std::string&, scene::TextureImage& out) {
  out.width = out.height = 64;
  out.pixels.resize(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) out.pixels[y * 64 + x] = ((x / 8 + y / 8) & 1) ? 0xF800 : 0x07E0;
  return true;
}

// A grid of n x n textured quads (2 n² triangles) in the plane through `origin` along a and b.
void AddGrid(scene::MeshData& m, scene::Vec3 origin, scene::Vec3 a, scene::Vec3 b, int n, uint32_t color) {
  // Loaded once for the grid. Each face takes a reference of its own below, so the one held here
  // is released at the end.
  scene::SceneTexture tex = scene::detail::loadTexture("pattern");
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // Taken before the four corners are pushed, so it is the index of this quad's first corner.
      // Quads share no vertices because each needs its own texture coordinates from 0 to 1.
      const auto base = static_cast<uint32_t>(m.positions.size());
      // The corners go round the edge of the quad, not in strip order, because they become one
      // four-sided face. Swapping the last two would make the outline cross itself.
      for (auto [di, dj] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
        m.positions.push_back(origin + a * static_cast<float>(i + di) + b * static_cast<float>(j + dj));
        m.texcoords.push_back({static_cast<float>(di), static_cast<float>(dj)});
      }
      scene::FaceData f;
      f.indices = {base, base + 1, base + 2, base + 3};
      f.color = color;
      f.material = scene::detail::newMaterial({{1, 1, 1}}).handle;
      f.texture = scene::addRef(tex).handle;
      m.faces.push_back(f);
    }
  scene::release(tex);
}

void Build(World& w, int width, int height) {
  w.display = Display::create();
  w.display.setMode(width, height, 16);
  w.primary = *w.display.createPrimary();
  w.back = *w.primary.backBuffer();
  w.zbuffer = *w.display.createZBuffer(width, height, 16);
  w.back.attach(w.zbuffer);
  w.d3d = direct3DOf(w.display);
  w.device = w.d3d.createDevice({DeviceKind::Hardware, 1}, w.back);
  w.api = scene::create();
  // The scene layer is built on the same Direct3D object and device that ComposeFrame later uses
  // for the HUD, so both draw into the same back buffer.
  w.sceneDevice = w.api.createDevice({w.d3d.handle(), w.device.handle(), width, height});
  w.sceneDevice.setTextureQuality(scene::TextureFilter::Linear);
  w.root = w.api.createFrame({});
  w.root.setSceneBackground(0xFF000000);
  w.camera = w.api.createFrame(w.root);
  w.camera.setPosition(w.root, 0, 4, -14);
  w.viewport = w.api.createViewport(w.sceneDevice, w.camera, 0, 0, width, height);
  w.viewport.setField(0.6f);
  // Must be set before the first AddGrid, which loads its texture straight away.
  scene::setTextureLoader(Texture);

  // The room: floor and three walls, 32 x 16 quads each way, 2,048 triangles.
  MeshBuilder room = w.api.createMeshBuilder();
  scene::MeshData& rm = *scene::detail::meshData(room);
  // Each of the four grids has 16 x 16 quads, or 512 triangles, which gives the 2,048. The room
  // spans x and z from -15 to 15 and y from 0 to 10. It has no wall at z = -15, one unit from the
  // camera at z = -14.
  AddGrid(rm, {-15, 0, -15}, {30.0f / 16, 0, 0}, {0, 0, 30.0f / 16}, 16, 0xFFFFFFFF);
  AddGrid(rm, {-15, 0, 15}, {30.0f / 16, 0, 0}, {0, 10.0f / 16, 0}, 16, 0xFFFFFFFF);
  AddGrid(rm, {-15, 0, -15}, {0, 10.0f / 16, 0}, {0, 0, 30.0f / 16}, 16, 0xFFFFFFFF);
  AddGrid(rm, {15, 0, -15}, {0, 0, 30.0f / 16}, {0, 10.0f / 16, 0}, 16, 0xFFFFFFFF);
  w.room = w.api.createFrame(w.root);
  w.room.addVisual(room);
  // Drops only the local reference; the frame goes on drawing the mesh as its visual. The model
  // bodies and user visuals below are handled the same way.
  scene::release(room);

  // Four models of 192 triangles, turning every frame.
  for (int k = 0; k < 4; ++k) {
    MeshBuilder body = w.api.createMeshBuilder();
    scene::MeshData& bm = *scene::detail::meshData(body);
    for (int s = 0; s < 6; ++s) {
      // The six grids alternate between the planes x = -0.5 and x = 0.5, so three lie on each.
      // With 4 x 4 quads apiece they make 6 x 32 = 192 triangles. Only the last has an alpha below
      // full, 0x80.
      const float x = (s % 2 ? 1.0f : -1.0f) * 0.5f;
      AddGrid(bm, {x, 0, -0.5f}, {0, 2.0f / 4, 0}, {0, 0, 1.0f / 4}, 4, s < 5 ? 0xFFFFFFFF : 0x80FFFFFF);
    }
    w.models[k] = w.api.createFrame(w.root);
    w.models[k].setPosition(w.root, -6.0f + 4 * k, 0, 2);
    // Sets a turn about the y axis that takes effect when ComposeFrame calls move(1.0f), so the
    // models stand still unless it does.
    w.models[k].setRotation(w.models[k], {0, 1, 0}, 0.05f);
    w.models[k].addVisual(body);
    scene::release(body);
  }

  // 200 effect strips scattered through the room.
  w.effects.resize(200);
  // The vector already has its final size here. Growing it during or after this loop could move
  // the elements and leave the visuals with stale pointers.
  for (int i = 0; i < 200; ++i) {
    Effect& e = w.effects[i];
    const float s = 0.3f;
    // Strip order: top left, top right, bottom left, bottom right. Each effect is thus two
    // triangles, 400 in all.
    const Vertex v[4] = {{-s, s, 0, 0, 0, 0, 0, 0}, {s, s, 0, 0, 0, 0, 1, 0}, {-s, -s, 0, 0, 0, 0, 0, 1},
                         {s, -s, 0, 0, 0, 0, 1, 1}};
    std::copy(std::begin(v), std::end(v), e.v);
    e.material = w.d3d.createMaterial();
    MaterialDesc desc;
    desc.emissive = {0.2f, 0.1f * (i % 5), 0.4f, 0};
    e.material.set(desc);
    Frame f = w.api.createFrame(w.root);
    // Twenty columns by ten rows, with depth cycling through seven steps. For i = 47, column 7
    // gives x = -3.6, row 2 gives y = 2.1, and 47 % 7 = 5 gives z = 1.
    f.setPosition(w.root, -12.0f + (i % 20) * 1.2f, 0.5f + (i / 20) * 0.8f, -4.0f + (i % 7));
    scene::UserVisual uv = w.api.createUserVisual(DrawEffect, &e);
    f.addVisual(uv);
    scene::release(uv);
    w.effectFrames.push_back(f);
  }

  w.sprite = *w.display.createOffscreen(width / 2, height / 8, MemoryHint::System);
  w.sprite.fill(std::nullopt, 0x001F);
  // This corner has the key colour 0, so the keyed blit leaves the frame beneath it visible. At
  // 640x480 it is 80 x 30 of the sprite's 320 x 60 pixels.
  w.sprite.fill(Rect{0, 0, width / 8, height / 16}, 0);
  w.sprite.setColorKey(0);
  w.hudTextureSurface = *w.display.createTexture(64, 16);
  w.hudTextureSurface.fill(std::nullopt, 0xFFE0);
  w.hudTexture = textureOf(w.hudTextureSurface);
  text::FontSpec spec;
  // The same height / 30 is the line step in ComposeFrame, 16 pixels at 480 lines and 20 at 600.
  // Change both together or the lines overlap or spread.
  spec.cellHeight = height / 30;
  w.font = text::createFont(spec);
}

// Build must have run first. The order matters: the fill wipes the whole back buffer, so it
// precedes the 3D render, and sprite, text and HUD each go over what is already there.
void ComposeFrame(World& w, int width, int height, int frame) {
  for (Frame& m : w.models) m.move(1.0f);
  // Changes one corner of every tenth strip, 20 in all, with y between 0.2 and 0.4. DrawEffect
  // sees the new value because its visual points at this same Effect.
  for (int i = 0; i < 200; i += 10) w.effects[i].v[0].y = 0.3f + 0.1f * std::sin(frame * 0.1f + i);
  w.viewport.clear();
  w.back.fill(std::nullopt, 0);
  w.viewport.render(w.root);
  w.sceneDevice.update();
  // The target has the sprite's own size, so nothing is stretched.
  w.back.blit(Rect{0, 0, width / 2, height / 8}, w.sprite, std::nullopt, BlitKeySource | BlitWait);
  // The text object lives only inside this block, so it is gone before the HUD scene begins. If it
  // cannot be opened, the frame goes on without text.
  if (auto t = text::openText(w.back)) {
    t->selectFont(w.font);
    t->setBackground(text::Background::Transparent);
    t->setColor(0x00FFFFFF);
    for (int line = 0; line < 10; ++line) t->textOut(width / 20, height / 2 + line * (height / 30), "Lets Play Game! 0123456789", 26);
  }
  Device3D& d = w.device;
  d.beginScene();
  // Every state the HUD relies on is set again, since the scene render and the effect visuals have
  // used the same device.
  d.setState(RenderState::ZEnable, 0);
  d.setState(RenderState::ZWriteEnable, 0);
  d.setState(RenderState::AlphaBlendEnable, 1);
  d.setState(RenderState::CullMode, CullNone);
  d.setState(RenderState::SrcBlend, BlendOne);
  d.setState(RenderState::DestBlend, BlendOne);
  d.setState(RenderState::TextureHandle, w.hudTexture.handleOn(d));
  for (int q = 0; q < 20; ++q) {
    // Five columns by four rows, counted up from the bottom. At 640x480, q = 7 is column 2, row 1,
    // so x0 = 256 and y0 = 480 - 80 = 400. Quads are about 107 x 30 at a spacing of 128 x 40, so
    // they do not overlap.
    const float x0 = static_cast<float>((q % 5) * width / 5), y0 = static_cast<float>(height - (q / 5 + 1) * height / 12);
    const float x1 = x0 + width / 6.0f, y1 = y0 + height / 16.0f;
    const TLVertex v[4] = {{x0, y0, 0.9f, 1, 0xFFFFFFFF, 0, 0, 0}, {x1, y0, 0.9f, 1, 0xFFFFFFFF, 0, 1, 0},
                           {x0, y1, 0.9f, 1, 0xFFFFFFFF, 0, 0, 1}, {x1, y1, 0.9f, 1, 0xFFFFFFFF, 0, 1, 1}};
    d.drawStripTL(v, 4);
  }
  d.endScene();
  w.primary.blit(std::nullopt, w.back, std::nullopt, BlitAsync);
}

// Goes from users to what they use: scene objects first, then the device and Direct3D, then the
// surfaces, and the display last. The Effects themselves live on until the World ends.
void Release(World& w) {
  text::release(w.font);
  release(w.hudTexture);
  for (Effect& e : w.effects) release(e.material);
  for (Frame& f : w.effectFrames) scene::release(f);
  for (Frame& m : w.models) scene::release(m);
  scene::release(w.room);
  scene::release(w.viewport);
  scene::release(w.camera);
  scene::release(w.root);
  scene::release(w.sceneDevice);
  scene::release(w.api);
  release(w.device);
  release(w.d3d);
  for (Surface* s : {&w.hudTextureSurface, &w.sprite, &w.zbuffer, &w.back, &w.primary}) release(*s);
  release(w.display);
}

// The floor program's frame, on its own context of SDL's offscreen driver: a 16-bit picture goes
// up and is drawn as a textured quad, then as many depth-tested textured triangles as the
// composed frame has go over it, and the result comes down and is narrowed to 16 bits.
double FloorMs(int width, int height, int frames) {
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext own = window ? SDL_GL_CreateContext(window) : nullptr;
  // Zero tells main that there is no floor figure, and it then prints a ratio of 0.
  if (!own) return 0;
  // The host renderer may have its own context current on this thread, so it is remembered here
  // and made current again at the end.
  SDL_GLContext previous = SDL_GL_GetCurrentContext();
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GL_MakeCurrent(window, own);
  auto load = [](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_GL_GetProcAddress(name));
  };
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
  PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
  load(genFramebuffers, "glGenFramebuffers");
  load(bindFramebuffer, "glBindFramebuffer");
  load(framebufferTexture2D, "glFramebufferTexture2D");
  load(genRenderbuffers, "glGenRenderbuffers");
  load(bindRenderbuffer, "glBindRenderbuffer");
  load(renderbufferStorage, "glRenderbufferStorage");
  load(framebufferRenderbuffer, "glFramebufferRenderbuffer");
  GLuint colour, depth, fb, picture, pattern;
  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  genRenderbuffers(1, &depth);
  bindRenderbuffer(GL_RENDERBUFFER, depth);
  renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  genFramebuffers(1, &fb);
  bindFramebuffer(GL_FRAMEBUFFER, fb);
  framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  std::vector<uint16_t> frame(static_cast<size_t>(width) * height, 0x0841);
  glGenTextures(1, &picture);
  glBindTexture(GL_TEXTURE_2D, picture);
  // Only level 0 is uploaded, while GL's default minifying filter expects mipmaps. Without this
  // setting the texture would be incomplete and not be applied.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, frame.data());
  std::vector<uint32_t> texels(64 * 64);
  // The same board as Texture, with i / 512 standing for y / 8. On a little-endian machine
  // 0xFF0000FF is the bytes for opaque red.
  for (int i = 0; i < 64 * 64; ++i) texels[i] = ((i % 64 / 8 + i / 512) & 1) ? 0xFF0000FF : 0xFF00FF00;
  glGenTextures(1, &pattern);
  glBindTexture(GL_TEXTURE_2D, pattern);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  // 3,216 triangles (room 2,048, models 768, effects 400), one in each cell of a 67 x 48 grid
  // over the view, spanning half the cell each way.
  const int columns = 67, rows = 48, triangles = columns * rows;
  std::vector<float> mesh;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const float x0 = -1 + 2.0f * c / columns, x1 = x0 + 1.0f / columns;
      const float y0 = -1 + 2.0f * r / rows, y1 = y0 + 1.0f / rows;
      // Five floats per vertex, position then texture coordinates, which the stride and the offset
      // of 3 below rely on. With identity matrices z = 0.5 becomes depth 0.75, which passes
      // against the cleared 1.0.
      const float tri[3][5] = {{x0, y0, 0.5f, 0, 0}, {x1, y0, 0.5f, 1, 0}, {x0, y1, 0.5f, 0, 1}};
      for (const auto& v : tri) mesh.insert(mesh.end(), v, v + 5);
    }
  std::vector<uint32_t> rgba(frame.size());
  std::vector<double> ms;
  // Runs frames + 1 passes. Pass 0 is a warm-up and is not recorded, so the median covers exactly
  // `frames` values.
  for (int f = 0; f <= frames; ++f) {
    const auto t0 = std::chrono::steady_clock::now();
    bindFramebuffer(GL_FRAMEBUFFER, fb);
    glViewport(0, 0, width, height);
    // Colour needs no clear because the picture quad covers the whole view. It is drawn with the
    // depth test off, which also stops depth writes, so the triangles meet a cleared buffer.
    glClear(GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, picture);
    // The buffer holds the previous pass's read-back; one pixel takes the pass number, with the
    // index wrapped to stay inside it.
    frame[static_cast<size_t>(f) % frame.size()] = static_cast<uint16_t>(f);
    // GL by default expects rows to start on 4-byte boundaries. 16-bit rows meet that only at even
    // widths, as 640 and 800 are.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, frame.data());
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glEnd();
    glEnable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, pattern);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 5 * sizeof(float), mesh.data());
    glTexCoordPointer(2, GL_FLOAT, 5 * sizeof(float), mesh.data() + 3);
    glDrawArrays(GL_TRIANGLES, 0, triangles * 3);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // Reading into client memory waits for the drawing to finish, so the time covers the rendering
    // and not just the issuing of commands.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (size_t i = 0; i < rgba.size(); ++i) {
      const uint32_t p = rgba[i];
      // Keeps the top 5, 6 and 5 bits of red, green and blue from R, G, B, A bytes read as a
      // little-endian word. Opaque green 0xFF00FF00 becomes 0x07E0.
      frame[i] = static_cast<uint16_t>(((p & 0xF8) << 8) | ((p >> 5) & 0x07E0) | ((p >> 19) & 0x1F));
    }
    if (f > 0) ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  glDeleteTextures(1, &picture);
  glDeleteTextures(1, &pattern);
  glDeleteTextures(1, &colour);
  // The earlier context comes back before this one is deleted. The framebuffer and depth buffer
  // have no delete of their own and go with the context.
  SDL_GL_MakeCurrent(previousWindow, previous);
  SDL_GL_DeleteContext(own);
  SDL_DestroyWindow(window);
  std::sort(ms.begin(), ms.end());
  // With an even count this is the upper of the two middle values: for 100 frames, the 51st
  // smallest. It needs at least one frame, which main ensures.
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and is raised to 1, so the medians and the per-frame
  // divisions have at least one frame.
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  StartOptions options;
  options.headlessRenderer = true;
  host::start(Backend::Headless, options);
  // The display offers 320x240 to 800x600; the largest is the second size measured.
  const int sizes[2][2] = {{640, 480}, {800, 600}};
  for (const auto& size : sizes) {
    World w;
    g_world = &w;
    Build(w, size[0], size[1]);
    if (!rendererActive()) {
      std::fprintf(stderr, "no offscreen GL renderer\n");
      return 1;
    }
    ComposeFrame(w, size[0], size[1], 0);  // warm-up: GL objects, textures, glyphs
    // Taken after the warm-up, so its first-time uploads stay out of the per-frame figures.
    const test::Transfers before = test::transfers();
    std::vector<double> ms;
    for (int f = 1; f <= frames; ++f) {
      const auto t0 = std::chrono::steady_clock::now();
      ComposeFrame(w, size[0], size[1], f);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    const test::Transfers after = test::transfers();
    std::sort(ms.begin(), ms.end());
    const double composed = ms[ms.size() / 2];
    // The composed scene is torn down before the floor is timed, so its objects do not exist
    // alongside the floor program's.
    Release(w);
    const double floor = FloorMs(size[0], size[1], frames);
    std::printf("%dx%d: composed frame %.2f ms, floor program %.2f ms, ratio %.2f (target 1.20); median of %d frames; "
                "transfers per frame: %.2f uploads, %.2f read-backs\n",
                size[0], size[1], composed, floor, floor > 0 ? composed / floor : 0.0, frames,
                static_cast<double>(after.uploads - before.uploads) / frames,
                static_cast<double>(after.readBacks - before.readBacks) / frames);
  }
  // The exit code does not depend on the ratio; the target is only printed.
  return 0;
}
