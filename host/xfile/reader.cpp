// Template layer: turns the token stream into a Document. Every count is checked against the
// bytes left before values are stored, every index against its table.
#include "host/xfile/reader.hpp"

#include <cmath>
#include <cstring>
#include <map>

#include "host/system/file.hpp"
#include "host/system/testing.hpp"
#include "host/xfile/tokens.hpp"

namespace host::xfile {

namespace {

using detail::Tok;
using detail::Token;
using detail::Tokenizer;

// Bounds the recursion of frame(), which uses one stack level per nested frame. The outermost
// frame has depth 0, so 101 levels pass and the next one fails.
constexpr int kMaxDepth = 100;

// Recursive descent over the tokens in a single pass. Each object method is entered once the
// template name has been taken, calls open() itself, and on success has consumed the closing
// brace. A false return means failure and is passed straight up to run(), with the reason kept in
// error_. The tokenizer and the document are held by reference and must outlive the parser.
class Parser {
 public:
  Parser(Tokenizer& tk, Document& doc) : tk_(tk), doc_(doc) {}

  bool run() {
    for (;;) {
      const Token& t = tk_.peek();
      if (t.kind == Tok::End) return true;
      if (t.kind == Tok::Separator) {
        tk_.next();
        continue;
      }
      if (t.kind == Tok::Template) {
        tk_.next();
        std::string ignored;
        // Template declarations are passed over unread; the layouts this parser knows are fixed in
        // its methods.
        if (!expectName(ignored) || !open(ignored) || !skipBody()) return false;
        continue;
      }
      if (t.kind != Tok::Name) return fail("expected a data object");
      std::string type = tk_.next().text;
      if (type == "Frame") {
        Frame f;
        if (!frame(f, 0)) return false;
        doc_.frames.push_back(std::move(f));
      } else if (type == "Mesh") {
        Mesh m;
        if (!mesh(m)) return false;
        doc_.meshes.push_back(std::move(m));
      } else if (type == "Material") {
        Material m;
        if (!material(m)) return false;
        // The first material of a given name wins. An unnamed one is dropped, as no reference
        // could find it. Since the file is read once, a material has to stand before the mesh that
        // refers to it.
        if (!m.name.empty() && !namedMaterials_.count(m.name)) namedMaterials_[m.name] = m;
      } else if (type == "AnimationSet") {
        AnimationSet s;
        if (!animationSet(s)) return false;
        doc_.animationSets.push_back(std::move(s));
      } else if (!skipObject()) {
        return false;
      }
    }
  }

  // The tokenizer's message goes first: a token it could not read also makes the parser fail, but
  // only with a general "expected ..." text.
  std::string error() const { return !tk_.error().empty() ? tk_.error() : error_; }

 private:
  bool fail(std::string what) {
    // Keeps the first message, the one nearest the cause. Returning false lets callers write
    // "return fail(...)".
    if (error_.empty()) error_ = std::move(what);
    return false;
  }

  bool expectName(std::string& out) {
    Token t = tk_.next();
    if (t.kind != Tok::Name) return fail("expected a name");
    out = std::move(t.text);
    return true;
  }

  // After the template name: an optional object name, '{' and an optional GUID.
  bool open(std::string& name) {
    // Without an object name the argument keeps its value, so callers pass an empty string.
    if (tk_.peek().kind == Tok::Name) name = tk_.next().text;
    if (tk_.next().kind != Tok::OpenBrace) return fail("expected '{'");
    if (tk_.peek().kind == Tok::Guid) tk_.next();
    return true;
  }

  // Skips to the brace that closes the object just opened.
  bool skipBody() {
    // Starts at 1 because open() has already taken the first brace. For "{ a { b } }" the depth
    // runs 1, 2, 1, 0 and the loop ends on the outer brace.
    int depth = 1;
    while (depth > 0) {
      const Tok k = tk_.next().kind;
      if (k == Tok::End || k == Tok::Error) return fail("truncated object");
      if (k == Tok::OpenBrace) ++depth;
      if (k == Tok::CloseBrace) --depth;
    }
    return true;
  }

  bool skipObject() {
    std::string name;
    return open(name) && skipBody();
  }

  // Called before each value, so any number of separators may stand between values. Those after
  // the last value are dropped by children().
  void skipSeparators() {
    while (tk_.peek().kind == Tok::Separator) tk_.next();
  }

  bool readInt(uint32_t& v) {
    skipSeparators();
    Token t = tk_.next();
    if (t.kind != Tok::Int) return fail("expected an integer");
    v = t.integer;
    return true;
  }

  bool readFloat(float& v) {
    skipSeparators();
    Token t = tk_.next();
    // Whole numbers are accepted where a float is expected, as "1" may be written for "1.0".
    if (t.kind != Tok::Int && t.kind != Tok::Float) return fail("expected a number");
    v = static_cast<float>(t.number);
    // A value beyond the float range, such as 1e39, becomes infinite in the cast and is refused
    // here, so later arithmetic starts from finite numbers.
    if (!std::isfinite(v)) return fail("number out of range");
    return true;
  }

  bool readFloats(float* out, int n) {
    for (int i = 0; i < n; ++i)
      if (!readFloat(out[i])) return false;
    return true;
  }

  // A count of items of at least `each` values: more than the bytes left is a lie.
  bool readCount(uint32_t& n, uint64_t each) {
    if (!readInt(n)) return false;
    // The product is taken in 64 bits, so a huge count cannot wrap round to a small one. With 300
    // bytes left, 100 vertices of 3 values pass and 101 fail, which keeps the resize that follows
    // in proportion to the input.
    if (uint64_t(n) * each > tk_.remaining()) return fail("count larger than the data left");
    return true;
  }

  // Children until the closing brace; `child` handles a named child object (its type read)
  // and returns false on failure; references and unknown objects go to `reference`/skip.
  template <class Child, class Ref>
  bool children(Child&& child, Ref&& reference) {
    for (;;) {
      const Token& t = tk_.peek();
      switch (t.kind) {
        case Tok::CloseBrace: tk_.next(); return true;
        case Tok::Separator: tk_.next(); break;
        // A reference is "{ name }", with an optional GUID after the name. One holding only a GUID
        // reaches the callback with an empty name.
        case Tok::OpenBrace: {
          tk_.next();
          std::string name;
          if (tk_.peek().kind == Tok::Name) name = tk_.next().text;
          if (tk_.peek().kind == Tok::Guid) tk_.next();
          if (tk_.next().kind != Tok::CloseBrace) return fail("bad reference");
          if (!reference(name)) return false;
          break;
        }
        case Tok::Name: {
          std::string type = tk_.next().text;
          // If the callback leaves this false it must not have taken any token, because
          // skipObject() then expects the object's name or brace next. If it sets it to true, it
          // must have read through the closing brace.
          bool handled = false;
          if (!child(type, handled)) return false;
          if (!handled && !skipObject()) return false;
          break;
        }
        // Surplus values end up here: a 17th number in a transform matrix fails the file, while a
        // stray separator does not.
        default: return fail("unexpected token in an object");
      }
    }
  }

  // For objects in which references carry nothing this reader keeps: they are checked for form and
  // ignored.
  static bool noReference(const std::string&) { return true; }

  bool frame(Frame& f, int depth) {
    if (depth > kMaxDepth) return fail("frames nested too deep");
    if (!open(f.name)) return false;
    return children(
        [&](const std::string& type, bool& handled) {
          // Assumed handled, and taken back at the end for any other type, so that children()
          // skips the object.
          handled = true;
          if (type == "FrameTransformMatrix") {
            std::string ignored;
            if (!open(ignored) || !readFloats(f.matrix.data(), 16)) return false;
            // The matrix has no children of interest; this call skips unknown ones and consumes
            // the closing brace.
            return children([](const std::string&, bool&) { return true; }, noReference);
          }
          if (type == "Frame") {
            f.children.emplace_back();
            // The reference to the new child stays valid during the recursion, because deeper
            // calls append to their own frame's list and not to this one.
            return frame(f.children.back(), depth + 1);
          }
          if (type == "Mesh") {
            f.meshes.emplace_back();
            return mesh(f.meshes.back());
          }
          handled = false;
          return true;
        },
        noReference);
  }

  bool mesh(Mesh& m) {
    if (!open(m.name)) return false;
    // Numbered as the mesh is opened, with one counter for the whole file, so meshes inside frames
    // and outside them share one sequence.
    m.order = meshCount_++;
    uint32_t nv, nf;
    if (!readCount(nv, 3)) return false;
    m.positions.resize(nv);
    for (auto& p : m.positions)
      if (!readFloats(p.data(), 3)) return false;
    // A face takes at least 4 values: its own count and three indices.
    if (!readCount(nf, 4)) return false;
    m.faces.resize(nf);
    for (auto& face : m.faces) {
      uint32_t n;
      if (!readCount(n, 1)) return false;
      if (n < 3) return fail("a face needs 3 vertices");
      face.resize(n);
      for (auto& idx : face) {
        if (!readInt(idx)) return false;
        // With 4 vertices only 0 to 3 pass, so users of the faces can index positions without
        // another check.
        if (idx >= nv) return fail("vertex index out of range");
      }
    }
    return children(
        [&](const std::string& type, bool& handled) {
          handled = true;
          if (type == "MeshTextureCoords") return textureCoords(m);
          if (type == "MeshMaterialList") return materialList(m);
          if (type == "MeshNormals") return normals();
          handled = false;
          return true;
        },
        noReference);
  }

  // Normals are not stored in the mesh. They are still read in full, so a malformed block or an
  // index beyond the normals fails the file.
  bool normals() {
    std::string ignored;
    if (!open(ignored)) return false;
    uint32_t nn, nf;
    if (!readCount(nn, 3)) return false;
    float v[3];
    for (uint32_t i = 0; i < nn; ++i)
      if (!readFloats(v, 3)) return false;
    if (!readCount(nf, 4)) return false;
    for (uint32_t i = 0; i < nf; ++i) {
      uint32_t n, idx;
      if (!readCount(n, 1)) return false;
      for (uint32_t k = 0; k < n; ++k) {
        if (!readInt(idx)) return false;
        if (idx >= nn) return fail("normal index out of range");
      }
    }
    return children([](const std::string&, bool&) { return true; }, noReference);
  }

  bool textureCoords(Mesh& m) {
    std::string ignored;
    if (!open(ignored)) return false;
    uint32_t n;
    if (!readCount(n, 2)) return false;
    // A face index selects both a position and a texture coordinate, so the two arrays must have
    // the same length.
    if (n != m.positions.size()) return fail("texture coordinates disagree with the vertices");
    m.texcoords.resize(n);
    for (auto& uv : m.texcoords)
      if (!readFloats(uv.data(), 2)) return false;
    return children([](const std::string&, bool&) { return true; }, noReference);
  }

  bool materialList(Mesh& m) {
    std::string ignored;
    if (!open(ignored)) return false;
    uint32_t nm, ni;
    // First the number of materials, then the number of face entries. The indices are checked
    // against the first count before any material has been read; the size check after the children
    // makes that count good.
    if (!readCount(nm, 1) || !readCount(ni, 1)) return false;
    std::vector<uint32_t> list(ni);
    for (auto& idx : list) {
      if (!readInt(idx)) return false;
      if (idx >= nm) return fail("material index out of range");
    }
    std::vector<Material> materials;
    bool ok = children(
        [&](const std::string& type, bool& handled) {
          if (type != "Material") return true;
          handled = true;
          materials.emplace_back();
          return material(materials.back());
        },
        [&](const std::string& name) {
          // Inline materials and references fill the same list in file order, which is the order
          // the face indices count in. A referenced material is copied, so meshes sharing it do
          // not depend on each other.
          auto it = namedMaterials_.find(name);
          if (it == namedMaterials_.end()) return fail("unknown material " + name);
          materials.push_back(it->second);
          return true;
        });
    if (!ok) return false;
    if (materials.size() < nm) return fail("fewer materials than the list names");
    // Materials beyond the stated count are dropped; no index can point at them.
    materials.resize(nm);
    m.materials = std::move(materials);
    // Zero is what remains when the index list is empty: all faces then use the first material.
    // With 5 faces and the list 0, 2 the result is 0, 2, 2, 2, 2.
    m.faceMaterials.assign(m.faces.size(), 0);
    // A list shorter than the faces repeats its last index.
    for (size_t i = 0; i < m.faces.size() && !list.empty(); ++i)
      m.faceMaterials[i] = list[std::min(i, list.size() - 1)];
    // Without materials there is no entry 0 to point at, so the face list is emptied as well. The
    // index list is already empty here, since any index would have failed against a count of 0.
    if (nm == 0) m.faceMaterials.clear();
    return true;
  }

  bool material(Material& mat) {
    if (!open(mat.name)) return false;
    // Eleven numbers in fixed order: four for the face colour, one for power, three specular and
    // three emissive.
    if (!readFloats(mat.faceColor.data(), 4) || !readFloat(mat.power) ||
        !readFloats(mat.specular.data(), 3) || !readFloats(mat.emissive.data(), 3))
      return false;
    return children(
        [&](const std::string& type, bool& handled) {
          // Both spellings of the template name are accepted.
          if (type != "TextureFilename" && type != "TextureFileName") return true;
          handled = true;
          std::string ignored;
          if (!open(ignored)) return false;
          skipSeparators();
          Token t = tk_.next();
          if (t.kind != Tok::String) return fail("expected a file name");
          mat.textureFile = std::move(t.text);
          return children([](const std::string&, bool&) { return true; }, noReference);
        },
        noReference);
  }

  bool animationSet(AnimationSet& s) {
    if (!open(s.name)) return false;
    return children(
        [&](const std::string& type, bool& handled) {
          if (type != "Animation") return true;
          handled = true;
          s.animations.emplace_back();
          return animation(s.animations.back());
        },
        noReference);
  }

  bool animation(Animation& a) {
    if (!open(a.name)) return false;
    return children(
        [&](const std::string& type, bool& handled) {
          handled = true;
          if (type == "AnimationKey") {
            a.keyLists.emplace_back();
            return keys(a.keyLists.back());
          }
          if (type == "AnimationOptions") {
            std::string ignored;
            a.hasOptions = true;
            return open(ignored) && readInt(a.openClosed) && readInt(a.positionQuality) &&
                   children([](const std::string&, bool&) { return true; }, noReference);
          }
          if (type == "Frame") {  // the animated frame written inline
            Frame f;
            // Depth may start again at 0, because frame() never reads an animation and so this
            // cannot nest further.
            if (!frame(f, 0)) return false;
            // The name has to be copied before the frame is moved into the document on the next
            // line.
            a.frameName = f.name;
            doc_.frames.push_back(std::move(f));
            return true;
          }
          handled = false;
          return true;
        },
        [&](const std::string& name) {
          // The name is not looked up here, so it may belong to a frame that comes later in the
          // file. If there are several references or inline frames, the last one decides.
          a.frameName = name;
          return true;
        });
  }

  bool keys(KeyList& list) {
    std::string ignored;
    if (!open(ignored)) return false;
    uint32_t type, n;
    if (!readInt(type)) return false;
    uint32_t width;
    // Fixes how many values each key must have, and refuses other codes such as 3, so the cast to
    // KeyType below yields only named values.
    switch (type) {
      case 0: width = 4; break;
      case 1:
      case 2: width = 3; break;
      case 4: width = 16; break;
      default: return fail("unknown key type");
    }
    list.type = static_cast<KeyType>(type);
    // Besides its values each key holds a time and a value count, so a rotation key takes at least
    // 6 values.
    if (!readCount(n, 2 + width)) return false;
    list.keys.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
      Key& k = list.keys[i];
      uint32_t nv;
      if (!readInt(k.time) || !readInt(nv)) return false;
      if (nv != width) return fail("key with the wrong number of values");
      // Equal times fail too, so neighbouring keys are always at least 1 apart.
      if (i > 0 && k.time <= list.keys[i - 1].time) return fail("key times must increase");
      k.values.resize(width);
      if (!readFloats(k.values.data(), static_cast<int>(width))) return false;
      if (type == 0) {
        // In double: squares of large float components would overflow to infinity.
        float* q = k.values.data();
        double sum = 0;
        for (int c = 0; c < 4; ++c) sum += double(q[c]) * double(q[c]);
        const double len = std::sqrt(sum);
        // Refuses a quaternion too short to give a direction, before the division by its length.
        // Written as a negation so that a NaN length would fail as well.
        if (!(len >= 1e-6)) return fail("zero rotation key");
        // Scales to unit length: 3, 0, 4, 0 has length 5 and becomes 0.6, 0, 0.8, 0.
        for (int c = 0; c < 4; ++c) q[c] = static_cast<float>(q[c] / len);
      }
    }
    return children([](const std::string&, bool&) { return true; }, noReference);
  }

  Tokenizer& tk_;
  Document& doc_;
  std::string error_;
  uint32_t meshCount_ = 0;
  // Top-level materials by name, for the references in material lists; inline ones are not
  // entered.
  std::map<std::string, Material> namedMaterials_;
};

ReadResult failed(std::string error) {
  ReadResult r;
  r.status = Status::Failed;
  r.error = std::move(error);
  return r;
}

}  // namespace

ReadResult parse(std::span<const uint8_t> bytes) {
  // The length is tested first, so the comparison and the header fields below stay within the 16
  // header bytes.
  if (bytes.size() < 16 || std::memcmp(bytes.data(), "xof ", 4) != 0)
    return failed("not a DirectX file");
  const auto* h = reinterpret_cast<const char*>(bytes.data());
  const std::string_view format(h + 8, 4), floatSize(h + 12, 4);
  bool doubles;
  if (floatSize == "0032") doubles = false;
  else if (floatSize == "0064") doubles = true;
  else return failed("unknown float size");
  // The format field gives two independent facts: "tzip" is compressed text, "bzip" compressed
  // binary, "bin " plain binary, and "txt " neither.
  const bool binary = format == "bin " || format == "bzip";
  const bool compressed = format == "tzip" || format == "bzip";
  if (!binary && !compressed && format != "txt ") return failed("unknown format");

  // Declared outside the branch because body may point into it, and the tokenizer reads from body
  // until parsing ends.
  std::string inflated;
  std::span<const uint8_t> body = bytes.subspan(16);
  if (compressed) {
    auto out = inflateBody(body);
    if (!out) return failed("compressed data does not inflate");
    inflated = std::move(*out);
    body = {reinterpret_cast<const uint8_t*>(inflated.data()), inflated.size()};
  }
  ReadResult r;
  Tokenizer tk(body, binary, doubles);
  Parser p(tk, r.document);
  if (!p.run()) {
    // The parser writes straight into the result, so a failure halfway leaves objects behind; they
    // are cleared so that a failed result carries no content.
    r.document = {};
    r.status = Status::Failed;
    r.error = p.error();
    return r;
  }
  r.status = Status::Ok;
  return r;
}

ReadResult parse(std::string_view bytes) {
  return parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

ReadResult load(std::string_view path) {
  if (host::detail::shouldFail("xfile.open")) return failed("injected open failure");
  auto resolved = resolvePath(path);
  if (!resolved) {
    ReadResult r = failed("file not found");
    // failed() sets the general status; a missing file is told apart from one that cannot be read
    // or parsed.
    r.status = Status::NotFound;
    return r;
  }
  auto content = host::detail::readWholeFile(*resolved);
  if (!content) return failed("file cannot be read");
  // The document owns its strings and arrays, so the file's bytes may be released on return.
  return parse(*content);
}

}  // namespace host::xfile
