// Drawing through GL: the immediate-mode strips and the scene graph's faces. Every draw sets
// every state it relies on.
#include <algorithm>
#include <vector>

#include "host/render/gl.hpp"

namespace host::render_internal::gl {
namespace {

GLenum blendFactor(uint32_t b) {
  switch (b) {
    case BlendZero: return GL_ZERO;
    case BlendOne: return GL_ONE;
    case BlendSrcColor: return GL_SRC_COLOR;
    case BlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendSrcAlpha: return GL_SRC_ALPHA;
    case BlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    default: return GL_ONE;
  }
}

bool usesSourceAlpha(const DrawSetup& s) {
  auto alpha = [](uint32_t b) { return b == BlendSrcAlpha || b == BlendInvSrcAlpha; };
  return s.blend && (alpha(s.src) || alpha(s.dst));
}

// Texture environment: colour = texel × colour; alpha = texel × colour when the blend reads
// it, else the texel's alone, so that the colour key (alpha 0 texels) is tested on the texel
// even where the lit alpha is 0.
void applyTexturing(bool textured, bool keyed, bool modulateAlpha) {
  if (!textured) {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    return;
  }
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, modulateAlpha ? GL_MODULATE : GL_REPLACE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
  if (keyed) {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
  } else {
    glDisable(GL_ALPHA_TEST);
  }
}

void applyStates(const DrawSetup& s) {
  if (s.zEnable) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
  if (s.blend) {
    glEnable(GL_BLEND);
    glBlendFunc(blendFactor(s.src), blendFactor(s.dst));
  } else {
    glDisable(GL_BLEND);
  }
  // Rows are stored top first, so a triangle that runs counter-clockwise on screen (y down)
  // is clockwise to GL: GL's back face.
  if (s.cull == CullNone) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(s.cull == CullCcw ? GL_BACK : GL_FRONT);
  }
  glDisable(GL_LIGHTING);
  glShadeModel(GL_FLAT);
  bool keyed = false;
  if (s.texture) keyed = bindTexture(s.texture, s.filter);
  applyTexturing(static_cast<bool>(s.texture), keyed, usesSourceAlpha(s));
}

// Column-major projection of the viewport: camera space (left-handed, +z ahead) to clip space
// whose window rows run top first.
void loadProjection(const Projection& p) {
  const float f = p.front, b = p.back, F = p.field;
  const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
  const GLfloat m[16] = {f / F, 0, 0, 0,  0, -f * w / (F * h), 0, 0,
                         0, 0, (b + f) / (b - f), 1,  0, 0, -2 * b * f / (b - f), 0};
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(m);
}

void loadModelView(const scene::Mat4& m) {
  // Row vectors times a row-major matrix equal column vectors times its column-major reading.
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(&m.m[0][0]);
}

void setViewport(const Projection& p) { glViewport(p.x, p.y, p.width, p.height); }

// The scene graph's drawing.
class SceneBackend : public scene::RenderBackend {
 public:
  Status clear(const scene::ViewportInfo& info, uint32_t argb) override {
    flushBatch();
    DeviceObj* d = devices().get(info.device3D);
    if (!d) return Status::Ok;
    const auto px = detail::shapeOf(d->backBuffer);
    if (!px) return Status::Ok;
    if (info.x <= 0 && info.y <= 0 && info.x + info.width >= px->width && info.y + info.height >= px->height) {
      deferClear(d->backBuffer, argb);
      return Status::Ok;
    }
    if (!beginGpuWork(d->backBuffer)) return Status::Ok;
    glEnable(GL_SCISSOR_TEST);
    glScissor(info.x, info.y, info.width, info.height);
    glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f, 1.0f);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    endGpuWork(d->backBuffer);
    return Status::Ok;
  }

  void beginRender(const scene::ViewportInfo& info, const scene::SceneDevice& device) override {
    setCurrentWorld(scene::Mat4{});
    device_ = device.device3D();
    DeviceObj* d = devices().get(device_);
    active_ = d && beginGpuWork(d->backBuffer);
    if (!active_) return;
    target_ = d->backBuffer;
    depth_ = d->depth;
    filter_ = device.textureQuality();
    projection_ = Projection{info.x, info.y, info.width, info.height, info.field, info.front, info.back, {}};
    view_ = info.view;
  }

  void drawFaces(const scene::DrawItem& item) override {
    flushBatch();
    if (!active_ || !item.mesh || !beginGpuWork(target_)) return;
    setViewport(projection_);
    loadProjection(projection_);
    loadModelView(item.world * view_);
    DrawSetup s;
    s.target = target_;
    s.zEnable = s.zWrite = depth_;
    s.cull = CullCcw;
    if (item.transparent) {
      s.zWrite = false;
      s.blend = true;
      s.src = BlendSrcAlpha;
      s.dst = BlendInvSrcAlpha;
    }
    applyStates(s);
    const scene::MeshData& mesh = *item.mesh;
    scene::TextureData* bound = nullptr;
    bool open = false;
    for (uint32_t index : item.faces) {
      if (index >= mesh.faces.size()) continue;
      const scene::FaceData& face = mesh.faces[index];
      if (face.indices.size() < 3) continue;
      scene::TextureData* tex = face.texture ? scene::textureData(face.texture) : nullptr;
      if (tex && tex->image.width == 0) tex = nullptr;
      if (!open || tex != bound) {
        if (open) glEnd();
        bool keyed = false;
        if (tex) keyed = bindSceneTexture(*tex, filter_);
        applyTexturing(tex != nullptr, keyed, item.transparent);
        bound = tex;
        glBegin(GL_TRIANGLES);
        open = true;
      }
      const scene::MaterialData* m = scene::materialData(face.material);
      const scene::Vec3 e = m ? m->emissive : scene::Vec3{};
      glColor4f(std::clamp(e.x, 0.0f, 1.0f), std::clamp(e.y, 0.0f, 1.0f), std::clamp(e.z, 0.0f, 1.0f),
                static_cast<float>(face.color >> 24) / 255.0f);
      auto vertex = [&](uint32_t i) {
        if (i >= mesh.positions.size()) return;
        if (i < mesh.texcoords.size()) glTexCoord2f(mesh.texcoords[i].u, mesh.texcoords[i].v);
        glVertex3f(mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z);
      };
      // A polygon is drawn as a fan from its first vertex.
      for (size_t k = 1; k + 1 < face.indices.size(); ++k) {
        vertex(face.indices[0]);
        vertex(face.indices[k]);
        vertex(face.indices[k + 1]);
      }
    }
    if (open) glEnd();
    endGpuWork(target_);
  }

  void beginUserVisual(const scene::DrawItem& item) override { setCurrentWorld(item.world); }

  void endRender() override {
    setCurrentWorld(scene::Mat4{});
    if (active_) endGpuWork(target_);
    active_ = false;
  }

 private:
  bool active_ = false;
  Device3DRef device_;
  Surface target_;
  bool depth_ = false;
  scene::TextureFilter filter_ = scene::TextureFilter::Nearest;
  Projection projection_;
  scene::Mat4 view_;
};

}  // namespace

namespace {

// Consecutive strips drawn with the same states go to GL as one triangle list: untransformed
// strips are taken to camera space on the CPU, pre-transformed ones keep their own w. The
// batch is drawn before any other GL work, before the CPU touches any surface and before a
// deferred clear, so that everything lands in the order it was asked for.
struct BatchVertex {
  float x, y, z, w;
  float u, v;
  float r, g, b, a;
};

struct Batch {
  bool open = false;
  bool transformed = false;  // pre-transformed, lit vertices (pixel coordinates)
  DrawSetup setup;
  Projection projection;  // untransformed strips: the viewport and projection
  std::vector<BatchVertex> vertices;
  std::vector<BatchVertex> strip;  // the strip being added, reused
};

Batch& batch() {
  static Batch b;
  return b;
}

bool sameSetup(const DrawSetup& a, const DrawSetup& b) {
  return a.target == b.target && a.depth == b.depth && a.zEnable == b.zEnable && a.zWrite == b.zWrite &&
         a.blend == b.blend && a.src == b.src && a.dst == b.dst && a.cull == b.cull && a.texture == b.texture &&
         a.filter == b.filter;
}

bool sameProjection(const Projection& a, const Projection& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.field == b.field &&
         a.front == b.front && a.back == b.back;
}

// Starts a new batch unless the open one has the same states.
void join(const DrawSetup& setup, const Projection* projection) {
  Batch& b = batch();
  const bool transformed = projection == nullptr;
  if (b.open && b.transformed == transformed && sameSetup(b.setup, setup) &&
      (transformed || sameProjection(b.projection, *projection)))
    return;
  flushBatch();
  // The target is made and brought up to date now, so that CPU work that follows runs the batch first.
  if (!beginGpuWork(setup.target)) return;
  b.open = true;
  b.transformed = transformed;
  b.setup = setup;
  if (projection) b.projection = *projection;
}

// Appends the strip's triangles in GL's own strip order, so winding and the flat-shading
// vertex (the last of each triangle) stay those of the strip.
void appendStrip() {
  Batch& b = batch();
  const std::vector<BatchVertex>& s = b.strip;
  for (size_t k = 0; k + 2 < s.size(); ++k) {
    const bool odd = k % 2 == 1;
    b.vertices.push_back(s[odd ? k + 1 : k]);
    b.vertices.push_back(s[odd ? k : k + 1]);
    b.vertices.push_back(s[k + 2]);
  }
}

}  // namespace

void flushBatch() {
  Batch& b = batch();
  if (!b.open) return;
  b.open = false;
  if (b.vertices.empty()) return;
  if (!beginGpuWork(b.setup.target)) {
    b.vertices.clear();
    return;
  }
  if (b.transformed) {
    auto px = detail::shapeOf(b.setup.target);
    if (!px) {
      b.vertices.clear();
      return;
    }
    const float w = static_cast<float>(px->width), h = static_cast<float>(px->height);
    glViewport(0, 0, px->width, px->height);
    // Pixel coordinates with centres at integers onto GL's centres at halves; depth 0..1 kept.
    const GLfloat m[16] = {2 / w, 0, 0, 0,  0, 2 / h, 0, 0,  0, 0, 2, 0,  1 / w - 1, 1 / h - 1, -1, 1};
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m);
  } else {
    setViewport(b.projection);
    loadProjection(b.projection);
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  applyStates(b.setup);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  const BatchVertex* v = b.vertices.data();
  glVertexPointer(4, GL_FLOAT, sizeof(BatchVertex), &v->x);
  glTexCoordPointer(2, GL_FLOAT, sizeof(BatchVertex), &v->u);
  glColorPointer(4, GL_FLOAT, sizeof(BatchVertex), &v->r);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.vertices.size()));
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  b.vertices.clear();
  endGpuWork(b.setup.target);
}

void dropBatch() {
  batch().open = false;
  batch().vertices.clear();
}

void drawStrip(const DrawSetup& setup, const Projection& projection, const Vertex* v, int count, Color lit) {
  join(setup, &projection);
  Batch& b = batch();
  if (!b.open) return;
  b.strip.clear();
  for (int i = 0; i < count; ++i) {
    const scene::Vec3 c = scene::transformPoint({v[i].x, v[i].y, v[i].z}, projection.worldView);
    b.strip.push_back({c.x, c.y, c.z, 1, v[i].u, v[i].v, lit.r, lit.g, lit.b, lit.a});
  }
  appendStrip();
}

void drawStripTL(const DrawSetup& setup, const TLVertex* v, int count) {
  join(setup, nullptr);
  Batch& b = batch();
  if (!b.open) return;
  b.strip.clear();
  for (int i = 0; i < count; ++i) {
    const uint32_t c = v[i].diffuse;
    // w = 1/rhw keeps texturing perspective-correct.
    const float vw = v[i].rhw > 0 ? 1.0f / v[i].rhw : 1.0f;
    b.strip.push_back({v[i].x * vw, v[i].y * vw, v[i].z * vw, vw, v[i].u, v[i].v, ((c >> 16) & 0xFF) / 255.0f,
                       ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, (c >> 24) / 255.0f});
  }
  appendStrip();
}

scene::RenderBackend* sceneBackend() {
  static SceneBackend backend;
  return &backend;
}

}  // namespace host::render_internal::gl
