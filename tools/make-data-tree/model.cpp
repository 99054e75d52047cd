#include "tools/make-data-tree/model.hpp"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace datatree {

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

void Mesh::quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 front, int mat) {
  const int base = static_cast<int>(vertices.size());
  for (Vec3 p : {p0, p1, p2, p3}) vertices.push_back(p);
  static const double kCorners[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  for (double c : kCorners) uv.push_back(c);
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

std::string num(double v) {
  if (std::fabs(v) < 5e-7) v = 0;  // never "-0.000000"
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  return buf;
}

// k/255 with six decimals, rounded in integers.
std::string channel(int k) {
  const long micro = (static_cast<long>(k) * 1000000 + 127) / 255;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld.%06ld", micro / 1000000, micro % 1000000);
  return buf;
}

std::string percent(int p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d.%06d", p / 100, (p % 100) * 10000);
  return buf;
}

void writeMaterial(std::string& out, const Material& m, const std::string& indent) {
  const Rgb c = m.colour;
  out += indent + "Material " + m.name + " {\n";
  out += indent + " " + channel(c.r) + ";" + channel(c.g) + ";" + channel(c.b) + ";" + percent(m.alphaPercent) + ";;\n";
  out += indent + " 0.000000;\n";
  out += indent + " 0.000000;0.000000;0.000000;;\n";
  const Rgb e = m.emissive;
  out += indent + " " + channel(e.r) + ";" + channel(e.g) + ";" + channel(e.b) + ";;\n";
  if (!m.texture.empty()) out += indent + " TextureFilename { \"" + m.texture + "\"; }\n";
  out += indent + "}\n";
}

void writeMesh(std::string& out, const Mesh& mesh, const std::string& indent) {
  out += indent + "Mesh " + mesh.name + " {\n";
  out += indent + " " + std::to_string(mesh.vertices.size()) + ";\n";
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vec3 p = mesh.vertices[i];
    out += indent + " " + num(p.x) + ";" + num(p.y) + ";" + num(p.z) + ";" +
           (i + 1 < mesh.vertices.size() ? "," : ";") + "\n";
  }
  out += indent + " " + std::to_string(mesh.faces.size()) + ";\n";
  for (std::size_t i = 0; i < mesh.faces.size(); ++i) {
    const Triangle& t = mesh.faces[i];
    out += indent + " 3;" + std::to_string(t.v[0]) + "," + std::to_string(t.v[1]) + "," + std::to_string(t.v[2]) +
           ";" + (i + 1 < mesh.faces.size() ? "," : ";") + "\n";
  }
  bool textured = false;
  for (const Material& m : mesh.materials) textured = textured || !m.texture.empty();
  if (textured) {
    out += indent + " MeshTextureCoords {\n";
    out += indent + "  " + std::to_string(mesh.vertices.size()) + ";\n";
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
      out += indent + "  " + num(mesh.uv[2 * i]) + ";" + num(mesh.uv[2 * i + 1]) + ";" +
             (i + 1 < mesh.vertices.size() ? "," : ";") + "\n";
    out += indent + " }\n";
  }
  out += indent + " MeshMaterialList {\n";
  out += indent + "  " + std::to_string(mesh.materials.size()) + ";\n";
  out += indent + "  " + std::to_string(mesh.faces.size()) + ";\n";
  for (std::size_t i = 0; i < mesh.faces.size(); ++i)
    out += indent + "  " + std::to_string(mesh.faces[i].material) + (i + 1 < mesh.faces.size() ? "," : ";") + "\n";
  for (const Material& m : mesh.materials) writeMaterial(out, m, indent + "  ");
  out += indent + " }\n";
  out += indent + "}\n";
}

void writeFrame(std::string& out, const Frame& frame, const std::string& indent) {
  out += indent + "Frame " + frame.name + " {\n";
  out += indent + " FrameTransformMatrix {\n";
  out += indent + "  1.000000,0.000000,0.000000,0.000000,\n";
  out += indent + "  0.000000,1.000000,0.000000,0.000000,\n";
  out += indent + "  0.000000,0.000000,1.000000,0.000000,\n";
  out += indent + "  " + num(frame.position.x) + "," + num(frame.position.y) + "," + num(frame.position.z) +
         ",1.000000;;\n";
  out += indent + " }\n";
  for (const Mesh& m : frame.meshes) writeMesh(out, m, indent + " ");
  for (const Frame& c : frame.children) writeFrame(out, c, indent + " ");
  out += indent + "}\n";
}

const char kHeader[] = "xof 0302txt 0032\nHeader {\n 1;\n 0;\n 1;\n}\n\n";

}  // namespace

std::string writeStaticModel(const Mesh& mesh) {
  std::string out = kHeader;
  writeMesh(out, mesh, "");
  return out;
}

std::string writeAnimatedModel(const AnimatedModel& model) {
  std::string out = kHeader;
  writeFrame(out, model.root, "");
  out += "\nAnimationSet " + model.setName + " {\n";
  for (const Animation& a : model.animations) {
    out += " Animation " + a.name + " {\n";
    out += "  {" + a.frame + "}\n";
    out += "  AnimationOptions {\n   1;\n   1;\n  }\n";
    const std::size_t n = a.keys.size();
    out += "  AnimationKey {\n   0;\n   " + std::to_string(n) + ";\n";
    for (std::size_t i = 0; i < n; ++i) {
      const Quat q = a.keys[i].rotation;
      out += "   " + std::to_string(a.keys[i].time) + ";4;" + num(q.w) + "," + num(q.x) + "," + num(q.y) + "," +
             num(q.z) + ";;" + (i + 1 < n ? "," : ";") + "\n";
    }
    out += "  }\n";
    out += "  AnimationKey {\n   2;\n   " + std::to_string(n) + ";\n";
    for (std::size_t i = 0; i < n; ++i) {
      const Vec3 p = a.keys[i].position;
      out += "   " + std::to_string(a.keys[i].time) + ";3;" + num(p.x) + "," + num(p.y) + "," + num(p.z) + ";;" +
             (i + 1 < n ? "," : ";") + "\n";
    }
    out += "  }\n";
    out += " }\n";
  }
  out += "}\n";
  return out;
}

}  // namespace datatree
