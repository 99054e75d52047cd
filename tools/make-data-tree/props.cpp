/*
 * Builds small fixed models from triangles, quads and boxes and stores each one in the tree as a
 * serialised static model. Every model starts as an empty mesh that is named and given its single
 * material, then gets faces that refer to that material by index, and goes through put() last.
 * Icons, compass and stars use plain colours, while pickups get a texture named after them and
 * differ mainly in the shape added afterwards. The models share no state except the tree they are
 * written to.
 */
#include "tools/make-data-tree/props.hpp"

#include <string>

#include "tools/make-data-tree/model.hpp"

namespace datatree {

namespace {

constexpr Vec3 kUp{0, 1, 0};

// Octahedron with half-diagonals a (x), b (y), c (z), faces outwards.
void octahedron(Mesh& m, double a, double b, double c, int mat, Vec3 at = {}) {
  // Each sign triple gives the face of one octant: with a = 0.35, b = 0.45, c = 0.35, the triple
  // (1, -1, 1) joins (0.35, 0, 0), (0, -0.45, 0) and (0, 0, 0.35), facing (1, -1, 1).
  for (int sx : {1, -1})
    for (int sy : {1, -1})
      for (int sz : {1, -1})
        m.triangle(at + Vec3{sx * a, 0, 0}, at + Vec3{0, sy * b, 0}, at + Vec3{0, 0, sz * c},
                   {double(sx), double(sy), double(sz)}, mat);
}

// Pickup textured with its own colour, white material with full emissive: the collect animation
// restores exactly this look.
Mesh pickup(const std::string& name) {
  Mesh m;
  m.name = name;
  // The returned index is dropped: as the mesh's first material it is the 0 that callers pass with
  // their faces, so it must stay first.
  m.material({name + "Skin", kWhite, kWhite, 100, "obj/tex/" + name + ".bmp"});
  return m;
}

Mesh star(const std::string& name, Rgb colour) {
  Mesh m;
  m.name = name;
  const int mat = m.material(solid(name + "Colour", colour));
  const double tip = 0.03, base = 0.008;
  const Vec3 arms[4][3] = {{{tip, 0, 0}, {0, base, 0}, {0, -base, 0}},
                           {{-tip, 0, 0}, {0, base, 0}, {0, -base, 0}},
                           {{0, tip, 0}, {base, 0, 0}, {-base, 0, 0}},
                           {{0, -tip, 0}, {base, 0, 0}, {-base, 0, 0}}};
  // The arms all lie in the plane z = 0, so each is added once per facing, 8 triangles in all, to
  // show from both sides.
  for (Vec3 front : {Vec3{0, 0, 1}, Vec3{0, 0, -1}})  // two faces back to back
    for (const auto& arm : arms) m.triangle(arm[0], arm[1], arm[2], front, mat);
  return m;
}

void put(Tree& tree, const std::string& path, const Mesh& mesh) { tree.add(path, writeStaticModel(mesh)); }

}  // namespace

void addProps(Tree& tree) {
  {
    Mesh m;
    m.name = "IconHero";
    const int mat = m.material(solid("IconHeroColour", {255, 230, 80}));
    // The tip is at -z, so the icon shows a heading. Its height of 0.003 clears the radar mesh's
    // wall lines at 0.002.
    m.triangle({0, 0.003, -0.012}, {-0.007, 0.003, 0.008}, {0.007, 0.003, 0.008}, kUp, mat);
    put(tree, "obj/chr/Icon_hero", m);
  }
  {
    Mesh m;
    m.name = "IconEnemy";
    const int mat = m.material(solid("IconEnemyColour", {255, 60, 60}));
    m.quad({0, 0.003, -0.007}, {0.007, 0.003, 0}, {0, 0.003, 0.007}, {-0.007, 0.003, 0}, kUp, mat);
    put(tree, "obj/chr/Icon_enemy", m);
  }
  {  // arrow pointing +z beside the radar square
    Mesh m;
    m.name = "Compass";
    const int mat = m.material(solid("CompassColour", kWhite));
    // The radar square reaches 15 * 0.015 = 0.225, so an arrow spanning x 0.25 to 0.27 stays
    // outside it.
    const double x = 0.26, y = 0.003, z = 0.26;
    m.quad({x - 0.004, y, z - 0.02}, {x + 0.004, y, z - 0.02}, {x + 0.004, y, z + 0.005}, {x - 0.004, y, z + 0.005},
           kUp, mat);
    m.triangle({x - 0.01, y, z + 0.005}, {x + 0.01, y, z + 0.005}, {x, y, z + 0.02}, kUp, mat);
    put(tree, "obj/map/compass", m);
  }
  put(tree, "obj/etc/Star", star("Star", {255, 230, 60}));
  put(tree, "obj/etc/star_R", star("StarR", {255, 120, 60}));
  put(tree, "obj/etc/star_L", star("StarL", {60, 160, 255}));

  for (const char* name : {"Magic_6", "Magic_2", "Magic_3", "Magic_4", "Magic_5", "Magic_7"}) {
    Mesh m = pickup(name);
    octahedron(m, 0.35, 0.45, 0.35, 0);
    put(tree, std::string("obj/magic/") + name, m);
  }
  for (const char* name : {"leaf", "leaf2"}) {  // flat diamond, 0.7 long
    Mesh m = pickup(name);
    octahedron(m, 0.15, 0.03, 0.35, 0);
    put(tree, std::string("obj/item/") + name, m);
  }
  for (const char* name : {"book", "book2"}) {
    Mesh m = pickup(name);
    m.box({-0.25, -0.3, -0.075}, {0.25, 0.3, 0.075}, 0);
    put(tree, std::string("obj/item/") + name, m);
  }
  {
    Mesh m = pickup("dia");
    octahedron(m, 0.3, 0.3, 0.3, 0);
    put(tree, "obj/item/dia", m);
  }
  for (const char* name : {"key_a", "key_b"}) {  // bar along x, square ring at its −x end
    Mesh m = pickup(name);
    m.box({-0.2, -0.04, -0.04}, {0.4, 0.04, 0.04}, 0);
    m.box({-0.4, 0.06, -0.04}, {-0.2, 0.1, 0.04}, 0);
    m.box({-0.4, -0.1, -0.04}, {-0.2, -0.06, 0.04}, 0);
    m.box({-0.4, -0.06, -0.04}, {-0.36, 0.06, 0.04}, 0);
    // The ring's inner side is two short pieces, leaving y -0.04 to 0.04 for the bar, whose end
    // closes the ring at x = -0.2.
    m.box({-0.24, -0.06, -0.04}, {-0.2, -0.04, 0.04}, 0);
    m.box({-0.24, 0.04, -0.04}, {-0.2, 0.06, 0.04}, 0);
    put(tree, std::string("obj/item/") + name, m);
  }
  {
    Mesh m = pickup("crystal");
    octahedron(m, 0.2, 0.45, 0.2, 0);
    put(tree, "obj/item/crystal", m);
  }
  {  // body with a head above
    Mesh m = pickup("pemi");
    m.box({-0.15, -0.25, -0.1}, {0.15, 0.15, 0.1}, 0);
    m.box({-0.125, 0.15, -0.125}, {0.125, 0.4, 0.125}, 0);
    put(tree, "obj/item/pemi", m);
  }
  {  // blade with a guard
    Mesh m = pickup("se");
    m.box({-0.05, -0.45, -0.02}, {0.05, 0.45, 0.02}, 0);
    // The guard is twice as thick as the blade, so its faces stand clear of the blade's instead of
    // coinciding with them.
    m.box({-0.2, -0.18, -0.04}, {0.2, -0.12, 0.04}, 0);
    put(tree, "obj/item/se", m);
  }
}

}  // namespace datatree
