// The drawing side of the scene graph. The viewport decides what is drawn and in which order;
// a backend (the GL renderer, host/render) draws it. Without a backend the null backend only
// records the calls, so tests can check traversal and order.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/scene/scene.hpp"

namespace host::scene {

struct Vec2 {
  float u = 0, v = 0;
};

// Pixels of a model texture in the display's 16-bit format, filled by the texture loader.
struct TextureImage {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;  // row 0 first
};

// A face as stored in a mesh: polygon indices into the mesh's vertices, never triangulated.
struct FaceData {
  std::vector<uint32_t> indices;
  uint32_t color = 0xFFFFFFFF;           // ARGB; alpha below 0xFF makes it transparent
  Handle<MaterialTag> material;          // counted by the mesh data
  Handle<TextureTag> texture;            // counted by the mesh data; null when untextured
};

struct MaterialData {
  Vec3 emissive{0, 0, 0};
  uint32_t faceColor = 0xFFFFFFFF;
  float power = 0;
  Vec3 specular{0, 0, 0};
};

struct TextureData {
  std::string path;
  TextureImage image;
  bool decal = false;
  uint32_t decalColor = 0;
  std::shared_ptr<void> backendData;  // the renderer's own per-texture state
};

// The vertex and face tables of one mesh builder, shared with the faces taken from it.
struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec2> texcoords;  // one per vertex, or empty
  std::vector<FaceData> faces;
  // Unit normals of the faces, worked out on first use: positions and indices only ever grow
  // while a model loads, so the table is redone only when the sizes it was made from change.
  std::vector<Vec3> faceNormals;
  size_t normalsFromPositions = 0;
  const Vec3& faceNormal(size_t face);
  ~MeshData();
};

struct ViewportInfo {
  int x = 0, y = 0, width = 0, height = 0;
  float field = 0.5f, front = 1.0f, back = 100.0f;
  Mat4 view;  // W(camera)⁻¹
  Device3DRef device3D;  // the immediate-mode device the scene device draws through
};

// One draw as the viewport orders it.
struct DrawItem {
  enum class Kind { Faces, UserVisual };
  Kind kind = Kind::Faces;
  Handle<FrameTag> frame;
  Mat4 world;
  const MeshData* mesh = nullptr;  // Faces
  std::vector<uint32_t> faces;     // Faces: indices into mesh->faces
  bool transparent = false;        // Faces: drawn in the sorted, blended pass
  Handle<UserVisualTag> userVisual;  // UserVisual
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Fills the viewport's rectangle with the colour and the depth with far.
  virtual Status clear(const ViewportInfo& viewport, uint32_t argb) = 0;
  virtual void beginRender(const ViewportInfo& viewport, const SceneDevice& device) = 0;
  virtual void drawFaces(const DrawItem& item) = 0;
  // Sets the world transform a user visual draws with (view and projection stay in force).
  virtual void beginUserVisual(const DrawItem& item) = 0;
  virtual void endRender() = 0;
};

// The backend every viewport draws through; null restores the recording null backend.
void setRenderBackend(RenderBackend* backend);

// Called with a texture's resolved path; fills the image and returns false when the file
// cannot be read (its faces then stay untextured). The default only checks the file opens.
using TextureLoader = bool (*)(const std::string& path, TextureImage& out);
void setTextureLoader(TextureLoader loader);

// Access for the renderer.
const MaterialData* materialData(Handle<MaterialTag> h);
TextureData* textureData(Handle<TextureTag> h);

namespace test {
struct RecordedDraw {
  DrawItem::Kind kind;
  uint32_t frameId;
  std::vector<uint32_t> faces;
  bool transparent;
  uint32_t userVisualId;
  int result;  // the user visual's Render result
};
// The draws of the null backend since the last reset (cleared by each render).
const std::vector<RecordedDraw>& recordedDraws();
int clearCount();
int userVisualFailures();
}  // namespace test

}  // namespace host::scene
