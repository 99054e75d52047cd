// The retained-mode scene graph: frames with their transforms, names and lifetimes, visuals,
// mesh builders with faces, materials and textures, animation sets, devices and viewports.
//
// Pure CPU. Every object is reached through a handle class holding one counted reference:
// create, get and lookup operations return a new reference, addRef() another, release() drops
// one and clears the handle. A call through a null or dead handle fails with
// Status::InvalidObject. Drawing goes through the backend of render_backend.hpp; without one a
// viewport render still walks the tree, calls the user visuals and records what it would draw.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/scene/math.hpp"
#include "host/system/handle.hpp"
#include "host/system/status.hpp"

namespace host {
// Tags of the immediate-mode device library (host/render); the scene only carries its handles.
struct Direct3DTag;
struct Device3DTag;
using Device3DRef = Handle<Device3DTag>;
using Direct3DRef = Handle<Direct3DTag>;
}  // namespace host

namespace host::scene {

struct ApiTag;
struct DeviceTag;
struct FrameTag;
struct UserVisualTag;
struct MeshBuilderTag;
struct FaceArrayTag;
struct FaceTag;
struct MaterialTag;
struct TextureTag;
struct AnimationSetTag;
struct ViewportTag;
struct Viewport3DTag;

// Base of every handle class: one counted reference (or null).
template <class Tag>
struct Ref {
  Handle<Tag> handle;
  explicit operator bool() const { return static_cast<bool>(handle); }
  friend bool operator==(const Ref&, const Ref&) = default;
};

class Frame;
class Viewport;
class MeshBuilder;
class UserVisual;
class SceneMaterial;
class SceneTexture;

enum class Combine { Replace, After };
enum class Shade { Flat, Gouraud };
enum class Fill { Solid, Wireframe, Points };
enum class TextureFilter { Nearest, Linear };
enum class Reason { CanSee, Render };

struct Quality {
  Shade shade = Shade::Gouraud;
  bool lighting = true;
  Fill fill = Fill::Solid;
  friend bool operator==(const Quality&, const Quality&) = default;
};

// A visual that can hang on a frame: a mesh builder or a user visual.
struct Visual {
  enum class Kind { None, Mesh, User };
  Kind kind = Kind::None;
  uint32_t id = 0, gen = 0;
  Visual() = default;
  Visual(const MeshBuilder& m);  // NOLINT: implicit, as the platform's AddVisual takes either
  Visual(const UserVisual& u);   // NOLINT
  friend bool operator==(const Visual&, const Visual&) = default;
};

using DestroyCallback = void (*)(Frame frame, void* arg);
using UserVisualCallback = int (*)(UserVisual visual, void* arg, Reason reason, Device3DRef device,
                                   Viewport viewport);

class Frame : public Ref<FrameTag> {
 public:
  Status addChild(const Frame& child) const;
  Status deleteChild(const Frame& child) const;
  std::vector<Frame> children() const;  // counted references, in list order
  Frame parent() const;                 // counted reference, null at a root

  Status setName(std::string_view bytes) const;
  std::string name() const;
  Status addDestroyCallback(DestroyCallback fn, void* arg) const;
  Status setSceneBackground(uint32_t argb) const;
  uint32_t sceneBackground() const;

  Status setPosition(const Frame& ref, float x, float y, float z) const;
  std::optional<Vec3> getPosition(const Frame& ref) const;
  Status setOrientation(const Frame& ref, Vec3 dir, Vec3 up) const;
  Status lookAt(const Frame& target, const Frame& ref) const;
  Status addScale(Combine combine, float sx, float sy, float sz) const;
  Status setRotation(const Frame& ref, Vec3 axis, float radiansPerTick) const;
  Status move(float delta) const;
  std::optional<Mat4> transform(const Frame& ref) const;  // W(this)·W(ref)⁻¹
  std::optional<Mat4> local() const;
  std::optional<Mat4> world() const;

  Status addVisual(const Visual& visual) const;
  Status deleteVisual(const Visual& visual) const;
  std::vector<Visual> visuals() const;  // the entries (not counted: for inspection)
};

class SceneTexture : public Ref<TextureTag> {
 public:
  Status setDecalTransparency(bool on) const;
  Status setDecalTransparentColor(uint32_t argb) const;
  bool decalTransparency() const;
  uint32_t decalTransparentColor() const;
  std::string path() const;  // the resolved file the texture was read from
};

class SceneMaterial : public Ref<MaterialTag> {
 public:
  Status setEmissive(float r, float g, float b) const;
  std::optional<Vec3> emissive() const;
};

class Face : public Ref<FaceTag> {
 public:
  std::optional<Vec3> normal() const;
  int vertexCount() const;
  std::optional<Vec3> vertex(int i) const;
  SceneTexture texture() const;  // counted, null when untextured
  Status setTexture(const SceneTexture& texture) const;
  SceneMaterial material() const;  // counted, null without one
  uint32_t color() const;
  Status setColor(uint32_t argb) const;
};

class FaceArray : public Ref<FaceArrayTag> {
 public:
  int size() const;
  Face element(int i) const;  // counted; null when out of range
};

class MeshBuilder : public Ref<MeshBuilderTag> {
 public:
  Status load(std::string_view path) const;
  Status setPerspective(bool on) const;
  bool perspective() const;
  Status setQuality(const Quality& quality) const;
  std::optional<Quality> quality() const;  // none while the device's default applies
  Status setColor(uint32_t argb) const;
  FaceArray faces() const;
  int faceCount() const;
};

class UserVisual : public Ref<UserVisualTag> {};

class AnimationSet : public Ref<AnimationSetTag> {
 public:
  Status load(std::string_view path, const Frame& parent) const;
  Status setTime(float t) const;
};

class SceneDevice : public Ref<DeviceTag> {
 public:
  Status setBufferCount(int n) const;
  Status setQuality(const Quality& quality) const;
  Status setTextureQuality(TextureFilter filter) const;
  Status setRenderMode(uint32_t flags) const;
  int width() const;
  int height() const;
  Status update() const;
  Quality quality() const;
  TextureFilter textureQuality() const;
  Device3DRef device3D() const;
};

// A stand-in for the viewport's immediate-mode view; holds a reference to its viewport.
class Viewport3D : public Ref<Viewport3DTag> {
 public:
  Viewport viewport() const;  // counted
};

// A world point on screen: pixel coordinates and depth 0 (front plane) to 1 (back plane).
struct ScreenPoint {
  float x = 0, y = 0, depth = 0;
};

class Viewport : public Ref<ViewportTag> {
 public:
  Status setField(float f) const;
  Status setFront(float d) const;
  Status setBack(float d) const;
  float field() const;
  float front() const;
  float back() const;
  Status clear() const;
  Status render(const Frame& root) const;
  Status forceUpdate(int x0, int y0, int x1, int y1) const;
  Viewport3D direct3DViewport() const;
  Frame camera() const;  // counted
  SceneDevice device() const;  // counted
  // Where a world point lands; none behind the camera or when the camera is singular.
  std::optional<ScreenPoint> project(Vec3 world) const;
  // The viewport rectangle.
  int x() const;
  int y() const;
  int width() const;
  int height() const;
};

// What the scene's device draws into (filled by the immediate-mode device library).
struct DeviceBinding {
  Direct3DRef direct3D;
  Device3DRef device3D;
  int width = 0, height = 0;
};

class SceneApi : public Ref<ApiTag> {
 public:
  SceneDevice createDevice(const DeviceBinding& binding) const;
  Frame createFrame(const Frame& parent) const;  // parent may be null
  Frame findNamed(std::string_view bytes) const;
  UserVisual createUserVisual(UserVisualCallback callback, void* arg) const;
  MeshBuilder createMeshBuilder() const;
  AnimationSet createAnimationSet() const;
  Viewport createViewport(const SceneDevice& device, const Frame& camera, int x, int y, int w,
                          int h) const;
};

// The scene object (fails under the injection "scene.create").
SceneApi create();

// addRef returns another counted reference (null for a dead handle); release drops one and
// clears the handle (a null handle does nothing).
template <class R>
R addRef(const R& r);
template <class R>
void release(R& r);

}  // namespace host::scene
