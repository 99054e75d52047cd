// Mesh builders, face arrays, faces, materials and textures.
#include <algorithm>
#include <cstdio>

#include "host/scene/objects.hpp"
#include "host/system/testing.hpp"

namespace host::scene {

using namespace detail;
using host::detail::shouldFail;

// The builder, its face arrays and its faces share one MeshData, so this runs when the last of
// them lets go. Only then are the faces' materials and textures released.
MeshData::~MeshData() {
  for (FaceData& f : faces) {
    releaseHandle(f.material);
    releaseHandle(f.texture);
  }
}

namespace {

// A face's colour; the render walk sorts the faces whose alpha is below 0xFF apart.
void setFaceColor(FaceData& f, uint32_t argb) {
  // Counts a change only when the face crosses between opaque and not: alpha 0xFF to 0x80 counts,
  // 0x80 to 0x40 does not.
  if (((f.color >> 24) == 0xFF) != ((argb >> 24) == 0xFF)) ++pools().meshChanges;
  f.color = argb;
}

}  // namespace

namespace detail {

// The change is counted at this call, not at the write, so fetch the pointer anew for each round
// of edits. It is borrowed and does not keep the mesh alive.
MeshData* meshData(const MeshBuilder& m) {
  MeshBuilderObj* obj = get(m.handle);
  if (!obj) return nullptr;
  ++pools().meshChanges;  // the caller may write anything
  return obj->data.get();
}

SceneMaterial newMaterial(const MaterialData& data) {
  auto m = std::make_unique<MaterialObj>();
  m->data = data;
  return wrap<SceneMaterial>(pools().materials.create(std::move(m)));
}

namespace {

// Checks only that the file can be opened; the image is left untouched.
bool defaultTextureLoader(const std::string& path, TextureImage&) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// A static inside the function is set up on first use, so the slot is ready even if it is called
// during another file's static initialisation.
TextureLoader& loaderSlot() {
  static TextureLoader loader = defaultTextureLoader;
  return loader;
}

}  // namespace

SceneTexture loadTexture(const std::string& path) {
  auto t = std::make_unique<TextureObj>();
  t->data.path = path;
  // Loading comes before the pool entry is made, so a failed load leaves no texture behind.
  if (!loaderSlot()(path, t->data.image)) return {};
  return wrap<SceneTexture>(pools().textures.create(std::move(t)));
}

}  // namespace detail

// Null brings back the default loader. Textures already loaded keep their images.
void setTextureLoader(TextureLoader loader) {
  detail::loaderSlot() = loader ? loader : detail::defaultTextureLoader;
}

// The pointer leads into the pooled object and adds no reference; use it only while the material
// is held.
const MaterialData* materialData(Handle<MaterialTag> h) {
  MaterialObj* m = get(h);
  return m ? &m->data : nullptr;
}

TextureData* textureData(Handle<TextureTag> h) {
  TextureObj* t = get(h);
  return t ? &t->data : nullptr;
}

MeshBuilder SceneApi::createMeshBuilder() const {
  if (!get(handle) || shouldFail("scene.meshBuilder")) return {};
  return wrap<MeshBuilder>(pools().meshes.create(std::make_unique<MeshBuilderObj>()));
}

Status MeshBuilder::setPerspective(bool on) const {
  MeshBuilderObj* m = get(handle);
  if (!m) return Status::InvalidObject;
  if (shouldFail("scene.mesh.perspective")) return Status::Failed;
  m->perspective = on;
  return Status::Ok;
}

bool MeshBuilder::perspective() const {
  MeshBuilderObj* m = get(handle);
  return m && m->perspective;
}

Status MeshBuilder::setQuality(const Quality& quality) const {
  MeshBuilderObj* m = get(handle);
  if (!m) return Status::InvalidObject;
  if (shouldFail("scene.mesh.quality")) return Status::Failed;
  m->quality = quality;
  return Status::Ok;
}

// An empty result means either a dead builder or one without a quality of its own.
std::optional<Quality> MeshBuilder::quality() const {
  MeshBuilderObj* m = get(handle);
  return m ? m->quality : std::nullopt;
}

Status MeshBuilder::setColor(uint32_t argb) const {
  MeshBuilderObj* m = get(handle);
  if (!m) return Status::InvalidObject;
  for (FaceData& f : m->data->faces) setFaceColor(f, argb);
  return Status::Ok;
}

// The array shares the mesh data instead of copying it: later edits to the builder show through,
// and the data outlives the builder while the array exists.
FaceArray MeshBuilder::faces() const {
  MeshBuilderObj* m = get(handle);
  if (!m || shouldFail("scene.mesh.faces")) return {};
  auto a = std::make_unique<FaceArrayObj>();
  a->data = m->data;
  return wrap<FaceArray>(pools().faceArrays.create(std::move(a)));
}

int MeshBuilder::faceCount() const {
  MeshBuilderObj* m = get(handle);
  return m ? static_cast<int>(m->data->faces.size()) : 0;
}

int FaceArray::size() const {
  FaceArrayObj* a = get(handle);
  return a ? static_cast<int>(a->data->faces.size()) : 0;
}

Face FaceArray::element(int i) const {
  FaceArrayObj* a = get(handle);
  if (!a || i < 0 || i >= static_cast<int>(a->data->faces.size())) return {};
  if (shouldFail("scene.faces.element")) return {};
  auto f = std::make_unique<FaceObj>();
  f->data = a->data;
  // A Face remembers a position in the list, not an address, so it still finds its face after the
  // list has grown and moved.
  f->index = static_cast<uint32_t>(i);
  return wrap<Face>(pools().faces.create(std::move(f)));
}

namespace {
// mesh, when given, receives the owning data, since a face's indices mean nothing without its
// positions.
FaceData* faceData(Handle<FaceTag> h, MeshData** mesh = nullptr) {
  FaceObj* f = get(h);
  if (!f) return nullptr;
  if (mesh) *mesh = f->data.get();
  return &f->data->faces[f->index];
}
}  // namespace

// Works out all normals in one pass and keeps them while the numbers of faces and positions stay
// the same. The test looks at counts, not at coordinates.
const Vec3& MeshData::faceNormal(size_t face) {
  if (faceNormals.size() != faces.size() || normalsFromPositions != positions.size()) {
    faceNormals.assign(faces.size(), Vec3{0, 0, 0});
    normalsFromPositions = positions.size();
    for (size_t i = 0; i < faces.size(); ++i) {
      const std::vector<uint32_t>& at = faces[i].indices;
      // A face with fewer than three corners, or with one of its first three out of range, keeps
      // the zero normal.
      if (at.size() < 3 || std::max({at[0], at[1], at[2]}) >= positions.size()) continue;
      const Vec3 v0 = positions[at[0]];
      // Only the first three corners count, and their order sets the side: (0,0,0), (0,1,0),
      // (1,0,0) gives (0,0,-1).
      const Vec3 n = cross(positions[at[1]] - v0, positions[at[2]] - v0);
      const float l = length(n);
      // Corners on one line give zero length; the test avoids dividing by it, and the normal stays
      // zero.
      if (l > 0) faceNormals[i] = n * (1.0f / l);
    }
  }
  return faceNormals[face];
}

// Empty only for a dead face; a degenerate one returns (0,0,0), so callers that need a direction
// must test for that.
std::optional<Vec3> Face::normal() const {
  FaceObj* f = get(handle);
  if (!f) return std::nullopt;
  return f->data->faceNormal(f->index);
}

int Face::vertexCount() const {
  FaceData* f = faceData(handle);
  return f ? static_cast<int>(f->indices.size()) : 0;
}

// i counts the corners of this face, not the mesh's positions: with indices 4, 7, 9, corner 1 is
// positions[7].
std::optional<Vec3> Face::vertex(int i) const {
  MeshData* mesh = nullptr;
  FaceData* f = faceData(handle, &mesh);
  if (!f || i < 0 || i >= static_cast<int>(f->indices.size())) return std::nullopt;
  return mesh->positions[f->indices[i]];
}

// The returned texture carries an added reference for the caller to release.
SceneTexture Face::texture() const {
  FaceData* f = faceData(handle);
  if (!f || shouldFail("scene.face.texture")) return {};
  return wrap<SceneTexture>(addRefHandle(f->texture));
}

Status Face::setTexture(const SceneTexture& texture) const {
  FaceData* f = faceData(handle);
  if (!f) return Status::InvalidObject;
  // An empty texture passes and clears the face; one that is given but dead is refused.
  if (texture && !get(texture.handle)) return Status::InvalidObject;
  if (shouldFail("scene.face.setTexture")) return Status::Failed;
  Handle<TextureTag> old = f->texture;
  // The new reference is taken before the old one is released, so setting the texture the face
  // already has cannot destroy it in between.
  f->texture = addRefHandle(texture.handle);
  releaseHandle(old);
  return Status::Ok;
}

SceneMaterial Face::material() const {
  FaceData* f = faceData(handle);
  return f ? wrap<SceneMaterial>(addRefHandle(f->material)) : SceneMaterial{};
}

uint32_t Face::color() const {
  FaceData* f = faceData(handle);
  return f ? f->color : 0;
}

Status Face::setColor(uint32_t argb) const {
  FaceData* f = faceData(handle);
  if (!f) return Status::InvalidObject;
  setFaceColor(*f, argb);
  return Status::Ok;
}

// Faces hold materials by handle, so the change shows on every face that uses this one.
Status SceneMaterial::setEmissive(float r, float g, float b) const {
  MaterialObj* m = get(handle);
  if (!m) return Status::InvalidObject;
  m->data.emissive = {r, g, b};
  return Status::Ok;
}

std::optional<Vec3> SceneMaterial::emissive() const {
  MaterialObj* m = get(handle);
  if (!m) return std::nullopt;
  return m->data.emissive;
}

Status SceneTexture::setDecalTransparency(bool on) const {
  TextureObj* t = get(handle);
  if (!t) return Status::InvalidObject;
  if (shouldFail("scene.texture.decal")) return Status::Failed;
  t->data.decal = on;
  return Status::Ok;
}

// Stores the colour only; the transparency itself is switched by setDecalTransparency(), and the
// two may be called in either order.
Status SceneTexture::setDecalTransparentColor(uint32_t argb) const {
  TextureObj* t = get(handle);
  if (!t) return Status::InvalidObject;
  t->data.decalColor = argb;
  return Status::Ok;
}

bool SceneTexture::decalTransparency() const {
  TextureObj* t = get(handle);
  return t && t->data.decal;
}

// 0 is returned for a dead texture but is also a valid colour.
uint32_t SceneTexture::decalTransparentColor() const {
  TextureObj* t = get(handle);
  return t ? t->data.decalColor : 0;
}

std::string SceneTexture::path() const {
  TextureObj* t = get(handle);
  return t ? t->data.path : std::string();
}

}  // namespace host::scene
