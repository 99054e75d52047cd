// libFuzzer target of building scene objects from a model file: the input is loaded as the
// game loads its models, into a mesh builder (every mesh merged, materials, textures) and as
// an animation set under a frame (the frame hierarchy, its meshes, the animation tracks); then
// the faces are read back and the animation is set to a few times, as play does.
#include <cstddef>
#include <cstdint>

#include "host/scene/scene.hpp"
#include "tools/fuzz/fuzz_support.hpp"

namespace {

using namespace host::scene;

// A 2 x 2 texture that material entries of the seeds name as "tex/t.bmp".
constexpr uint8_t kTexture[] = {
    'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
    40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // info header
    0, 0, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0};  // two padded rows

void ReadFaces(const MeshBuilder& mb) {
  FaceArray faces = mb.faces();
  for (int i = 0; i < faces.size(); ++i) {
    Face f = faces.element(i);
    f.normal();
    for (int v = 0; v < f.vertexCount(); ++v) f.vertex(v);
    SceneTexture t = f.texture();
    SceneMaterial m = f.material();
    release(t);
    release(m);
    release(f);
  }
  release(faces);
}

void Walk(const Frame& frame) {
  frame.world();
  for (const Visual& v : frame.visuals()) (void)v;
  for (Frame c : frame.children()) {
    Walk(c);
    release(c);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input input;
  static const bool textureWritten = (fuzz::WriteInput("tex/t.bmp", kTexture, sizeof kTexture), true);
  (void)textureWritten;
  fuzz::WriteInput("obj/in", data, size);
  SceneApi api = create();
  MeshBuilder mb = api.createMeshBuilder();
  if (mb.load("obj/in") == host::Status::Ok) ReadFaces(mb);
  Frame root = api.createFrame({});
  AnimationSet set = api.createAnimationSet();
  if (set.load("obj/in", root) == host::Status::Ok) {
    for (float t : {0.0f, 0.5f, 7.0f, 1e6f}) {
      set.setTime(t);
      Walk(root);
    }
    for (const Visual& v : root.visuals()) (void)v;
  }
  release(set);
  release(mb);
  release(root);
  release(api);
  return 0;
}
