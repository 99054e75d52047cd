/*
 * Turns a Document into the bytes of a model file. writeText and writeBinary each create an
 * emitter, whose constructor puts the 16-byte header into out, and pass it to the same walk, which
 * goes from document down through frames, meshes and animation sets. The walk wraps runs of values
 * in matching begin and end calls, and the emitter appends them to out in its own form. compress
 * is a separate step on finished file bytes: it keeps the header with a changed format tag and
 * deflates the rest block by block.
 */
#include "host/xfile/writer.hpp"

#include <zlib.h>

#include <charconv>
#include <cstring>
#include <vector>

namespace host::xfile {

namespace {

// How a run of values is spelled in the text form (the standard grammar: a member ends with ";",
// the elements of an array are parted by ","); the binary form stores each run as one list.
enum class Spell {
  Members,  // separate members: "a;b;"
  Array,    // an array member: "a,b,c;"
  Struct,   // a struct member: "a;b;c;;"
  Structs,  // an array of structs of `width` members: "a;b;,c;d;;"
  Faces,    // a face count and an array of faces: "2;\n3;0,1,2;,3;0,2,3;;"
};

// The two forms share the walk over the document; only the spelling differs.
class Emitter {
 public:
  virtual ~Emitter() = default;
  virtual void begin(const char* type, const std::string& name) = 0;
  virtual void end() = 0;
  virtual void reference(const std::string& name) = 0;
  // `after` follows the run in the text form (it closes an enclosing struct or array element).
  virtual void ints(const std::vector<uint32_t>& v, Spell spell, const char* after = "") = 0;
  // Spell::Structs needs a nonzero width, since the text form takes a remainder by it; the other
  // spellings ignore it. The default arguments stand only on this base class, so calls through a
  // TextEmitter or BinaryEmitter must pass them all.
  virtual void floats(const float* v, size_t n, Spell spell, size_t width = 0, const char* after = "") = 0;
  virtual void string(const std::string& s) = 0;
  std::string out;
};

// Each call writes whole lines, indented two spaces per open object. depth_ goes up in begin after
// the opening line and down in end before the closing one, so both braces' lines share an indent.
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
  // Not for Spell::Structs: the width handed to separator here is 0.
  void ints(const std::vector<uint32_t>& v, Spell spell, const char* after) override {
    indent();
    if (spell == Spell::Faces) {
      // v: the count, then per face its index count and indices.
      out += std::to_string(v.empty() ? 0 : v[0]) + ";\n";
      indent();
      size_t i = 1;
      while (i < v.size()) {
        const size_t n = v[i++];
        out += std::to_string(n) + ";";
        // The second condition stops at the end of v even if a face's count promises more indices
        // than follow.
        for (size_t k = 0; k < n && i < v.size(); ++k, ++i) {
          out += std::to_string(v[i]);
          out += k + 1 < n ? "," : ";";
        }
        // Whatever is left in v decides if another face follows: the first of two triangles ends
        // as 3;0,1,2;, and the last as 3;0,2,3;;
        out += i < v.size() ? "," : ";";
      }
      // With no faces the loop wrote nothing, so the empty array still needs its closing
      // semicolon.
      if (v.size() <= 1) out += ";";
    } else {
      for (size_t i = 0; i < v.size(); ++i) {
        out += std::to_string(v[i]);
        out += separator(spell, i, v.size(), 0);
      }
      // A struct's members each end with a semicolon and this one closes the struct: four values
      // give a;b;c;d;; in all. An empty run is written as a lone semicolon.
      if (v.empty() || spell == Spell::Struct) out += ";";
    }
    out += after;
    out += "\n";
  }
  void floats(const float* v, size_t n, Spell spell, size_t width, const char* after) override {
    indent();
    char buf[64];
    for (size_t i = 0; i < n; ++i) {
      // Fixed notation with six decimals, whatever the locale: 0.5 becomes 0.500000. The largest
      // float has 39 digits before the point, so with sign, point and decimals it takes 47
      // characters and fits buf.
      auto r = std::to_chars(buf, buf + sizeof buf, v[i], std::chars_format::fixed, 6);
      out.append(buf, r.ptr);
      out += separator(spell, i, n, width);
    }
    if (n == 0 || spell == Spell::Struct) out += ";";
    out += after;
    out += "\n";
  }
  void string(const std::string& s) override {
    indent();
    out += "\"" + s + "\";\n";
  }

 private:
  // What follows value i of n.
  static const char* separator(Spell spell, size_t i, size_t n, size_t width) {
    const bool last = i + 1 == n;
    switch (spell) {
      case Spell::Array: return last ? ";" : ",";
      case Spell::Structs:
        // For width 3 and n = 6, i = 2 ends the first struct with ";,", i = 5 ends the last with
        // ";;", and the others get ";".
        if ((i + 1) % width != 0) return ";";
        return last ? ";;" : ";,";
      default: return ";";
    }
  }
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
  // The spelling and the trailing text are ignored because the count already marks where the run
  // ends. An empty run is still written, as a list of count 0, which Tokenizer returns as a
  // Separator.
  void ints(const std::vector<uint32_t>& v, Spell, const char*) override {
    token(6);
    u32(static_cast<uint32_t>(v.size()));
    for (uint32_t x : v) u32(x);
  }
  void floats(const float* v, size_t n, Spell, size_t, const char*) override {
    token(7);
    u32(static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
      if (doubles_) {
        // Widening a float to double is exact, so the 64-bit form holds the same value.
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
    token(0x14);  // the separator token that ends a string
  }

 private:
  void token(uint16_t t) {
    out += static_cast<char>(t & 0xFF);
    out += static_cast<char>(t >> 8);
  }
  void u32(uint32_t v) {
    // Low byte first, the order takeU32 reads: 258 goes out as 02 01 00 00.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  void nameToken(const std::string& s) {
    token(1);
    u32(static_cast<uint32_t>(s.size()));
    out += s;
  }
  bool doubles_;
};

// Values carry no labels in either form, so their order is what identifies them and must not
// change. The texture object is left out when there is no file name.
void material(Emitter& e, const Material& m) {
  e.begin("Material", m.name);
  e.floats(m.faceColor.data(), 4, Spell::Struct);
  e.floats(&m.power, 1, Spell::Members);
  e.floats(m.specular.data(), 3, Spell::Struct);
  e.floats(m.emissive.data(), 3, Spell::Struct);
  if (!m.textureFile.empty()) {
    e.begin("TextureFilename", "");
    e.string(m.textureFile);
    e.end();
  }
  e.end();
}

void mesh(Emitter& e, const Mesh& m) {
  e.begin("Mesh", m.name);
  e.ints({static_cast<uint32_t>(m.positions.size())}, Spell::Members);
  std::vector<float> flat;
  for (const auto& p : m.positions) flat.insert(flat.end(), p.begin(), p.end());
  e.floats(flat.data(), flat.size(), Spell::Structs, 3);
  // Builds the layout that Spell::Faces expects: the face count, then for each face its index
  // count and indices. Two triangles give 2, 3,0,1,2, 3,0,2,3.
  std::vector<uint32_t> faces{static_cast<uint32_t>(m.faces.size())};
  for (const auto& f : m.faces) {
    faces.push_back(static_cast<uint32_t>(f.size()));
    faces.insert(faces.end(), f.begin(), f.end());
  }
  e.ints(faces, Spell::Faces);
  if (!m.texcoords.empty()) {
    e.begin("MeshTextureCoords", "");
    e.ints({static_cast<uint32_t>(m.texcoords.size())}, Spell::Members);
    // The buffer still holds the positions; without clearing it they would be written again ahead
    // of the texture coordinates.
    flat.clear();
    for (const auto& uv : m.texcoords) flat.insert(flat.end(), uv.begin(), uv.end());
    e.floats(flat.data(), flat.size(), Spell::Structs, 2);
    e.end();
  }
  // The per-face material indices are written only inside this list, so a mesh without materials
  // drops them.
  if (!m.materials.empty()) {
    e.begin("MeshMaterialList", "");
    e.ints({static_cast<uint32_t>(m.materials.size()), static_cast<uint32_t>(m.faceMaterials.size())},
           Spell::Members);
    e.ints(m.faceMaterials, Spell::Array);
    for (const Material& mat : m.materials) material(e, mat);
    e.end();
  }
  e.end();
}

// Children are written before this frame's end call, so the nesting of braces carries the
// hierarchy. The recursion is as deep as the frame tree.
void frame(Emitter& e, const Frame& f) {
  e.begin("Frame", f.name);
  e.begin("FrameTransformMatrix", "");
  e.floats(f.matrix.data(), 16, Spell::Array, 0, ";");  // the matrix struct's one array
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
      e.ints({static_cast<uint32_t>(list.type), static_cast<uint32_t>(list.keys.size())}, Spell::Members);
      // An array of timed keys: each a struct of time, count and value array.
      for (size_t i = 0; i < list.keys.size(); ++i) {
        const Key& k = list.keys[i];
        e.ints({k.time, static_cast<uint32_t>(k.values.size())}, Spell::Members);
        // The array spelling adds its own semicolon before the trailing text, so a key ends with
        // ";;," when another follows and the last ends with ";;;".
        e.floats(k.values.data(), k.values.size(), Spell::Array, 0, i + 1 < list.keys.size() ? ";," : ";;");
      }
      e.end();
    }
    if (a.hasOptions) {
      e.begin("AnimationOptions", "");
      e.ints({a.openClosed, a.positionQuality}, Spell::Members);
      e.end();
    }
    e.end();
  }
  e.end();
}

// Frames go out before the animation sets, whose animations refer to them by name.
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

// doubleFloats sets both the 0032 or 0064 in the header and the width of each stored float, which
// keeps the two in agreement.
std::string writeBinary(const Document& doc, bool doubleFloats) {
  BinaryEmitter e(doubleFloats);
  document(e, doc);
  return std::move(e.out);
}

// A file shorter than its 16-byte header gives an empty string. The block size is clamped to 1
// through 32768, the reach of deflate's window, which also lets it fit the 16-bit size field.
std::string compress(const std::string& file, size_t blockSize) {
  if (file.size() < 16) return {};
  blockSize = std::min<size_t>(std::max<size_t>(blockSize, 1), 32768);
  std::string out = file.substr(0, 16);
  std::memcpy(out.data() + 8, file.compare(8, 4, "bin ") == 0 ? "bzip" : "tzip", 4);
  const std::string body = file.substr(16);
  // The stated size counts the header too: a body of 100 bytes is stored as 116.
  const uint32_t total = static_cast<uint32_t>(body.size() + 16);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((total >> (8 * i)) & 0xFF);
  // A body of 70000 bytes in blocks of 32768 gives 32768, 32768 and 4464. An empty body yields no
  // blocks, just the header and the total.
  for (size_t pos = 0; pos < body.size(); pos += blockSize) {
    const size_t n = std::min(blockSize, body.size() - pos);
    z_stream z{};
    // Negative window bits ask for raw deflate without the zlib header and checksum. Each block
    // gets a fresh stream, so the dictionary below is its one link to earlier data.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // A block may refer back into the block before it only (its dictionary), as in MSZIP.
    const size_t dict = std::min(pos, blockSize);
    if (dict) deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(body.data() + pos - dict), static_cast<uInt>(dict));
    // deflateBound allows for the worst case, so the single Z_FINISH call has room to complete the
    // block.
    std::string packed(deflateBound(&z, static_cast<uLong>(n)) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data() + pos));
    z.avail_in = static_cast<uInt>(n);
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    // The second size includes the two bytes of "CK": 500 packed bytes are stored as 502.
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
