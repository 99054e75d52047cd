// What the model writer and the generator produce, read by an independent reader of the format:
// every form of the writer and every model file of the tree must read there with the meshes,
// faces, textures and animation keys our own reader finds.
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>
#include <string>

#include "host/xfile/reader.hpp"
#include "tests/support/model_samples.hpp"
#include "tests/tools/make_data_tree/generated.hpp"

namespace {

namespace xf = host::xfile;

struct Counts {
  size_t faces = 0;
  std::multiset<std::string> textures;
  std::vector<size_t> rotationKeys, positionKeys;  // per animation
};

void countMesh(const xf::Mesh& m, Counts& c) {
  c.faces += m.faces.size();
  for (const xf::Material& mat : m.materials) {
    if (!mat.textureFile.empty()) c.textures.insert(mat.textureFile);
  }
}

Counts ours(const xf::Document& d) {
  Counts c;
  std::function<void(const xf::Frame&)> walk = [&](const xf::Frame& f) {
    for (const xf::Mesh& m : f.meshes) countMesh(m, c);
    for (const xf::Frame& child : f.children) walk(child);
  };
  for (const xf::Mesh& m : d.meshes) countMesh(m, c);
  for (const xf::Frame& f : d.frames) walk(f);
  for (const xf::AnimationSet& s : d.animationSets) {
    for (const xf::Animation& a : s.animations) {
      for (const xf::KeyList& list : a.keyLists) {
        (list.type == xf::KeyType::Rotation ? c.rotationKeys : c.positionKeys).push_back(list.keys.size());
      }
    }
  }
  return c;
}

// The independent reader's view; "" when it read the file, its complaint otherwise.
std::string theirs(const std::string& bytes, Counts& c) {
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, "x");
  if (scene == nullptr) return importer.GetErrorString();
  // Meshes are split by material there, so faces and textures are compared as totals.
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) c.faces += scene->mMeshes[i]->mNumFaces;
  for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
    aiString path;
    if (scene->mMaterials[i]->GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS) {
      c.textures.insert(path.C_Str());
    }
  }
  for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
    for (unsigned k = 0; k < scene->mAnimations[a]->mNumChannels; ++k) {
      const aiNodeAnim* channel = scene->mAnimations[a]->mChannels[k];
      if (channel->mNumRotationKeys) c.rotationKeys.push_back(channel->mNumRotationKeys);
      if (channel->mNumPositionKeys) c.positionKeys.push_back(channel->mNumPositionKeys);
    }
  }
  return "";
}

void expectSameCounts(const std::string& bytes, const xf::Document& written) {
  const Counts expected = ours(written);
  Counts got;
  ASSERT_EQ(theirs(bytes, got), "");
  EXPECT_EQ(got.faces, expected.faces);
  EXPECT_EQ(got.textures, expected.textures);
  EXPECT_EQ(got.rotationKeys, expected.rotationKeys);
  EXPECT_EQ(got.positionKeys, expected.positionKeys);
}

TEST(ModelOracle, EveryFormOfTheWriterReadsThere) {
  xf::Document d = support::twoJointModel();
  d.meshes.push_back(support::quadMesh("Loose", {0, 0.5f, 1}, 0.5f, "obj/tex/a.bmp"));
  const std::vector<support::WrittenForm> forms = support::writtenForms(d);
  for (const auto& f : forms) {
    SCOPED_TRACE(f.form);
    expectSameCounts(f.bytes, d);
  }
}

TEST(ModelOracle, EveryGeneratedModelReadsThere) {
  int models = 0;
  for (const datatree::File& file : testing_datatree::tree().files()) {
    if (file.path.rfind("obj/", 0) != 0 || file.path.rfind("obj/tex/", 0) == 0) continue;
    ++models;
    SCOPED_TRACE(file.path);
    const xf::ReadResult r = xf::parse(file.bytes);
    ASSERT_EQ(r.status, host::Status::Ok) << r.error;
    expectSameCounts(file.bytes, r.document);
  }
  EXPECT_GT(models, 400);
}

}  // namespace
