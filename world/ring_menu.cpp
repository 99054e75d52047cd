// The ring menu: a step machine run once per game tick while the ring is open.
#include "world/ring_menu.hpp"

#include <cmath>

#include "fighters/character.hpp"
#include "platform/graphics_device.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "world/game_scene.hpp"
#include "world/item_data.hpp"
#include "world/resources.hpp"

// Animates a ring of skills or items in front of the camera, with g_RingStep choosing the function
// for each tick. Opening fills the entries and grows the ring (0, 2), then input is read (1); a
// turn (4 or 5) returns to input, a switch shrinks and changes the kind (3, 7) before opening
// again, and closing (6) shrinks and resets. g_RingAnim serves both as the size while growing or
// shrinking and as the progress of a turn, so its meaning depends on the step. Entries are packed
// without gaps, so an entry number must be mapped back to its skill or inventory slot before use.
int32_t g_RingKind;
int32_t g_RingNextKind = 1;
int32_t g_RingStep;
int32_t g_RingEntryCount;
int32_t g_RingCursor;
int32_t g_RingMarkedEntry;
float g_RingAnim;

host::scene::Frame g_RingFrame;
host::scene::Frame g_RingRoot;
host::scene::Frame g_RingItemFrames[8];
host::scene::Frame g_RingMarkers[3];

namespace {

using host::scene::Frame;
using host::scene::Vec3;

constexpr int kSkillRing = 1, kItemRing = 2;
constexpr int kTurnSound = kSoundSwing2, kChooseSound = kSoundCursor;
constexpr Vec3 kUp{0, 1, 0};
constexpr float kPi = 3.14159265358979f;

float Radians(float degrees) { return degrees * kPi / 180.0f; }

// Out of view: to (0, 100, 0) of the scene.
void MoveOutOfView(const Frame& frame) { frame.setPosition(g_SceneFrame, 0, 100, 0); }

void MoveMarkersOutOfView() {
  for (const Frame& m : g_RingMarkers) MoveOutOfView(m);
}

// The angle step between entries in whole degrees. An empty ring never opens, but 0 keeps a
// stray call from dividing by zero.
int StepAngle() { return g_RingEntryCount > 0 ? -360 / g_RingEntryCount : 0; }
// The positive counterpart of StepAngle, truncated to whole degrees: 8 entries give 45, 7 give 51.
int EntryAngle() { return g_RingEntryCount > 0 ? 360 / g_RingEntryCount : 0; }

bool IsItemId(int32_t id) { return id >= 1 && id <= 10; }

// The number of entries the ring of `kind` would show.
int EntriesOf(int kind) {
  // A kind other than the two rings counts as empty, which OpenRing relies on after ResetRing has
  // set the kind to 0.
  int n = 0;
  if (kind == kSkillRing) {
    for (int32_t learned : g_ItemData.skillLearned) n += learned == 1;
  } else if (kind == kItemRing) {
    for (int32_t id : g_ItemData.items) n += IsItemId(id);
  }
  return n;
}

// The skill (skill ring) or inventory slot (item ring) of entry `entry`; -1 when none.
int SourceOfEntry(int entry) {
  // Walks in the same order as the fill functions and counts only filled places. With items {0, 3,
  // 0, 8, ...}, entry 1 skips slot 0, counts slot 1 as entry 0 and returns slot 3.
  int n = 0;
  if (g_RingKind == kSkillRing) {
    for (int i = 0; i < 6; ++i)
      if (g_ItemData.skillLearned[i] == 1 && n++ == entry) return i;
  } else if (g_RingKind == kItemRing) {
    for (int j = 0; j < 8; ++j)
      if (IsItemId(g_ItemData.items[j]) && n++ == entry) return j;
  }
  return -1;
}

// Replace makes the scale absolute; combining it with the previous one would shrink the ring
// further every tick.
void ScaleRoot(float scale) { g_RingRoot.addScale(host::scene::Combine::Replace, scale, scale, scale); }

// Faces the ring away from the camera towards the heroine.
void FaceHeroine() {
  const Frame& hero = g_Characters[0].frame;
  // The camera's position as seen from the heroine, negated and with the height dropped, is the
  // level direction from camera to heroine. A camera at (0, 5, -10) gives (0, 0, 10).
  const auto cam = g_CameraFrame.getPosition(hero);
  if (cam) g_RingFrame.setOrientation(hero, {-cam->x, 0, -cam->z}, kUp);
}

// Turns the ring about its own y axis by `degrees`.
void TurnRing(float degrees) {
  // Relative to the ring's current heading, so repeated calls add up; callers set the heading with
  // FaceHeroine first.
  const float a = Radians(degrees);
  g_RingFrame.setOrientation(g_RingFrame, {std::sin(a), 0, std::cos(a)}, kUp);
}

void PlaceBeforeCamera() { g_RingFrame.setPosition(g_CameraFrame, 0, 0, 1.5f); }

void UpdateRingMarkers() {
  if (g_RingKind == kSkillRing && g_RingMarkedEntry >= 0 && g_RingMarkedEntry < 8) {
    // Placed again on each call because the marker is not a child of the entry and would otherwise
    // stay behind when the ring turns.
    g_RingMarkers[0].setPosition(g_RingItemFrames[g_RingMarkedEntry], 0, 0.75f, 0);
    g_RingMarkers[0].setRotation(g_RingMarkers[0], kUp, 0.1f);
    MoveOutOfView(g_RingMarkers[1]);
    MoveOutOfView(g_RingMarkers[2]);
  } else {
    MoveMarkersOutOfView();
  }
}

void UpdateRingPose() {
  g_RingFrame.setRotation(g_RingFrame, kUp, 0);
  PlaceBeforeCamera();
  FaceHeroine();
  // With 4 entries and cursor 1 the ring turns by -90 degrees, which brings entry 1 to the place
  // entry 0 had.
  TurnRing(static_cast<float>(StepAngle() * g_RingCursor));
  if (g_RingKind != kSkillRing) return;
  // Each skill model turns back by the ring's own turn, so it keeps facing the camera.
  const float phi = Radians(static_cast<float>(EntryAngle() * g_RingCursor));
  for (int i = 0; i < g_RingEntryCount && i < 8; ++i)
    g_RingItemFrames[i].setOrientation(g_RingRoot, {std::sin(phi), 0, std::cos(phi)}, kUp);
}

void LayoutRingItems() {
  for (int i = 0; i < g_RingEntryCount && i < 8; ++i) {
    const float a = Radians(static_cast<float>(i * 360 / g_RingEntryCount));
    // Entry 0 lies at (0, 0, -3), the side nearest the camera, since the ring's z axis points away
    // from it. With 4 entries, entry 1 is at (-3, 0, 0).
    g_RingItemFrames[i].setPosition(g_RingRoot, -3 * std::sin(a), 0, -3 * std::cos(a));
    g_RingItemFrames[i].setOrientation(g_RingRoot, {0, 0, 1}, kUp);
  }
  PlaceBeforeCamera();
  FaceHeroine();
  TurnRing(static_cast<float>(StepAngle() * g_RingCursor));
  // Size 0 hides the new entries until GrowRing, the next step, enlarges them.
  ScaleRoot(0);
  g_RingStep = 2;
}

void ClearVisuals(const host::scene::MeshBuilder* models, int count) {
  g_RingEntryCount = 0;
  g_RingCursor = 0;
  // Tries every model on every entry, as nothing records which one an entry carries. Without this,
  // a refilled ring would show old models over new ones.
  for (int m = 0; m < count; ++m)
    for (const Frame& entry : g_RingItemFrames) entry.deleteVisual(models[m]);
}
void ClearSkillVisuals() { ClearVisuals(g_MagicModels, 6); }
void ClearItemVisuals() { ClearVisuals(g_ItemModels, 10); }

void FillSkillRing() {
  g_RingEntryCount = 0;
  g_RingCursor = 0;
  for (int i = 0; i < 6; ++i) {
    if (g_ItemData.skillLearned[i] != 1) continue;
    g_RingItemFrames[g_RingEntryCount].addVisual(g_MagicModels[i]);
    // The ring opens on the skill in use: with skills 0, 2 and 5 learned and 5 selected, cursor
    // and marker start at entry 2.
    if (i == g_ItemData.selectedSkill) g_RingMarkedEntry = g_RingCursor = g_RingEntryCount;
    ++g_RingEntryCount;
  }
  LayoutRingItems();
}

void FillItemRing() {
  g_RingEntryCount = g_RingCursor = g_RingMarkedEntry = 0;
  for (int j = 0; j < 8; ++j) {
    if (!IsItemId(g_ItemData.items[j])) continue;
    g_RingItemFrames[g_RingEntryCount].addVisual(g_ItemModels[g_ItemData.items[j] - 1]);
    ++g_RingEntryCount;
  }
  LayoutRingItems();
}

// Closes the ring at once, as it stands after a shrink.
void CloseAtOnce() {
  // Step 0 makes the next run begin with OpenRing, which refills the entries from the current item
  // data.
  g_RingStep = 0;
  g_RingAnim = 0;
  g_PlayState = 0;
  ClearSkillVisuals();
  ClearItemVisuals();
  ScaleRoot(1);
  MoveOutOfView(g_RingFrame);
  g_RingFrame.setRotation(g_RingFrame, kUp, 0);
  g_RingFrame.setOrientation(g_SceneFrame, {0, 0, 1}, kUp);
}

void ChooseEntry() {
  const int source = SourceOfEntry(g_RingCursor);
  if (source < 0) return;
  if (g_RingKind == kSkillRing) {
    g_RingMarkedEntry = g_RingCursor;
    PlaySoundEffect(kChooseSound);
    g_ItemData.selectedSkill = source;
    return;
  }
  const int32_t item = g_ItemData.items[source];
  // Set for kept items too; for those the ring simply stays open.
  g_ItemData.pendingItem = item;
  if (item == 5 || item == 6 || item == 7) return;  // kept items stay on the ring
  g_RingItemFrames[g_RingCursor].deleteVisual(g_ItemModels[item - 1]);
  // The slot empties at once but g_RingEntryCount stays, so the remaining entries hold their
  // places while the ring shrinks.
  g_ItemData.items[source] = 0;
  g_RingStep = 6;
}

}  // namespace

const RingStepFunction RingSteps[8] = {OpenRing,     HandleRingInput, GrowRing,  ShrinkRingForSwitch,
                                       TurnRingLeft, TurnRingRight,   CloseRing, SwitchRing};

void RunRingMenu() {
  if (g_RingStep >= 0 && g_RingStep < 8) RingSteps[g_RingStep]();
}

void OpenRing() {
  g_RingEntryCount = g_RingCursor = 0;
  g_RingAnim = 0;
  for (const Frame& entry : g_RingItemFrames) entry.setPosition(g_RingRoot, 0, 100, 0);
  ClearSkillVisuals();
  ClearItemVisuals();
  // An empty side cannot be opened: the ring shows the other side, or stays closed when both
  // are empty.
  if (EntriesOf(g_RingKind) == 0) {
    // Kind 0 also leads here and selects the skill ring first.
    const int other = g_RingKind == kSkillRing ? kItemRing : kSkillRing;
    if (EntriesOf(other) == 0) {
      CloseAtOnce();
      return;
    }
    g_RingKind = g_RingNextKind = other;
  }
  if (g_RingKind == kSkillRing) FillSkillRing();
  else FillItemRing();
}

void HandleRingInput() {
  UpdateRingPose();
  UpdateRingMarkers();
  const uint32_t now = g_Characters[0].keys[0], before = g_Characters[0].keys[1];
  // Directions are read as held, so the ring keeps turning while the key is down; X and Z below
  // need a fresh press. Two directions together match no case.
  const uint32_t dirs = now & (kInputUp | kInputDown | kInputLeft | kInputRight);
  if (dirs == kInputUp || dirs == kInputDown) {
    int next = g_RingNextKind + (dirs == kInputUp ? -1 : 1);
    if (next < kSkillRing) next = kItemRing;
    if (next > kItemRing) next = kSkillRing;
    // Leaves before g_RingNextKind changes, so both kinds stay in agreement.
    if (EntriesOf(next) == 0) return;  // an empty side cannot be switched to
    g_RingNextKind = next;
    g_RingStep = 3;
    return;
  }
  if (dirs == kInputLeft) {
    // The cursor moves to its target immediately and the turn steps only catch up visually. A
    // choice made in the same tick therefore applies to the new entry.
    if (++g_RingCursor > g_RingEntryCount - 1) g_RingCursor = 0;
    g_RingAnim = 0;
    g_RingStep = 4;
    PlaySoundEffect(kTurnSound);
  } else if (dirs == kInputRight) {
    if (--g_RingCursor < 0) g_RingCursor = g_RingEntryCount - 1;
    g_RingAnim = 0;
    g_RingStep = 5;
    PlaySoundEffect(kTurnSound);
  }
  if ((now & ~before) & (kInputX | kInputZ)) ChooseEntry();
  if (now & kInputC) g_RingStep = 6;
}

void GrowRing() {
  MoveMarkersOutOfView();
  // About 20 ticks to full size, where the root's scale is 0.15.
  g_RingAnim += 0.05f;
  if (g_RingAnim > 1.0f) {
    g_RingAnim = 1.0f;
    g_RingStep = 1;
  }
  ScaleRoot(0.15f * g_RingAnim);
  UpdateRingPose();
}

void ShrinkRingForSwitch() {
  MoveMarkersOutOfView();
  g_RingAnim -= 0.05f;
  if (g_RingAnim < 0) {
    g_RingAnim = 0;
    g_RingStep = 7;
  }
  ScaleRoot(0.15f * g_RingAnim);
  UpdateRingPose();
}

void CloseRing() {
  MoveMarkersOutOfView();
  g_RingAnim -= 0.05f;
  ScaleRoot(0.15f * g_RingAnim);
  UpdateRingPose();
  // Comes last because UpdateRingPose would bring the ring back before the camera after
  // CloseAtOnce had moved it away.
  if (g_RingAnim < 0) CloseAtOnce();
}

namespace {
// A turn from the previous entry to the new one; `side` is -1 for a left turn, +1 for a right.
void Turn(float side) {
  // More entries mean smaller steps but faster progress, so the ring turns about 3.6 degrees per
  // tick whatever the count: 4 entries cover 90 degrees in about 25 ticks.
  g_RingAnim += static_cast<float>(g_RingEntryCount) * 0.01f;
  if (g_RingAnim >= 1.0f || g_RingEntryCount <= 0) {
    g_RingAnim = 1.0f;
    g_RingStep = 1;
  }
  FaceHeroine();
  // A left turn to cursor 1 of 4 at half progress gives -90 * (1 - 0.5) = -45, midway from entry
  // 0. A wrap from entry 3 to 0 starts at +90, the same heading as -270, so it takes the short
  // way.
  TurnRing(static_cast<float>(StepAngle()) * (static_cast<float>(g_RingCursor) + side * (1 - g_RingAnim)));
  PlaceBeforeCamera();
  UpdateRingMarkers();
}
}  // namespace

void TurnRingLeft() { Turn(-1); }
void TurnRingRight() { Turn(1); }

void SwitchRing() {
  // Clears by the old kind, so it has to precede the change of g_RingKind.
  if (g_RingKind == kSkillRing) ClearSkillVisuals();
  else ClearItemVisuals();
  g_RingStep = 0;
  g_RingKind = g_RingNextKind;
}

void ResetRing() {
  ClearSkillVisuals();
  ClearItemVisuals();
  MoveMarkersOutOfView();
  MoveOutOfView(g_RingFrame);
  for (const Frame& entry : g_RingItemFrames) MoveOutOfView(entry);
  g_RingEntryCount = g_RingCursor = g_RingMarkedEntry = 0;
  // Unlike CloseAtOnce, this also forgets which ring was shown, and it leaves g_PlayState alone.
  g_RingKind = 0;
  g_RingStep = 0;
  g_RingNextKind = 1;
  g_RingAnim = 0;
}

int GetSelectedRingEntry() {
  const int source = SourceOfEntry(g_RingCursor);
  // On the item ring 0 means no entry, as ids start at 1; on the skill ring it is also the first
  // skill's index.
  if (source < 0) return 0;
  return g_RingKind == kSkillRing ? source : g_ItemData.items[source];
}
