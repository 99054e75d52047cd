#include "host/xfile/writer.hpp"

#include <zlib.h>

#include <charconv>
#include <cstring>
#include <vector>

namespace host::xfile {

namespace {

// The two forms share the walk over the document; only the spelling differs.
class Emitter {
 public:
  virtual ~Emitter() = default;
  virtual void begin(const char* type, const std::string& name) = 0;
  virtual void end() = 0;
  virtual void reference(const std::string& name) = 0;
  virtual void ints(const std::vector<uint32_t>& v) = 0;
  virtual void floats(const float* v, size_t n) = 0;
  virtual void string(const std::string& s) = 0;
  std::string out;
};

class TextEmitter : public Emitter {
 public:
  TextEmitter() { out = "xof 0302txt 0032\n"; }
  void begin(const char* type, const std::string& name) override {
    indent();
    out += type;
    if (!name.empty()) out += " " + name;
    out += " {\n";
    ++depth_;
  }
  void end() override {
    --depth_;
    indent();
    out += "}\n";
  }
  void reference(const std::string& name) override {
    indent();
    out += "{ " + name + " }\n";
  }
  void ints(const std::vector<uint32_t>& v) override {
    indent();
    for (size_t i = 0; i < v.size(); ++i) {
      out += std::to_string(v[i]);
      out += i + 1 < v.size() ? "," : ";";
    }
    out += "\n";
  }
  void floats(const float* v, size_t n) override {
    indent();
    char buf[64];
    for (size_t i = 0; i < n; ++i) {
      auto r = std::to_chars(buf, buf + sizeof buf, v[i], std::chars_format::fixed, 6);
      out.append(buf, r.ptr);
      out += i + 1 < n ? ";" : ";;";
    }
    out += "\n";
  }
  void string(const std::string& s) override {
    indent();
    out += "\"" + s + "\";\n";
  }

 private:
  void indent() { out.append(static_cast<size_t>(depth_) * 2, ' '); }
  int depth_ = 0;
};

class BinaryEmitter : public Emitter {
 public:
  explicit BinaryEmitter(bool doubles) : doubles_(doubles) {
    out = doubles ? "xof 0302bin 0064" : "xof 0302bin 0032";
  }
  void begin(const char* type, const std::string& name) override {
    nameToken(type);
    if (!name.empty()) nameToken(name);
    token(0x0a);
  }
  void end() override { token(0x0b); }
  void reference(const std::string& name) override {
    token(0x0a);
    nameToken(name);
    token(0x0b);
  }
  void ints(const std::vector<uint32_t>& v) override {
    token(6);
    u32(static_cast<uint32_t>(v.size()));
    for (uint32_t x : v) u32(x);
  }
  void floats(const float* v, size_t n) override {
    token(7);
    u32(static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
      if (doubles_) {
        const double d = v[i];
        out.append(reinterpret_cast<const char*>(&d), 8);
      } else {
        out.append(reinterpret_cast<const char*>(&v[i]), 4);
      }
    }
  }
  void string(const std::string& s) override {
    token(2);
    u32(static_cast<uint32_t>(s.size()));
    out += s;
    u32(0x14);  // the separator that ends a string
  }

 private:
  void token(uint16_t t) {
    out += static_cast<char>(t & 0xFF);
    out += static_cast<char>(t >> 8);
  }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  void nameToken(const std::string& s) {
    token(1);
    u32(static_cast<uint32_t>(s.size()));
    out += s;
  }
  bool doubles_;
};

void material(Emitter& e, const Material& m) {
  e.begin("Material", m.name);
  e.floats(m.faceColor.data(), 4);
  e.floats(&m.power, 1);
  e.floats(m.specular.data(), 3);
  e.floats(m.emissive.data(), 3);
  if (!m.textureFile.empty()) {
    e.begin("TextureFilename", "");
    e.string(m.textureFile);
    e.end();
  }
  e.end();
}

void mesh(Emitter& e, const Mesh& m) {
  e.begin("Mesh", m.name);
  e.ints({static_cast<uint32_t>(m.positions.size())});
  std::vector<float> flat;
  for (const auto& p : m.positions) flat.insert(flat.end(), p.begin(), p.end());
  e.floats(flat.data(), flat.size());
  std::vector<uint32_t> faces{static_cast<uint32_t>(m.faces.size())};
  for (const auto& f : m.faces) {
    faces.push_back(static_cast<uint32_t>(f.size()));
    faces.insert(faces.end(), f.begin(), f.end());
  }
  e.ints(faces);
  if (!m.texcoords.empty()) {
    e.begin("MeshTextureCoords", "");
    e.ints({static_cast<uint32_t>(m.texcoords.size())});
    flat.clear();
    for (const auto& uv : m.texcoords) flat.insert(flat.end(), uv.begin(), uv.end());
    e.floats(flat.data(), flat.size());
    e.end();
  }
  if (!m.materials.empty()) {
    e.begin("MeshMaterialList", "");
    e.ints({static_cast<uint32_t>(m.materials.size()), static_cast<uint32_t>(m.faceMaterials.size())});
    e.ints(m.faceMaterials);
    for (const Material& mat : m.materials) material(e, mat);
    e.end();
  }
  e.end();
}

void frame(Emitter& e, const Frame& f) {
  e.begin("Frame", f.name);
  e.begin("FrameTransformMatrix", "");
  e.floats(f.matrix.data(), 16);
  e.end();
  for (const Mesh& m : f.meshes) mesh(e, m);
  for (const Frame& c : f.children) frame(e, c);
  e.end();
}

void animationSet(Emitter& e, const AnimationSet& s) {
  e.begin("AnimationSet", s.name);
  for (const Animation& a : s.animations) {
    e.begin("Animation", a.name);
    e.reference(a.frameName);
    for (const KeyList& list : a.keyLists) {
      e.begin("AnimationKey", "");
      e.ints({static_cast<uint32_t>(list.type), static_cast<uint32_t>(list.keys.size())});
      for (const Key& k : list.keys) {
        e.ints({k.time, static_cast<uint32_t>(k.values.size())});
        e.floats(k.values.data(), k.values.size());
      }
      e.end();
    }
    if (a.hasOptions) {
      e.begin("AnimationOptions", "");
      e.ints({a.openClosed, a.positionQuality});
      e.end();
    }
    e.end();
  }
  e.end();
}

void document(Emitter& e, const Document& doc) {
  for (const Mesh& m : doc.meshes) mesh(e, m);
  for (const Frame& f : doc.frames) frame(e, f);
  for (const AnimationSet& s : doc.animationSets) animationSet(e, s);
}

}  // namespace

std::string writeText(const Document& doc) {
  TextEmitter e;
  document(e, doc);
  return std::move(e.out);
}

std::string writeBinary(const Document& doc, bool doubleFloats) {
  BinaryEmitter e(doubleFloats);
  document(e, doc);
  return std::move(e.out);
}

std::string compress(const std::string& file, size_t blockSize) {
  if (file.size() < 16) return {};
  blockSize = std::min<size_t>(std::max<size_t>(blockSize, 1), 32768);
  std::string out = file.substr(0, 16);
  std::memcpy(out.data() + 8, file.compare(8, 4, "bin ") == 0 ? "bzip" : "tzip", 4);
  const std::string body = file.substr(16);
  const uint32_t total = static_cast<uint32_t>(body.size() + 16);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((total >> (8 * i)) & 0xFF);
  for (size_t pos = 0; pos < body.size(); pos += blockSize) {
    const size_t n = std::min(blockSize, body.size() - pos);
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    const size_t dict = std::min<size_t>(pos, 32768);
    if (dict) deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(body.data() + pos - dict), static_cast<uInt>(dict));
    std::string packed(deflateBound(&z, static_cast<uLong>(n)) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data() + pos));
    z.avail_in = static_cast<uInt>(n);
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    const uint32_t sizes[2] = {static_cast<uint32_t>(n), static_cast<uint32_t>(packed.size() + 2)};
    for (uint32_t s : sizes) {
      out += static_cast<char>(s & 0xFF);
      out += static_cast<char>((s >> 8) & 0xFF);
    }
    out += "CK";
    out += packed;
  }
  return out;
}

}  // namespace host::xfile
