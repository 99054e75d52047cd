// Drawing through GL: the immediate-mode strips and the scene graph's faces. Every draw sets
// every state it relies on.
#include <algorithm>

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
    DeviceObj* d = devices().get(info.device3D);
    if (!d) return Status::Ok;
    const auto px = detail::rawPixels(d->backBuffer);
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

void drawStrip(const DrawSetup& setup, const Projection& projection, const Vertex* v, int count, Color lit) {
  if (!beginGpuWork(setup.target)) return;
  setViewport(projection);
  loadProjection(projection);
  loadModelView(projection.worldView);
  applyStates(setup);
  glColor4f(lit.r, lit.g, lit.b, lit.a);
  glBegin(GL_TRIANGLE_STRIP);
  for (int i = 0; i < count; ++i) {
    glTexCoord2f(v[i].u, v[i].v);
    glVertex3f(v[i].x, v[i].y, v[i].z);
  }
  glEnd();
  endGpuWork(setup.target);
}

void drawStripTL(const DrawSetup& setup, const TLVertex* v, int count) {
  if (!beginGpuWork(setup.target)) return;
  auto px = detail::rawPixels(setup.target);
  if (!px) return;
  const float w = static_cast<float>(px->width), h = static_cast<float>(px->height);
  glViewport(0, 0, px->width, px->height);
  // Pixel coordinates with centres at integers onto GL's centres at halves; depth 0..1 kept.
  const GLfloat m[16] = {2 / w, 0, 0, 0,  0, 2 / h, 0, 0,  0, 0, 2, 0,  1 / w - 1, 1 / h - 1, -1, 1};
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(m);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  applyStates(setup);
  glBegin(GL_TRIANGLE_STRIP);
  for (int i = 0; i < count; ++i) {
    const uint32_t c = v[i].diffuse;
    glColor4ub(static_cast<GLubyte>(c >> 16), static_cast<GLubyte>(c >> 8), static_cast<GLubyte>(c),
               static_cast<GLubyte>(c >> 24));
    glTexCoord2f(v[i].u, v[i].v);
    // w = 1/rhw keeps texturing perspective-correct.
    const float vw = v[i].rhw > 0 ? 1.0f / v[i].rhw : 1.0f;
    glVertex4f(v[i].x * vw, v[i].y * vw, v[i].z * vw, vw);
  }
  glEnd();
  endGpuWork(setup.target);
}

scene::RenderBackend* sceneBackend() {
  static SceneBackend backend;
  return &backend;
}

}  // namespace host::render_internal::gl
