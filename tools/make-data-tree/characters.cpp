/*
 * Builds the heroine and the eight enemy kinds as trees of joints with boxes attached, animates
 * them, and adds each to the output tree once in colour and once as a shadow. A model has two
 * halves: the frame hierarchy with its meshes, and six animations that rigAnimations expands from
 * a table of key times and poses. The halves meet through frame names and rest positions, which
 * are written in the hierarchy and again in a Rig, so a change in one needs the same change in the
 * other.
 */
#include "tools/make-data-tree/characters.hpp"

#include <vector>

#include "tools/make-data-tree/pictures.hpp"

namespace datatree {

namespace {

// A shadow ignores `c`, so its palette needs nothing but the flag set.
Material paint(const std::string& name, Rgb c, bool shadow) {
  if (shadow) return {name, kBlack, kBlack, 50, {}};
  return solid(name, c);
}

Frame joint(const std::string& name, Vec3 position) {
  Frame f;
  f.name = name;
  f.position = position;
  return f;
}

// The given material is the first one registered, so a caller adding boxes to the returned mesh
// can refer to it as index 0.
Mesh boxMesh(const std::string& name, Vec3 lo, Vec3 hi, const Material& m) {
  Mesh mesh;
  mesh.name = name;
  mesh.box(lo, hi, mesh.material(m));
  return mesh;
}

// jointRotation supplies the rotations of a pose; Bob and Down also move the torso, which
// rigAnimations handles. P13 and Strike turn the same joints by the same angle.
enum class Pose { Rest, Bob, Stun, StunB, WalkA, WalkB, RunA, RunB, Hit, Air, Down, ArmsUp, P3, P13, K6, K9, Strike };

// Both ends are included and each whole time between them gets a key: {81, 91} gives eleven keys,
// {3, 3} gives one. Nothing sorts the tables, so the ranges must be listed in rising order without
// overlap.
struct KeyRange {
  int from, to;
  Pose pose;
};

// Key list of the heroine (key times 0 to 240).
const KeyRange kHeroineKeys[] = {
    {0, 1, Pose::Rest},     {3, 3, Pose::Bob},      {5, 5, Pose::Rest},     {6, 6, Pose::Stun},
    {7, 7, Pose::StunB},    {9, 9, Pose::Stun},     {10, 10, Pose::Rest},   {12, 12, Pose::WalkA},
    {15, 15, Pose::WalkB},  {18, 18, Pose::WalkA},  {20, 20, Pose::Rest},   {22, 22, Pose::RunA},
    {25, 25, Pose::RunB},   {28, 28, Pose::RunA},   {30, 30, Pose::Rest},   {31, 32, Pose::Hit},
    {36, 36, Pose::Air},    {38, 38, Pose::Air},    {40, 40, Pose::Down},   {42, 42, Pose::Down},
    {45, 45, Pose::Rest},   {46, 47, Pose::Hit},    {50, 50, Pose::Air},    {53, 53, Pose::Down},
    {57, 57, Pose::Down},   {60, 60, Pose::Rest},   {61, 62, Pose::ArmsUp}, {63, 63, Pose::Rest},
    {80, 80, Pose::Rest},   {81, 91, Pose::P3},     {92, 92, Pose::Rest},   {93, 96, Pose::P3},
    {100, 108, Pose::Rest}, {110, 110, Pose::Rest}, {111, 113, Pose::K9},   {115, 117, Pose::K6},
    {119, 121, Pose::K9},   {124, 126, Pose::K6},   {128, 129, Pose::Rest}, {132, 136, Pose::Rest},
    {140, 140, Pose::Rest}, {141, 142, Pose::K9},   {145, 146, Pose::Rest}, {149, 150, Pose::Rest},
    {151, 153, Pose::P3},   {155, 155, Pose::Rest}, {157, 158, Pose::P3},   {159, 160, Pose::Rest},
    {162, 163, Pose::P3},   {164, 165, Pose::Rest}, {167, 171, Pose::K9},   {176, 177, Pose::Rest},
    {179, 181, Pose::Rest}, {182, 183, Pose::K6},   {184, 185, Pose::Rest}, {186, 187, Pose::K6},
    {188, 189, Pose::Rest}, {190, 191, Pose::K6},   {193, 193, Pose::Rest}, {195, 195, Pose::Rest},
    {196, 201, Pose::K9},   {204, 205, Pose::Rest}, {206, 208, Pose::P13},  {210, 210, Pose::Rest},
    {213, 214, Pose::K6},   {215, 216, Pose::Rest}, {219, 220, Pose::P13},  {223, 223, Pose::Rest},
    {224, 227, Pose::P3},   {228, 228, Pose::Rest}, {229, 231, Pose::P13},  {232, 233, Pose::Rest},
    {234, 236, Pose::ArmsUp}, {237, 237, Pose::Rest}, {240, 240, Pose::Rest}};

// Key list of every enemy kind (key times 0 to 120).
const KeyRange kEnemyKeys[] = {
    {0, 1, Pose::Rest},      {3, 3, Pose::Bob},      {5, 5, Pose::Rest},     {6, 6, Pose::Stun},
    {7, 7, Pose::StunB},     {9, 9, Pose::Stun},     {10, 10, Pose::Rest},   {12, 12, Pose::WalkA},
    {15, 15, Pose::WalkB},   {18, 18, Pose::WalkA},  {20, 20, Pose::Rest},   {22, 22, Pose::RunA},
    {25, 25, Pose::RunB},    {28, 28, Pose::RunA},   {30, 30, Pose::Rest},   {31, 32, Pose::Hit},
    {36, 36, Pose::Air},     {38, 38, Pose::Air},    {40, 40, Pose::Down},   {42, 42, Pose::Down},
    {45, 45, Pose::Rest},    {46, 47, Pose::Hit},    {50, 50, Pose::Air},    {53, 53, Pose::Down},
    {57, 57, Pose::Down},    {60, 60, Pose::Rest},   {80, 80, Pose::Rest},   {84, 87, Pose::Strike},
    {90, 90, Pose::Rest},    {94, 97, Pose::Strike}, {100, 100, Pose::Rest}, {103, 112, Pose::Strike},
    {114, 115, Pose::Rest},  {120, 120, Pose::Rest}};

// The animated joints of a rig: the torso and the five limbs hanging from it.
struct Rig {
  // Must match the prefix the hierarchy was built with; both rigs made here leave it empty.
  std::string prefix;
  // The torso's frame name without the prefix: `Hips` for the heroine, `Body` for an enemy.
  std::string torso;
  // Rest positions are relative to the parent frame and repeat those of the hierarchy, because
  // every key carries a position as well as a rotation.
  Vec3 torsoRest;
  double bobDrop;
  // Replaces torsoRest in Down. The body turns about this joint, so the joint itself has to drop
  // (0.90 to 0.15 for the heroine) or the figure would lie in mid-air.
  Vec3 downPosition;
  Vec3 headRest, armRRest, armLRest, legRRest, legLRest;
};

// Rotation of one joint in a pose (about the joint's x axis unless stated), in degrees.
Quat jointRotation(Pose p, const std::string& joint) {
  // `joint` is a role, not a frame name: the torso is asked for as "Torso" although its frame is
  // `Hips` or `Body`.
  auto is = [&](const char* n) { return joint == n; };
  switch (p) {
    case Pose::Stun: return is("Head") ? rotation(Axis::Z, 20) : Quat{};
    case Pose::StunB: return is("Head") ? rotation(Axis::Z, -20) : Quat{};
    case Pose::WalkA:
    case Pose::WalkB:
    case Pose::RunA:
    case Pose::RunB: {
      const int a = (p == Pose::WalkA || p == Pose::WalkB) ? 30 : 45;
      const int s = (p == Pose::WalkA || p == Pose::RunA) ? 1 : -1;
      // Opposite arm and leg swing together: WalkA turns LegR and ArmL by +30° and the other two
      // by −30°, WalkB does the reverse, and running does the same with 45°.
      if (is("LegR") || is("ArmL")) return rotation(Axis::X, s * a);
      if (is("LegL") || is("ArmR")) return rotation(Axis::X, -s * a);
      return {};
    }
    case Pose::Hit: return is("Torso") ? rotation(Axis::X, 20) : Quat{};
    case Pose::Air: return is("Torso") ? rotation(Axis::X, 45) : Quat{};
    // A quarter turn about x takes +y to +z, which lays the body on its back. The same turn in the
    // cases below takes a hanging limb from −y to −z, straight ahead.
    case Pose::Down: return is("Torso") ? rotation(Axis::X, 90) : Quat{};
    case Pose::ArmsUp: return (is("ArmR") || is("ArmL")) ? rotation(Axis::X, 150) : Quat{};
    case Pose::P3: return is("ArmL") ? rotation(Axis::X, 90) : Quat{};
    case Pose::P13:
    case Pose::Strike: return (is("ArmR") || is("ArmL")) ? rotation(Axis::X, 90) : Quat{};
    case Pose::K6: return is("LegR") ? rotation(Axis::X, 90) : Quat{};
    case Pose::K9: return is("LegL") ? rotation(Axis::X, 90) : Quat{};
    case Pose::Rest:
    case Pose::Bob: return {};
  }
  // Not reached by any listed pose, since each one returns inside the switch.
  return {};
}

// Walks the whole table once per joint, so all six animations share the same key times and a joint
// that a pose leaves alone still gets its rest key. N comes from the table's type, so a table can
// grow without a count to update.
template <std::size_t N>
std::vector<Animation> rigAnimations(const Rig& rig, const KeyRange (&keys)[N]) {
  struct Joint {
    const char* role;
    std::string frame;
    Vec3 rest;
  };
  // Apart from the torso the frame names are fixed, so a hierarchy has to use exactly these five
  // after its prefix.
  const Joint joints[6] = {{"Torso", rig.torso, rig.torsoRest}, {"Head", "Head", rig.headRest},
                           {"ArmR", "ArmR", rig.armRRest},      {"ArmL", "ArmL", rig.armLRest},
                           {"LegR", "LegR", rig.legRRest},      {"LegL", "LegL", rig.legLRest}};
  std::vector<Animation> out;
  for (const Joint& j : joints) {
    Animation a;
    a.name = rig.prefix + "Anim" + j.frame;
    a.frame = rig.prefix + j.frame;
    for (const KeyRange& k : keys)
      for (int t = k.from; t <= k.to; ++t) {
        Vec3 position = j.rest;
        // The limbs are children of the torso and go along with it, so their own positions stay at
        // rest. Bob takes the heroine's hips from 0.90 to 0.87.
        if (j.frame == rig.torso && k.pose == Pose::Bob) position.y -= rig.bobDrop;
        if (j.frame == rig.torso && k.pose == Pose::Down) position = rig.downPosition;
        a.keys.push_back({t, jointRotation(k.pose, j.role), position});
      }
    out.push_back(std::move(a));
  }
  return out;
}

const char* const kEnemyFiles[8] = {"Zombie", "Dullahan", "Death", "Death3", "dark2", "z_knight", "minotaur", "dark"};
// Differs from the model names at kind 5 alone, so a shadow's file name can't be derived from its
// model's.
const char* const kShadowFiles[8] = {"Zombie", "Dullahan", "Death", "Death3", "dark2", "knight2", "minotaur", "dark"};

// Multiplies positions and sizes alike, which keeps the proportions: a torso joint at 0.9 moves to
// 1.62 for kinds 4 and 6.
double enemyScale(int kind) { return kind == 4 || kind == 6 ? 1.8 : 1.0; }

}  // namespace

Frame heroineHierarchy(const std::string& prefix, const HeroinePalette& pal) {
  const bool sh = pal.shadow;
  const Material skin = paint(prefix + "Skin", pal.skin, sh), torso = paint(prefix + "Torso", pal.torso, sh);
  const Material legs = paint(prefix + "Legs", pal.legs, sh), feet = paint(prefix + "Feet", pal.feet, sh);
  const Material blade = paint(prefix + "Blade", pal.blade, sh);

  // Positions count from the parent joint: 0.65 above hips at 0.90 puts this joint at 1.55 and the
  // top of the head box at 1.81.
  Frame head = joint(prefix + "Head", {0, 0.65, 0});
  Mesh headMesh = boxMesh(prefix + "HeadMesh", {-0.12, 0, -0.12}, {0.12, 0.26, 0.12}, skin);
  headMesh.box({-0.03, 0.10, -0.16}, {0.03, 0.15, -0.12}, 0);  // the nose shows which way she looks
  head.meshes.push_back(headMesh);

  // The box hangs from y 0 down to −0.50, so turning the joint swings the arm from the shoulder,
  // and the hand joint sits at its lower end.
  auto arm = [&](const std::string& side, double x) {
    Frame a = joint(prefix + "Arm" + side, {x, 0.50, 0});
    a.meshes.push_back(boxMesh(prefix + "Arm" + side + "Mesh", {-0.05, -0.50, -0.05}, {0.05, 0, 0.05}, skin));
    Frame hand = joint(prefix + "Hand" + side, {0, -0.50, 0});
    hand.meshes.push_back(boxMesh(prefix + "Hand" + side + "Mesh", {-0.02, -0.45, -0.03}, {0.02, 0, 0.03}, blade));
    // push_back copies the frame, so the hand must already have its mesh here; the foot below
    // likewise needs its toe first.
    a.children.push_back(hand);
    return a;
  };
  auto leg = [&](const std::string& side, double x) {
    Frame l = joint(prefix + "Leg" + side, {x, 0, 0});
    l.meshes.push_back(boxMesh(prefix + "Leg" + side + "Mesh", {-0.07, -0.80, -0.07}, {0.07, 0, 0.07}, legs));
    // Leg 0.80 plus foot 0.10 equals the hips' height of 0.90, so the soles rest on y = 0. Change
    // one and the others must follow.
    Frame foot = joint(prefix + "Foot" + side, {0, -0.80, 0});
    foot.meshes.push_back(boxMesh(prefix + "Foot" + side + "Mesh", {-0.06, -0.10, -0.22}, {0.06, 0, 0.05}, feet));
    foot.children.push_back(joint(prefix + "Toe" + side, {0, -0.10, -0.20}));
    l.children.push_back(foot);
    return l;
  };

  Frame hips = joint(prefix + "Hips", {0, 0.90, 0});
  hips.meshes.push_back(boxMesh(prefix + "HipsMesh", {-0.18, 0, -0.10}, {0.18, 0.55, 0.10}, torso));
  // Her right is her −x, since she looks along −z.
  hips.children = {head, arm("R", -0.24), arm("L", 0.24), leg("R", -0.10), leg("L", 0.10)};
  return hips;
}

AnimatedModel heroineModel(const HeroinePalette& palette) {
  AnimatedModel m;
  // The prefix is empty because the rig below looks for the bare joint names.
  m.root = heroineHierarchy("", palette);
  m.setName = "HeroineSet";
  // Fields go in by position: prefix, torso name, torso rest, bob drop, down position, then head,
  // right arm, left arm, right leg, left leg.
  const Rig rig{"", "Hips", {0, 0.90, 0}, 0.03, {0, 0.15, 0}, {0, 0.65, 0}, {-0.24, 0.50, 0}, {0.24, 0.50, 0},
                {-0.10, 0, 0}, {0.10, 0, 0}};
  m.animations = rigAnimations(rig, kHeroineKeys);
  return m;
}

// `kind` runs from 0 to 7 and indexes the name and colour tables. `shadow` changes the materials
// alone; shape, keys and set name stay those of the coloured model.
AnimatedModel enemyModel(int kind, bool shadow) {
  const double s = enemyScale(kind);
  // Enemy colours start at entry 1, so kind 0 takes the second one.
  const Rgb colour = kCharacterColours[kind + 1];
  const Material body = paint("Body", colour, shadow);
  const Material limbs = paint("Limbs", scaled(colour, 70, 100), shadow);
  const Material eyes = paint("Eyes", kWhite, shadow);

  // Made for every kind, since rigAnimations writes an animation for `Head` in any case.
  Frame head = joint("Head", {0, 0.8 * s, 0});
  if (kind != 1) {  // the headless rider has a head frame but nothing to show on it
    Mesh m = boxMesh("HeadMesh", {-0.2 * s, 0, -0.2 * s}, {0.2 * s, 0.4 * s, 0.2 * s}, body);
    const int e = m.material(eyes);
    // The eyes reach 0.02 in front of the face at −0.2 (before scaling); flush with it they would
    // not stand out from the head box.
    m.box({-0.12 * s, 0.2 * s, -0.22 * s}, {-0.05 * s, 0.27 * s, -0.2 * s}, e);
    m.box({0.05 * s, 0.2 * s, -0.22 * s}, {0.12 * s, 0.27 * s, -0.2 * s}, e);
    head.meshes.push_back(m);
  }
  // `at` arrives already scaled, while halfWidth and length are scaled in here; passing them
  // scaled would apply `s` twice.
  auto limb = [&](const std::string& name, Vec3 at, double halfWidth, double length) {
    Frame f = joint(name, at);
    f.meshes.push_back(boxMesh(name + "Mesh", {-halfWidth * s, -length * s, -halfWidth * s},
                               {halfWidth * s, 0, halfWidth * s}, limbs));
    return f;
  };
  // The joint height and the leg length are both 0.9 × s, so the feet meet y = 0 at either size.
  Frame torso = joint("Body", {0, 0.9 * s, 0});
  torso.meshes.push_back(boxMesh("BodyMesh", {-0.35 * s, 0, -0.25 * s}, {0.35 * s, 0.8 * s, 0.25 * s}, body));
  torso.children = {head, limb("ArmR", {-0.45 * s, 0.75 * s, 0}, 0.1, 0.8),
                    limb("ArmL", {0.45 * s, 0.75 * s, 0}, 0.1, 0.8), limb("LegR", {-0.18 * s, 0, 0}, 0.12, 0.9),
                    limb("LegL", {0.18 * s, 0, 0}, 0.12, 0.9)};

  AnimatedModel m;
  m.root = torso;
  m.setName = std::string(kEnemyFiles[kind]) + "Set";
  // Repeats the joint positions used above, with the same scale.
  const Rig rig{"",
                "Body",
                {0, 0.9 * s, 0},
                0.03 * s,
                {0, 0.25 * s, 0},
                {0, 0.8 * s, 0},
                {-0.45 * s, 0.75 * s, 0},
                {0.45 * s, 0.75 * s, 0},
                {-0.18 * s, 0, 0},
                {0.18 * s, 0, 0}};
  m.animations = rigAnimations(rig, kEnemyKeys);
  return m;
}

void addCharacters(Tree& tree) {
  tree.add("obj/chr/heroine", writeAnimatedModel(heroineModel({})));
  for (int kind = 0; kind < 8; ++kind)
    tree.add(std::string("obj/chr/") + kEnemyFiles[kind], writeAnimatedModel(enemyModel(kind, false)));
  // The body colours keep their defaults, which paint drops once the flag is set.
  HeroinePalette shadow;
  shadow.shadow = true;
  tree.add("obj/shadow/heroine", writeAnimatedModel(heroineModel(shadow)));
  for (int kind = 0; kind < 8; ++kind)
    tree.add(std::string("obj/shadow/") + kShadowFiles[kind], writeAnimatedModel(enemyModel(kind, true)));
}

}  // namespace datatree
