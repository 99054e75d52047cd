/*
 * Builds triangle meshes and turns them, with frames and key lists, into model text. The Mesh
 * methods append vertices, texture coordinates and faces together, so indices and the two uv
 * values per vertex stay in step. The converters below copy a finished model into the host::xfile
 * types, and it is there that coordinates and keys are rounded, not while building. Meshes, frames
 * and animations are converted separately, and an animation is tied to its frame by name alone.
 */
#include "tools/make-data-tree/model.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "host/xfile/writer.hpp"

namespace datatree {

// The name alone is the key: a second material with a known name but another colour or texture is
// dropped, and the first one's index is returned.
int Mesh::material(const Material& m) {
  for (std::size_t i = 0; i < materials.size(); ++i)
    if (materials[i].name == m.name) return static_cast<int>(i);
  materials.push_back(m);
  return static_cast<int>(materials.size() - 1);
}

namespace {

// Orders the corners so that (v1 − v0) × (v2 − v0) points along `front`.
bool reversed(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 front) { return dot(cross(p1 - p0, p2 - p0), front) < 0; }

}  // namespace

// Corners are not shared with earlier quads, so each face has its own texture coordinates. Only
// the sign of the dot product with `front` counts, so `front` need not have unit length.
void Mesh::quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 front, int mat) {
  const int base = static_cast<int>(vertices.size());
  for (Vec3 p : {p0, p1, p2, p3}) vertices.push_back(p);
  static const double kCorners[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  for (double c : kCorners) uv.push_back(c);
  // Swapping the last two indices of a triangle turns its normal round; vertices and uv stay in
  // place, so the texture is not affected.
  if (reversed(p0, p1, p2, front)) {
    faces.push_back({{base, base + 2, base + 1}, mat});
    faces.push_back({{base, base + 3, base + 2}, mat});
  } else {
    faces.push_back({{base, base + 1, base + 2}, mat});
    faces.push_back({{base, base + 2, base + 3}, mat});
  }
}

void Mesh::triangle(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 front, int mat) {
  const int base = static_cast<int>(vertices.size());
  for (Vec3 p : {p0, p1, p2}) vertices.push_back(p);
  static const double kCorners[6] = {0.5, 0, 1, 1, 0, 1};
  for (double c : kCorners) uv.push_back(c);
  if (reversed(p0, p1, p2, front))
    faces.push_back({{base, base + 2, base + 1}, mat});
  else
    faces.push_back({{base, base + 1, base + 2}, mat});
}

void Mesh::box(Vec3 lo, Vec3 hi, int mat) {
  // a to d go round the bottom and e to h round the top, each above its partner. The corner order
  // need not face outwards, since quad corrects it: for the top, (f − e) × (g − e) points down, so
  // that quad is reversed.
  const Vec3 a{lo.x, lo.y, lo.z}, b{hi.x, lo.y, lo.z}, c{hi.x, lo.y, hi.z}, d{lo.x, lo.y, hi.z};
  const Vec3 e{lo.x, hi.y, lo.z}, f{hi.x, hi.y, lo.z}, g{hi.x, hi.y, hi.z}, h{lo.x, hi.y, hi.z};
  quad(e, f, g, h, {0, 1, 0}, mat);
  quad(a, b, c, d, {0, -1, 0}, mat);
  quad(a, b, f, e, {0, 0, -1}, mat);
  quad(d, c, g, h, {0, 0, 1}, mat);
  quad(a, d, h, e, {-1, 0, 0}, mat);
  quad(b, c, g, f, {1, 0, 0}, mat);
}

void Mesh::append(const Mesh& other, Vec3 offset) {
  const int base = static_cast<int>(vertices.size());
  for (Vec3 p : other.vertices) vertices.push_back(p + offset);
  uv.insert(uv.end(), other.uv.begin(), other.uv.end());
  for (Triangle t : other.faces) {
    Triangle n = t;
    for (int& v : n.v) v += base;
    // The other mesh's material numbers mean nothing here, so each is looked up by name and added
    // if new.
    n.material = material(other.materials[static_cast<std::size_t>(t.material)]);
    faces.push_back(n);
  }
}

Quat rotation(Axis axis, int degrees) {
  // cos and sin of half the angle, for the half-angles the models use.
  struct Half {
    int twice;  // the full angle in degrees
    double c, s;
  };
  // Past 180 the cosine turns negative and 360 is (−1, 0), not (1, 0). Keys at 0, 90, 180, 270 and
  // 360 thus keep a positive dot product between neighbours, and a full turn does not flip sign at
  // its end.
  static const Half kTable[] = {{0, 1, 0},
                                {20, 0.984808, 0.173648},
                                {30, 0.965926, 0.258819},
                                {45, 0.923880, 0.382683},
                                {90, 0.707107, 0.707107},
                                {135, 0.382683, 0.923880},
                                {150, 0.258819, 0.965926},
                                {180, 0, 1},
                                {225, -0.382683, 0.923880},
                                {270, -0.707107, 0.707107},
                                {315, -0.923880, 0.382683},
                                {360, -1, 0}};
  const int a = degrees < 0 ? -degrees : degrees;
  for (const Half& h : kTable) {
    if (h.twice != a) continue;
    // The cosine is even and the sine odd, so −90 about X gives (0.707107, −0.707107, 0, 0).
    const double s = degrees < 0 ? -h.s : h.s;
    switch (axis) {
      case Axis::X: return {h.c, s, 0, 0};
      case Axis::Y: return {h.c, 0, s, 0};
      case Axis::Z: return {h.c, 0, 0, s};
    }
  }
  throw std::logic_error("rotation angle outside the table: " + std::to_string(degrees));
}

namespace {

namespace xf = host::xfile;

// What a reader makes of v written with six decimals; never -0.
float num(double v) {
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6).ptr;
  double read = 0;
  std::from_chars(buf, end, read);
  // −0.0000004 is printed as "-0.000000" and read as −0, which equals 0 and so leaves as plain 0.
  return read == 0 ? 0.0f : static_cast<float>(read);
}

xf::Vec3f vec(Vec3 p) { return {num(p.x), num(p.y), num(p.z)}; }

// k/255 with six decimals, rounded in integers.
float channel(int k) {
  // Adding 127, half the divisor, rounds to nearest: k = 128 gives 128000127 / 255 = 501961, so
  // 0.501961.
  const long micro = (static_cast<long>(k) * 1000000 + 127) / 255;
  return static_cast<float>(static_cast<double>(micro) / 1e6);
}

xf::Vec3f colour(Rgb c) { return {channel(c.r), channel(c.g), channel(c.b)}; }

xf::Material material(const Material& m) {
  xf::Material out;
  out.name = m.name;
  const xf::Vec3f c = colour(m.colour);
  // A whole percentage has at most two decimals, so alpha needs no rounding by num.
  out.faceColor = {c[0], c[1], c[2], static_cast<float>(m.alphaPercent / 100.0)};
  out.emissive = colour(m.emissive);
  out.textureFile = m.texture;
  return out;
}

xf::Mesh mesh(const Mesh& m) {
  xf::Mesh out;
  out.name = m.name;
  for (Vec3 p : m.vertices) out.positions.push_back(vec(p));
  for (const Triangle& t : m.faces) {
    out.faces.push_back({static_cast<uint32_t>(t.v[0]), static_cast<uint32_t>(t.v[1]), static_cast<uint32_t>(t.v[2])});
    out.faceMaterials.push_back(static_cast<uint32_t>(t.material));
  }
  // One textured material is enough to write coordinates for all vertices, including those of
  // plain faces; with none, the list stays empty.
  bool textured = false;
  for (const Material& mat : m.materials) textured = textured || !mat.texture.empty();
  if (textured)
    for (std::size_t i = 0; i < m.vertices.size(); ++i) out.texcoords.push_back({num(m.uv[2 * i]), num(m.uv[2 * i + 1])});
  for (const Material& mat : m.materials) out.materials.push_back(material(mat));
  return out;
}

xf::Frame frame(const Frame& f) {
  xf::Frame out;
  out.name = f.name;
  const xf::Vec3f p = vec(f.position);
  // Sets elements 12 to 14, the translation row of a row-major matrix; the others keep the
  // defaults of xf::Frame.
  std::copy(p.begin(), p.end(), out.matrix.begin() + 12);
  for (const Mesh& m : f.meshes) out.meshes.push_back(mesh(m));
  for (const Frame& c : f.children) out.children.push_back(frame(c));
  return out;
}

xf::Animation animation(const Animation& a) {
  xf::Animation out;
  out.name = a.name;
  out.frameName = a.frame;
  xf::KeyList rotations{xf::KeyType::Rotation, {}};
  xf::KeyList positions{xf::KeyType::Position, {}};
  // Each key goes into both lists at the same time value, so rotation and position always have
  // equal key counts.
  for (const Key& k : a.keys) {
    const uint32_t time = static_cast<uint32_t>(k.time);
    const Quat q = k.rotation;
    rotations.keys.push_back({time, {num(q.w), num(q.x), num(q.y), num(q.z)}});
    const xf::Vec3f p = vec(k.position);
    positions.keys.push_back({time, {p.begin(), p.end()}});
  }
  out.keyLists = {std::move(rotations), std::move(positions)};
  out.hasOptions = true;  // closed, spline positions
  return out;
}

}  // namespace

xf::Document staticDocument(const Mesh& m) {
  xf::Document doc;
  doc.meshes.push_back(mesh(m));
  return doc;
}

xf::Document animatedDocument(const AnimatedModel& model) {
  xf::Document doc;
  doc.frames.push_back(frame(model.root));
  xf::AnimationSet set{model.setName, {}};
  for (const Animation& a : model.animations) set.animations.push_back(animation(a));
  doc.animationSets.push_back(std::move(set));
  return doc;
}

std::string writeStaticModel(const Mesh& m) { return xf::writeText(staticDocument(m)); }

std::string writeAnimatedModel(const AnimatedModel& model) { return xf::writeText(animatedDocument(model)); }

}  // namespace datatree
