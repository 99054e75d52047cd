// The scene object, the pools behind every handle, counted references and the test reset.
#include "host/scene/objects.hpp"
#include "host/system/testing.hpp"

namespace host::scene {
namespace detail {

// The flag goes up first because ~FrameObj reads it to skip its destroy callbacks. Destructors
// still release handles into other pools, so holders go before what they hold: frames before user
// visuals and meshes, and everything sharing a MeshData before materials and textures.
void Pools::clearAll() {
  resetting = true;
  viewport3ds.clear();
  viewports.clear();
  animationSets.clear();
  frames.clear();
  userVisuals.clear();
  faceArrays.clear();
  faces.clear();
  meshes.clear();
  materials.clear();
  textures.clear();
  devices.clear();
  apis.clear();
  // With the frames gone no old nameSeq is left to compare against, so naming order can restart
  // from 1.
  nameCounter = 0;
  resetting = false;
}

namespace {

// A test reset drops every object, last-declared pool first, without destroy callbacks.
struct Reset {
  // Runs during static initialisation. Passing null to setTextureLoader() puts the default file
  // check back.
  Reset() {
    host::detail::registerReset([] {
      pools().clearAll();
      setRenderBackend(nullptr);
      setTextureLoader(nullptr);
    });
  }
} reset;

}  // namespace

void addVisualRef(const Visual& v) {
  if (v.kind == Visual::Kind::Mesh) addRefHandle(Handle<MeshBuilderTag>{v.id, v.gen});
  if (v.kind == Visual::Kind::User) addRefHandle(Handle<UserVisualTag>{v.id, v.gen});
}

// Mirrors addVisualRef(). The kind picks the pool, and v is reset so the dropped id and generation
// are not used again.
void releaseVisual(Visual& v) {
  if (v.kind == Visual::Kind::Mesh) {
    Handle<MeshBuilderTag> h{v.id, v.gen};
    releaseHandle(h);
  } else if (v.kind == Visual::Kind::User) {
    Handle<UserVisualTag> h{v.id, v.gen};
    releaseHandle(h);
  }
  v = Visual{};
}

}  // namespace detail

using namespace detail;

// Takes no reference: a Visual is only kind, id and generation, and Frame::addVisual() counts it
// when it is stored. An empty builder leaves the default Visual.
Visual::Visual(const MeshBuilder& m) {
  if (m) kind = Kind::Mesh, id = m.handle.id, gen = m.handle.gen;
}

Visual::Visual(const UserVisual& u) {
  if (u) kind = Kind::User, id = u.handle.id, gen = u.handle.gen;
}

SceneApi create() {
  if (host::detail::shouldFail("scene.create")) return {};
  return wrap<SceneApi>(pools().apis.create(std::make_unique<ApiObj>()));
}

SceneDevice SceneApi::createDevice(const DeviceBinding& binding) const {
  if (!get(handle) || host::detail::shouldFail("scene.device")) return {};
  auto d = std::make_unique<DeviceObj>();
  d->binding = binding;
  return wrap<SceneDevice>(pools().devices.create(std::move(d)));
}

// A null callback is refused here, so a stored user visual has one to call.
UserVisual SceneApi::createUserVisual(UserVisualCallback callback, void* arg) const {
  if (!get(handle) || !callback || host::detail::shouldFail("scene.userVisual")) return {};
  auto u = std::make_unique<UserVisualObj>();
  u->callback = callback;
  u->arg = arg;
  return wrap<UserVisual>(pools().userVisuals.create(std::move(u)));
}

template <class R>
R addRef(const R& r) {
  return wrap<R>(addRefHandle(r.handle));
}

// The trace line is written before the release, while the handle still names the object.
template <class R>
void release(R& r) {
  if (r && host::detail::tracing("scene"))
    host::detail::traceCall("scene", "release " + host::detail::labelOf(kindOf(r.handle), r.handle.id));
  releaseHandle(r.handle);
}

// The template bodies live in this file, so other files can link only the instantiations listed
// here; a new handle type needs its own line.
#define HOST_SCENE_REFS(T)           \
  template T addRef<T>(const T&);    \
  template void release<T>(T&);
HOST_SCENE_REFS(SceneApi)
HOST_SCENE_REFS(SceneDevice)
HOST_SCENE_REFS(Frame)
HOST_SCENE_REFS(UserVisual)
HOST_SCENE_REFS(MeshBuilder)
HOST_SCENE_REFS(FaceArray)
HOST_SCENE_REFS(Face)
HOST_SCENE_REFS(SceneMaterial)
HOST_SCENE_REFS(SceneTexture)
HOST_SCENE_REFS(AnimationSet)
HOST_SCENE_REFS(Viewport)
HOST_SCENE_REFS(Viewport3D)
#undef HOST_SCENE_REFS

}  // namespace host::scene
