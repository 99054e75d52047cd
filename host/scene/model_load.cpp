// Building scene objects from a read model file: mesh builders (every mesh merged in file
// order) and animation sets (the frame hierarchy, its meshes and its animation tracks).
#include <algorithm>
#include <cmath>
#include <map>

#include "host/scene/objects.hpp"
#include "host/system/file.hpp"
#include "host/system/testing.hpp"
#include "host/xfile/reader.hpp"

namespace host::scene {

using namespace detail;
using host::detail::shouldFail;

namespace {

// Fills row by row: entry 13 lands in row 3, column 1, so the translation stays in the last row if
// the file keeps it there.
Mat4 toMat4(const xfile::Mat16& a) {
  Mat4 m;
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = a[static_cast<size_t>(i)];
  return m;
}

// Clamping before rounding keeps each channel within 0 to 255, so none spills into its neighbour's
// bits. For example {1, 0.5, 0, 1} gives 0xFFFF8000, as 127.5 rounds up to 128.
uint32_t toArgb(const std::array<float, 4>& rgba) {
  auto channel = [](float v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return channel(rgba[3]) << 24 | channel(rgba[0]) << 16 | channel(rgba[1]) << 8 | channel(rgba[2]);
}

// Faces naming the same file within one load share one texture.
class TextureCache {
 public:
  ~TextureCache() {
    // Drops only the cache's own references; faces added theirs in appendMesh, so the textures
    // they use outlive the load.
    for (auto& [name, t] : textures_) release(t);
  }
  // The returned handle carries no reference for the caller: it is good while the cache lives, and
  // whoever keeps it must add one. It is null when the path does not resolve.
  Handle<TextureTag> get(const std::string& fileName) {
    std::string path = fileName;
    std::replace(path.begin(), path.end(), '\\', '/');
    // Some exporters double their backslashes: one separator either way.
    path.erase(std::unique(path.begin(), path.end(), [](char a, char b) { return a == '/' && b == '/'; }),
               path.end());
    auto resolved = resolvePath(path);
    if (!resolved) return {};
    // Keyed by the resolved path, so different spellings of one file share a texture. A null
    // texture from a failed read is stored too, and that file is not tried again in this load.
    auto it = textures_.find(*resolved);
    if (it == textures_.end()) it = textures_.emplace(*resolved, loadTexture(*resolved)).first;
    return it->second.handle;
  }

 private:
  std::map<std::string, SceneTexture> textures_;
};

// Appends to whatever dst already holds, so several meshes can be merged by repeated calls.
// Positions are moved by world first, and face indices are shifted past the older vertices.
void appendMesh(MeshData& dst, const xfile::Mesh& src, const Mat4& world, TextureCache& cache) {
  ++pools().meshChanges;
  // Must be taken before any vertex is added. With 8 vertices already present, a source face {0,
  // 1, 2} is stored as {8, 9, 10}.
  const uint32_t base = static_cast<uint32_t>(dst.positions.size());
  for (const auto& p : src.positions) dst.positions.push_back(transformPoint({p[0], p[1], p[2]}, world));
  if (!src.texcoords.empty() || !dst.texcoords.empty()) {
    // Keeps the table at one entry per vertex once any mesh has coordinates. If 8 earlier vertices
    // had none, they get zeros here, and 4 new ones then make 12; a later mesh without coordinates
    // is padded the same way.
    dst.texcoords.resize(base);
    for (size_t i = 0; i < src.positions.size(); ++i)
      dst.texcoords.push_back(src.texcoords.empty() ? Vec2{} : Vec2{src.texcoords[i][0], src.texcoords[i][1]});
  }
  // One material per entry of the mesh's list; a mesh without one gets white and black.
  std::vector<SceneMaterial> materials;
  std::vector<uint32_t> colors;
  std::vector<Handle<TextureTag>> textures;
  for (const xfile::Material& m : src.materials) {
    MaterialData d;
    d.emissive = {m.emissive[0], m.emissive[1], m.emissive[2]};
    d.faceColor = toArgb(m.faceColor);
    d.power = m.power;
    d.specular = {m.specular[0], m.specular[1], m.specular[2]};
    materials.push_back(newMaterial(d));
    colors.push_back(d.faceColor);
    textures.push_back(m.textureFile.empty() ? Handle<TextureTag>{} : cache.get(m.textureFile));
  }
  if (materials.empty()) {
    materials.push_back(newMaterial(MaterialData{}));
    colors.push_back(0xFFFFFFFF);
    textures.emplace_back();
  }
  for (size_t i = 0; i < src.faces.size(); ++i) {
    // Without a face list every face takes entry 0, which exists even for a mesh without materials
    // because of the fallback above.
    const uint32_t m = src.faceMaterials.empty() ? 0 : src.faceMaterials[i];
    FaceData f;
    for (uint32_t idx : src.faces[i]) f.indices.push_back(base + idx);
    f.color = colors[m];
    f.material = addRefHandle(materials[m].handle);
    f.texture = addRefHandle(textures[m]);
    dst.faces.push_back(std::move(f));
  }
  // Gives back the creation references; each material now lives through the faces that use it, and
  // one that no face uses goes away here.
  for (SceneMaterial& m : materials) release(m);
}

// Walks depth first, a frame's own meshes before its children's. The output points into the read
// document, which must stay alive and unmoved while the list is used.
void collectMeshes(const xfile::Frame& f, const Mat4& parentWorld,
                   std::vector<std::pair<const xfile::Mesh*, Mat4>>& out) {
  const Mat4 world = toMat4(f.matrix) * parentWorld;
  for (const auto& m : f.meshes) out.emplace_back(&m, world);
  for (const auto& c : f.children) collectMeshes(c, world, out);
}

// The loaded hierarchy under `parent`, in file order; names map to the first frame holding them.
void buildFrame(const xfile::Frame& src, Handle<FrameTag> parent, TextureCache& cache,
                std::map<std::string, Handle<FrameTag>>& byName) {
  auto& pool = pools().frames;
  Handle<FrameTag> h = pool.create(std::make_unique<FrameObj>());
  FrameObj* f = get(h);
  f->self = h;
  f->setParent(parent);
  f->setLocal(toMat4(src.matrix));
  get(parent)->children.push_back(h);  // the creation's reference becomes the parent's
  if (!src.name.empty()) {
    f->name = src.name;
    // The counter only rises, so of two frames with one name the one built first wins a later
    // lookup.
    f->nameSeq = ++pools().nameCounter;
    byName.emplace(src.name, h);
  }
  for (const auto& m : src.meshes) {
    Handle<MeshBuilderTag> mb = pools().meshes.create(std::make_unique<MeshBuilderObj>());
    // The vertices stay in the frame's own space, since the frame carries the transform;
    // MeshBuilder::load instead bakes the frame matrices in.
    appendMesh(*get(mb)->data, m, Mat4{}, cache);
    get(h)->visuals.push_back(Visual(wrap<MeshBuilder>(mb)));  // the creation's reference
  }
  for (const auto& c : src.children) buildFrame(c, h, cache, byName);
}

// A key list counts by its type even when it holds no keys.
bool hasMatrixAndOtherKeys(const xfile::Animation& a) {
  bool matrix = false, other = false;
  for (const auto& k : a.keyLists) (k.type == xfile::KeyType::Matrix ? matrix : other) = true;
  return matrix && other;
}

AnimationTrack makeTrack(Handle<FrameTag> frame, const Mat4& rest, const xfile::Animation& a) {
  AnimationTrack t;
  t.frame = frame;
  for (int i = 0; i < 3; ++i) {
    // The row's length is the scale and the unit row the rotation: (0, 2, 0) splits into 2 and (0,
    // 1, 0). Lengths are never negative, so a mirroring stays in the rotation rows.
    const Vec3 r = rest.row(i);
    const float len = length(r);
    (&t.restScale.x)[i] = len;
    // A row of almost no length has no direction, and dividing by it would give infinities or NaN,
    // so the default matrix's row is used.
    t.restRotation.setRow(i, len < 1e-12f ? Mat4{}.row(i) : r * (1.0f / len));
  }
  t.restTranslation = rest.translationPart();
  // Lists of one type are joined in file order without sorting, so the strictly increasing times a
  // track needs must already hold in the document.
  for (const auto& list : a.keyLists)
    for (const auto& k : list.keys) {
      const float time = static_cast<float>(k.time);
      const auto& v = k.values;
      switch (list.type) {
        case xfile::KeyType::Rotation: t.rotations.push_back({time, Quat{v[0], v[1], v[2], v[3]}}); break;
        case xfile::KeyType::Scale: t.scales.push_back({time, Vec3{v[0], v[1], v[2]}}); break;
        case xfile::KeyType::Position: t.positions.push_back({time, Vec3{v[0], v[1], v[2]}}); break;
        case xfile::KeyType::Matrix: {
          xfile::Mat16 m;
          std::copy(v.begin(), v.end(), m.begin());
          t.matrices.push_back({time, toMat4(m)});
          break;
        }
      }
    }
  return t;
}

// Searches parents before children, in the order buildFrame registers names, so for a repeated
// name the rest matrix and the handle come from the same frame.
const xfile::Frame* findFrame(const std::vector<xfile::Frame>& frames, const std::string& name) {
  for (const auto& f : frames) {
    if (f.name == name) return &f;
    if (const xfile::Frame* c = findFrame(f.children, name)) return c;
  }
  return nullptr;
}

}  // namespace

Status MeshBuilder::load(std::string_view path) const {
  MeshBuilderObj* obj = get(handle);
  if (!obj) return Status::InvalidObject;
  if (shouldFail("scene.mesh.load")) return Status::Failed;
  xfile::ReadResult r = xfile::load(path);
  if (!ok(r.status)) return r.status;
  std::vector<std::pair<const xfile::Mesh*, Mat4>> meshes;
  for (const auto& m : r.document.meshes) meshes.emplace_back(&m, Mat4{});
  for (const auto& f : r.document.frames) collectMeshes(f, Mat4{}, meshes);
  // Loose meshes and framed ones were gathered separately; sorting by order restores the file's
  // sequence, and with it the face numbering. A loose mesh of order 2 gathered before a framed one
  // of order 1 ends up after it.
  std::stable_sort(meshes.begin(), meshes.end(),
                   [](const auto& a, const auto& b) { return a.first->order < b.first->order; });
  TextureCache cache;
  for (const auto& [mesh, world] : meshes) appendMesh(*obj->data, *mesh, world, cache);
  return Status::Ok;
}

AnimationSet SceneApi::createAnimationSet() const {
  if (!get(handle) || shouldFail("scene.anim.create")) return {};
  return wrap<AnimationSet>(pools().animationSets.create(std::make_unique<AnimationSetObj>()));
}

Status AnimationSet::load(std::string_view path, const Frame& parent) const {
  if (!get(handle) || !frame(parent)) return Status::InvalidObject;
  if (shouldFail("scene.anim.load")) return Status::Failed;
  xfile::ReadResult r = xfile::load(path);
  if (!ok(r.status)) return r.status;
  const xfile::Document& doc = r.document;
  // Checked for the whole file before anything is built, so a refused file leaves the parent and
  // the set as they were.
  for (const auto& set : doc.animationSets)
    for (const auto& a : set.animations)
      if (hasMatrixAndOtherKeys(a)) return Status::Failed;

  TextureCache cache;
  // Holds this file's frames only, so an animation never binds to a frame of the same name
  // elsewhere in the scene.
  std::map<std::string, Handle<FrameTag>> byName;
  for (const auto& f : doc.frames) buildFrame(f, parent.handle, cache, byName);
  for (const auto& m : doc.meshes) {
    Handle<MeshBuilderTag> mb = pools().meshes.create(std::make_unique<MeshBuilderObj>());
    appendMesh(*get(mb)->data, m, Mat4{}, cache);
    frame(parent)->visuals.push_back(Visual(wrap<MeshBuilder>(mb)));
    // The visual list was written directly, so the render walk has to be told that the parent
    // changed.
    frame(parent)->markChanged();
  }
  AnimationSetObj* set = get(handle);
  for (const auto& s : doc.animationSets)
    for (const auto& a : s.animations) {
      auto it = byName.find(a.frameName);
      if (it == byName.end()) continue;  // an animation of a frame not in the file
      // Cannot be null here: each name in byName came from a frame of this same document.
      const xfile::Frame* src = findFrame(doc.frames, a.frameName);
      set->tracks.push_back(makeTrack(it->second, toMat4(src->matrix), a));
    }
  return Status::Ok;
}

}  // namespace host::scene
