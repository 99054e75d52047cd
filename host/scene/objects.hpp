// Internal: the objects behind the scene's handles and the pools that own them.
#pragma once

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/scene/render_backend.hpp"
#include "host/scene/scene.hpp"
#include "host/system/handle.hpp"

namespace host::scene::detail {

struct ApiObj {};

struct DeviceObj {
  DeviceBinding binding;
  Quality quality;
  TextureFilter filter = TextureFilter::Nearest;
  uint32_t renderMode = 0;
  int bufferCount = 1;
};

// Where a frame's subtree put its items in the render walk's kept lists (viewport.cpp): the
// ranges, the outermost render that last wrote or reused them (`seen`), and the last one that
// collected this frame's own items and went into its children (`descended`).
struct KeptItems {
  uint64_t seen = 0, descended = 0;
  uint32_t opaqueBegin = 0, opaqueEnd = 0, sortedBegin = 0, sortedEnd = 0, meshBegin = 0, meshEnd = 0;
};

struct FrameObj {
  // What the render walk reads of every frame it visits comes first, in as few cache lines as
  // may be: it walks frames spread over the heap.
  Handle<FrameTag> self;
  std::vector<Handle<FrameTag>> children;  // counted
  std::vector<Visual> visuals;             // counted
  mutable bool walkChanged = true;  // see markChanged()
  mutable KeptItems walkKept;

 private:
  // Kept only while the parent's draw matrix is kept, or, at a render root, its parent's world.
  mutable bool drawKept_ = false;
  mutable bool drawRoot_ = false;
  mutable Mat4 draw_;
  Mat4 local_;
  Handle<FrameTag> parent_;  // not counted: the parent holds the reference to this child

 public:
  std::vector<std::pair<DestroyCallback, void*>> destroyCallbacks;
  std::string name;
  uint64_t nameSeq = 0;  // when the name was received; the earliest wins a lookup
  uint32_t background = 0;
  ~FrameObj();

  const Mat4& local() const { return local_; }
  Handle<FrameTag> parent() const { return parent_; }
  Vec3 rotationAxis() const { return rotationAxis_; }
  float rotationAngle() const { return rotationAngle_; }
  // Frames in this subtree, this one included, with a rotation per tick: a move skips the rest.
  uint32_t turning() const { return turning_; }
  void setRotation(Vec3 axis, float angle);
  // Every change of the local transform or of the parent goes through these: they drop the
  // kept world transforms of this frame and of every frame under it.
  void setLocal(const Mat4& m);
  void setParent(Handle<FrameTag> p);
  // W(F), kept until this frame or an ancestor changes, and its inverse (null when singular).
  const Mat4& world() const;
  const std::optional<Mat4>& worldInverse() const;
  // The matrix the render walk draws this frame with: L·`parent`, where `parent` is the render
  // root's parent world (`root`) or the parent frame's draw matrix. It differs from world() in
  // the order of its products. Kept and dropped with the world, and worked out again when the
  // frame changes between render root and not, or when `parentFresh` (the parent's changed in
  // this walk); `fresh` tells whether this one changed from the one worked out before.
  const Mat4& drawWorld(const Mat4& parent, bool root, bool parentFresh, bool& fresh) const;
  // Marks this frame and its ancestors as changed for the render walk: its parent, children or
  // visuals, or those of a frame under it, or the local transform of a child or a frame further
  // down (a frame's own shows in its drawn transform). A marked frame's ancestors are all marked,
  // so marking stops at the first one already marked; the walk clears the marks.
  void markChanged() const;

 private:
  void dropWorld() const;
  void addTurning(int64_t n);

  // Kept only while the parent's is kept too, so that dropping stops at a frame without one.
  mutable Mat4 world_;
  mutable std::optional<Mat4> inverse_;
  mutable bool worldKept_ = false;
  mutable bool inverseKept_ = false;  // only while world_ is kept
  Vec3 rotationAxis_;  // in the frame's own coordinates
  float rotationAngle_ = 0;
  uint32_t turning_ = 0;
};

struct UserVisualObj {
  UserVisualCallback callback = nullptr;
  void* arg = nullptr;
};

struct MeshBuilderObj {
  std::shared_ptr<MeshData> data = std::make_shared<MeshData>();
  bool perspective = false;
  std::optional<Quality> quality;
};

struct FaceObj {
  std::shared_ptr<MeshData> data;
  uint32_t index = 0;
};

struct FaceArrayObj {
  std::shared_ptr<MeshData> data;
};

struct MaterialObj {
  MaterialData data;
};

struct TextureObj {
  TextureData data;
};

// Keys of one animated frame. Times increase strictly within each list.
struct AnimationTrack {
  Handle<FrameTag> frame;  // not counted: a destroyed frame drops out
  std::vector<std::pair<float, Quat>> rotations;
  std::vector<std::pair<float, Vec3>> scales;
  std::vector<std::pair<float, Vec3>> positions;
  std::vector<std::pair<float, Mat4>> matrices;
  // The frame's loaded transform split into scale, rotation and translation.
  Vec3 restScale{1, 1, 1};
  Mat4 restRotation;
  Vec3 restTranslation;
};

struct AnimationSetObj {
  std::vector<AnimationTrack> tracks;
};

struct ViewportObj {
  Handle<DeviceTag> device;  // counted
  Handle<FrameTag> camera;   // counted
  int x = 0, y = 0, w = 0, h = 0;
  float field = 0.5f, front = 1.0f, back = 100.0f;
  // The immediate-mode view last handed out (not counted): given again while it lives, so that
  // asking for it every frame makes no new object.
  Handle<Viewport3DTag> direct3D;
  ~ViewportObj();
};

struct Viewport3DObj {
  Handle<ViewportTag> viewport;  // counted
  ~Viewport3DObj();
};

// Inline: the render walk asks for it at every frame.
inline const Mat4& FrameObj::drawWorld(const Mat4& parent, bool root, bool parentFresh, bool& fresh) const {
  fresh = false;
  if (!drawKept_ || drawRoot_ != root || parentFresh) {
    const Mat4 draw = local_ * parent;
    // The same bits as the last time (say, a transform set and set back) are no news.
    fresh = std::memcmp(&draw, &draw_, sizeof draw) != 0;
    draw_ = draw;
    drawKept_ = true;
    drawRoot_ = root;
  }
  return draw_;
}

// Declared so that an object's pool outlives every pool whose objects refer to it.
struct Pools {
  ObjectPool<ApiObj, ApiTag> apis{"scene.api"};
  ObjectPool<DeviceObj, DeviceTag> devices{"scene.device"};
  ObjectPool<TextureObj, TextureTag> textures{"scene.texture"};
  ObjectPool<MaterialObj, MaterialTag> materials{"scene.material"};
  ObjectPool<MeshBuilderObj, MeshBuilderTag> meshes{"scene.meshBuilder"};
  ObjectPool<FaceObj, FaceTag> faces{"scene.face"};
  ObjectPool<FaceArrayObj, FaceArrayTag> faceArrays{"scene.faceArray"};
  ObjectPool<UserVisualObj, UserVisualTag> userVisuals{"scene.userVisual"};
  ObjectPool<FrameObj, FrameTag> frames{"scene.frame"};
  ObjectPool<AnimationSetObj, AnimationSetTag> animationSets{"scene.animationSet"};
  ObjectPool<ViewportObj, ViewportTag> viewports{"scene.viewport"};
  ObjectPool<Viewport3DObj, Viewport3DTag> viewport3ds{"scene.viewport3d"};
  uint64_t nameCounter = 0;
  // Counts the changes of mesh content the render walk depends on (faces turning between
  // opaque and transparent, vertices and faces added, mesh data handed out for writing).
  uint64_t meshChanges = 0;
  bool resetting = false;  // a test reset destroys without running destroy callbacks

  Pools() = default;
  Pools(const Pools&) = delete;
  Pools& operator=(const Pools&) = delete;
  ~Pools() { clearAll(); }
  // Drops every object, referring pools first, without destroy callbacks.
  void clearAll();
};

// Defined here so that every handle lookup inlines it.
inline Pools& pools() {
  static Pools p;
  return p;
}

template <class Tag>
auto& pool();
template <> inline auto& pool<ApiTag>() { return pools().apis; }
template <> inline auto& pool<DeviceTag>() { return pools().devices; }
template <> inline auto& pool<TextureTag>() { return pools().textures; }
template <> inline auto& pool<MaterialTag>() { return pools().materials; }
template <> inline auto& pool<MeshBuilderTag>() { return pools().meshes; }
template <> inline auto& pool<FaceTag>() { return pools().faces; }
template <> inline auto& pool<FaceArrayTag>() { return pools().faceArrays; }
template <> inline auto& pool<UserVisualTag>() { return pools().userVisuals; }
template <> inline auto& pool<FrameTag>() { return pools().frames; }
template <> inline auto& pool<AnimationSetTag>() { return pools().animationSets; }
template <> inline auto& pool<ViewportTag>() { return pools().viewports; }
template <> inline auto& pool<Viewport3DTag>() { return pools().viewport3ds; }

// Forced inline: the render walk and the transform reads look frames up at every step.
template <class Tag>
[[gnu::always_inline]] inline auto* get(Handle<Tag> h) {
  return pool<Tag>().get(h);
}
template <class Tag>
void releaseHandle(Handle<Tag>& h) {
  pool<Tag>().release(h);
}
template <class Tag>
Handle<Tag> addRefHandle(Handle<Tag> h) {
  return pool<Tag>().addRef(h);
}

template <class Tag>
const std::string& kindOf(Handle<Tag>) {
  return pool<Tag>().kind();
}

template <class R, class Tag>
R wrap(Handle<Tag> h) {
  R r;
  r.handle = h;
  return r;
}

inline FrameObj* frame(const Frame& f) { return get(f.handle); }

inline void FrameObj::markChanged() const {
  walkChanged = true;
  for (const FrameObj* p = get(parent_); p && !p->walkChanged; p = get(p->parent_)) p->walkChanged = true;
}

// World matrix W(F) = L(F)·W(parent), and its inverse (null when singular).
inline const Mat4& worldOf(const FrameObj& f) { return f.world(); }
inline const std::optional<Mat4>& inverseWorldOf(const FrameObj& f) { return f.worldInverse(); }

// Mesh content for the model loader and tests.
MeshData* meshData(const MeshBuilder& m);
SceneMaterial newMaterial(const MaterialData& data);
// A texture read through the texture loader; null when its file cannot be read.
SceneTexture loadTexture(const std::string& path);

void addVisualRef(const Visual& v);
void releaseVisual(Visual& v);

}  // namespace host::scene::detail
