// The model reader: every form reads the same document; malformed files fail cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/system/testing.hpp"
#include "host/xfile/reader.hpp"
#include "host/xfile/writer.hpp"
#include "tests/support/model_samples.hpp"
#include "tests/support/temp_dir.hpp"

namespace host::xfile {
namespace {

// Sends a small model through the writers and back through the reader, then tries files in the
// style of other writers, damaged files and cut ones. The checks rest on parse, which returns a
// status, an error text and a document; load adds the lookup by name. The two expectSame functions
// take the original first and the document that was read second. sample adds a mesh outside the
// frames, whose texture name is also the string the binary test searches for.
Document sample() {
  Document d = support::twoJointModel();
  d.meshes.push_back(support::quadMesh("Loose", {0, 0.5f, 1}, 0.5f, "obj/tex/a.bmp"));
  return d;
}

// Walks both trees in step. The size checks are ASSERTs because the loops index b with a's counts;
// a failed one leaves only this call, so sibling frames are still compared.
void expectSame(const Frame& a, const Frame& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.matrix, b.matrix);
  ASSERT_EQ(a.meshes.size(), b.meshes.size());
  for (size_t i = 0; i < a.meshes.size(); ++i) EXPECT_EQ(a.meshes[i].positions, b.meshes[i].positions);
  ASSERT_EQ(a.children.size(), b.children.size());
  for (size_t i = 0; i < a.children.size(); ++i) expectSame(a.children[i], b.children[i]);
}

// Looks only at the first mesh, its first material and the first animation of the first set, so a
// must hold at least one of each.
void expectSame(const Document& a, const Document& b) {
  ASSERT_EQ(a.frames.size(), b.frames.size());
  for (size_t i = 0; i < a.frames.size(); ++i) expectSame(a.frames[i], b.frames[i]);
  ASSERT_EQ(a.meshes.size(), b.meshes.size());
  const Mesh &ma = a.meshes[0], &mb = b.meshes[0];
  EXPECT_EQ(ma.positions, mb.positions);
  EXPECT_EQ(ma.faces, mb.faces);
  EXPECT_EQ(ma.texcoords, mb.texcoords);
  EXPECT_EQ(ma.faceMaterials, mb.faceMaterials);
  ASSERT_EQ(mb.materials.size(), 1u);
  EXPECT_EQ(ma.materials[0].faceColor, mb.materials[0].faceColor);
  EXPECT_EQ(ma.materials[0].emissive, mb.materials[0].emissive);
  EXPECT_EQ(ma.materials[0].textureFile, mb.materials[0].textureFile);
  ASSERT_EQ(b.animationSets.size(), 1u);
  const Animation &aa = a.animationSets[0].animations[0], &ab = b.animationSets[0].animations[0];
  EXPECT_EQ(ab.frameName, aa.frameName);
  ASSERT_EQ(ab.keyLists.size(), aa.keyLists.size());
  for (size_t i = 0; i < aa.keyLists.size(); ++i) {
    EXPECT_EQ(ab.keyLists[i].type, aa.keyLists[i].type);
    ASSERT_EQ(ab.keyLists[i].keys.size(), aa.keyLists[i].keys.size());
    for (size_t k = 0; k < aa.keyLists[i].keys.size(); ++k) {
      EXPECT_EQ(ab.keyLists[i].keys[k].time, aa.keyLists[i].keys[k].time);
      // Text files carry six decimals, as in 0.707107, so rounding can move a value by up to
      // 0.0000005; an exact comparison would fail there, while 1e-6 leaves room.
      for (size_t v = 0; v < aa.keyLists[i].keys[k].values.size(); ++v)
        EXPECT_NEAR(ab.keyLists[i].keys[k].values[v], aa.keyLists[i].keys[k].values[v], 1e-6);
    }
  }
}

TEST(ModelReader, EveryFormReadsTheSameDocument) {
  const Document d = sample();
  const std::vector<support::WrittenForm> forms = support::writtenForms(d);
  for (const auto& f : forms) {
    SCOPED_TRACE(f.form);
    ReadResult r = parse(f.bytes);
    ASSERT_EQ(r.status, Status::Ok) << r.error;
    expectSame(d, r.document);
  }
  // The 16-byte header is four groups of four characters: xof and a space, 0302, the form, 0032.
  // The form therefore stands at offset 8, where the next check finds bzip.
  EXPECT_EQ(forms[0].bytes.substr(0, 16), "xof 0302txt 0032");
  EXPECT_EQ(forms[4].bytes.substr(8, 4), "bzip");
}

TEST(ModelReader, ReadsWhatOtherExportersWrite) {
  // Template declarations, a header, comments, GUIDs, a material by reference, an unknown
  // object, normals, vertex colours and a material list shorter than the faces.
  const char* text = R"(xof 0302txt 0032
template Frame { <3D82AB46-62DA-11cf-AB39-0020AF71E433> [...] }
Header { 1; 0; 1; }
// a comment
# another
Material Red { 1.0;0.0;0.0;1.0;; 0.0; 0.0;0.0;0.0;; 1.0;0.0;0.0;;
  TextureFilename { "obj\\tex\\red.bmp"; } }
Frame Root {
  Gadget { 1; 2; 3; }
  Mesh Tri {
    4; 0.0;0.0;0.0;, 0.0;1.0;0.0;, 1.0;0.0;0.0;, 1.0;1.0;0.0;;
    3; 3;0,1,2;, 3;1,3,2;, 3;0,1,3;;
    MeshNormals { 1; 0.0;0.0;-1.0;; 3; 3;0,0,0;, 3;0,0,0;, 3;0,0,0;; }
    MeshVertexColors { 1; 0; 1.0;1.0;1.0;1.0;;; }
    MeshMaterialList { 2; 2; 1, 0;;
      { Red }
      Material Blue { 0.0;0.0;1.0;0.5;; 5.0; 0.0;0.0;0.0;; 0.0;0.0;1.0;; }
    }
  }
}
)";
  ReadResult r = parse(std::string_view(text));
  ASSERT_EQ(r.status, Status::Ok) << r.error;
  ASSERT_EQ(r.document.frames.size(), 1u);
  const Mesh& m = r.document.frames[0].meshes.at(0);
  EXPECT_EQ(m.faces.size(), 3u);
  ASSERT_EQ(m.materials.size(), 2u);
  // The raw literal holds two backslashes at each place and the expected string comes to two as
  // well: the reader keeps them and does not treat a backslash as an escape.
  EXPECT_EQ(m.materials[0].textureFile, "obj\\\\tex\\\\red.bmp");
  EXPECT_EQ(m.materials[1].faceColor[3], 0.5f);
  EXPECT_EQ(m.faceMaterials, (std::vector<uint32_t>{1, 0, 0}));  // the last index repeats
}

// Binary files of other writers: a string is followed by its separator as an ordinary 2-byte
// token, which older writers store as a 4-byte value. Both read, plain and compressed, also where
// the separator is followed by an integer list.
TEST(ModelReader, BinaryStringsEndWithEitherFormOfTheirSeparator) {
  // Both helpers write the low byte first: 0x14 becomes 14 00 as a token and 14 00 00 00 as a
  // 4-byte value. The two separators start alike and differ only in the zero bytes behind.
  auto u16 = [](uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
  auto u32 = [&](uint32_t v) { return u16(uint16_t(v & 0xFFFF)) + u16(uint16_t(v >> 16)); };
  auto string = [&](const std::string& s, const std::string& separator) {
    return u16(2) + u32(uint32_t(s.size())) + s + separator;
  };
  const Document d = sample();
  const std::string written = writeBinary(d);
  for (const auto& [form, separator] : {std::pair<const char*, std::string>{"token", u16(0x14)},
                                        std::pair<const char*, std::string>{"4-byte value", u32(0x14)}}) {
    SCOPED_TRACE(form);
    std::string bytes = written;
    const std::string texture = string("obj/tex/a.bmp", "");
    const size_t at = bytes.find(texture) + texture.size();
    // A failed search gives npos, which wraps round when the length is added, so the check
    // compares with the same wrapped sum.
    ASSERT_NE(at, std::string::npos + texture.size());
    // Four bytes are taken out only if all of 14 00 00 00 is there. After a 2-byte separator the
    // next token follows at once, as in 14 00 0b 00, and must stay.
    bytes.replace(at, bytes.compare(at, 4, u32(0x14)) == 0 ? 4 : 2, separator);
    // An object of another writer inside the first frame: a string, its separator, a list.
    const std::string body = u16(1) + u32(4) + "Body" + u16(0x0a);
    const size_t frame = bytes.find(body);
    ASSERT_NE(frame, std::string::npos);
    // Goes in right after Body's opening 0a token. Gadget holds the string x, the separator under
    // test, then token 6 with a count of 2 and the values 1 and 2. If the separator's extra zero
    // bytes were left unread, the list behind them would be read out of step.
    bytes.insert(frame + body.size(), u16(1) + u32(6) + "Gadget" + u16(0x0a) + string("x", separator) + u16(6) +
                                          u32(2) + u32(1) + u32(2) + u16(0x0b));
    for (const std::string& file : {bytes, compress(bytes, 64)}) {
      ReadResult r = parse(file);
      ASSERT_EQ(r.status, Status::Ok) << r.error;
      expectSame(d, r.document);
    }
  }
}

TEST(ModelReader, MalformedFilesFailCleanly) {
  const std::string good = writeText(support::twoJointModel());
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const size_t at = s.find(from);
    // If the writer's layout no longer contains the pattern, the good text comes back unchanged;
    // this names the missing pattern, so the failing case is not blamed on the reader.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  // The first three rows are written by hand. The others change one place in a valid text, so the
  // failure comes from that change alone.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"not a model", "hello world, this is not a model"},
      {"unknown form", "xof 0302abc 0032Frame {}"},
      {"unknown float size", "xof 0302txt 0016Frame {}"},
      {"vertex count beyond the data", replaced("Mesh ArmBox {\n      4;", "Mesh ArmBox {\n      4000000000;")},
      {"vertex index out of range", replaced("4;0,1,2,3;", "4;0,1,2,9;")},
      {"face with two vertices", replaced("4;0,1,2,3;", "2;0,1;")},
      {"texture coordinates disagree", replaced("MeshTextureCoords {\n        4;", "MeshTextureCoords {\n        3;")},
      {"material index out of range", replaced("1;1;\n        0;", "1;1;\n        5;")},
      {"unknown key type", replaced("AnimationKey {\n      0;2;", "AnimationKey {\n      3;2;")},
      {"key times not increasing", replaced("10;4;", "0;4;")},
      {"key with the wrong width", replaced("10;4;", "10;3;")},
      {"zero rotation", replaced("0.707107,0.707107,0.000000,0.000000;;", "0.0,0.0,0.0,0.0;;")},
      {"unknown material reference", replaced("Material ArmBox_mat", "{ Nothing } Material ArmBox_mat")},
      {"bad number", replaced("0.000000;1.000000;0.000000;", "0.0.0;1.000000;0.000000;")},
      {"unclosed object", good.substr(0, good.size() - 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult r = parse(c.bytes);
    EXPECT_EQ(r.status, Status::Failed);
    // A failed read hands back nothing it had gathered, even when the fault comes at the very end,
    // as in the unclosed object.
    EXPECT_TRUE(r.document.frames.empty() && r.document.meshes.empty() && r.document.animationSets.empty());
  }
}

TEST(ModelReader, EveryTruncationOfEachFormFailsOrReadsWithinTheInput) {
  const Document d = support::twoJointModel();
  const std::string text = writeText(d), bin = writeBinary(d, true);
  for (const std::string& bytes : {text, bin, compress(text, 200)}) {
    for (size_t n = 0; n < bytes.size(); ++n) {
      // A heap copy of exactly n bytes: a read past it is caught by the address sanitizer.
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
      ReadResult r = parse(std::span<const uint8_t>(cut));
      // A cut that falls between top-level objects can leave a shorter but valid file, so Ok is
      // allowed here.
      if (r.status == Status::Ok) {
        EXPECT_LE(r.document.frames.size(), 1u);
      }
      if (n > 17 && n < bytes.size() / 2) {  // inside the first frame
        EXPECT_EQ(r.status, Status::Failed) << n;
      }
    }
  }
}

TEST(ModelReader, CompressedBlocksMustInflateToTheirStatedSize) {
  const std::string file = compress(writeText(support::twoJointModel()));
  std::string wrongSize = file;
  // Offset 16, right behind the header, holds the total size, and offset 24 the block's magic.
  // Changing one byte is enough: even a wrap from 255 to 0 leaves a different size.
  wrongSize[20] = static_cast<char>(wrongSize[20] + 1);  // the first block's uncompressed size
  EXPECT_EQ(parse(wrongSize).status, Status::Failed);
  std::string wrongTotal = file;
  wrongTotal[16] = static_cast<char>(wrongTotal[16] + 7);
  EXPECT_EQ(parse(wrongTotal).status, Status::Failed);
  std::string noMagic = file;
  noMagic[24] = 'X';
  EXPECT_EQ(parse(noMagic).status, Status::Failed);
}

TEST(ModelReader, LoadResolvesTheNameAsGivenWithoutExtension) {
  support::TempDir dir;
  dir.write("obj/chr/Heroine", writeText(support::twoJointModel()));
  EXPECT_EQ(load("obj/chr/heroine").status, Status::Ok);  // letter case folded
  EXPECT_EQ(load("obj/chr/heroine.x").status, Status::NotFound);
  // A file that exists but cannot be opened must report Failed, so a caller can tell it from a
  // missing one.
  test::injectFailure("xfile.open");
  EXPECT_EQ(load("obj/chr/Heroine").status, Status::Failed);
}

// Inputs the fuzzer once crashed on: each fails, or reads into a document that writes and
// reads again.
TEST(ModelReader, FuzzerFindingsReadSafely) {
  const char* data = std::getenv("HOST_TEST_DATA");
  ASSERT_NE(data, nullptr);
  const std::filesystem::path folder = std::filesystem::path(data) / "xfile";
  ASSERT_TRUE(std::filesystem::exists(folder));
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    SCOPED_TRACE(e.path().filename().string());
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    // A string keeps a zero behind its last byte, which would hide a read one byte too far; the
    // vector ends exactly with the data.
    std::vector<uint8_t> exact(bytes.begin(), bytes.end());
    ReadResult r = parse(std::span<const uint8_t>(exact));
    if (r.status == Status::Ok) {
      EXPECT_EQ(parse(writeBinary(r.document)).status, Status::Ok);
    }
  }
}

}  // namespace
}  // namespace host::xfile
