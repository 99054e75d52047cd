// A headless world for the spell and technique effects: the fighters' world with a camera,
// materials for the elements, and slots built here the way their builders build them (element
// frames under the slot frame, each with its own vertex copy), so that an animator's start
// request finds its slot built.
#pragma once

#include <cmath>
#include <initializer_list>

#include "fighters/effect_animators.hpp"
#include "host/display/display.hpp"
#include "host/render/render.hpp"
#include "host/system/clock.hpp"
#include "platform/effect_visual.hpp"
#include "platform/graphics_device.hpp"
#include "tests/fighters/effect_world.hpp"
#include "tests/fighters/fight_world.hpp"

namespace spell_test {

using fight_test::Frame;
using fight_test::Vec3;

// Elements first..last of a slot drawn from one template.
struct ElementRun {
  int first, last;
  const Vertex* vertices;
  int count;
  int texture;
};

class SpellWorld : public fight_test::FightWorld {
 protected:
  void SetUp() override {
    FightWorld::SetUp();
    g_D3DRM = api;
    display = host::Display::create();
    g_Direct3D = host::direct3DOf(display);
    g_CameraFrame = api.createFrame(g_SceneFrame);
    g_CameraFrame.setPosition(g_SceneFrame, 0.0f, 4.0f, 12.0f);
    host::seedRandom(1);
  }
  void TearDown() override {
    for (int s = 0; s < kEffectSlotCount; ++s) ReleaseEffectSlot(s);
    g_CameraFrame = Frame{};
    g_D3DRM = {};
    host::release(g_Direct3D);
    host::release(display);
    FightWorld::TearDown();
  }

  // Builds `slot` unless it is built: a parked slot frame under the scene and the elements.
  void Build(int slot, std::initializer_list<ElementRun> runs) {
    EffectSlot& s = g_EffectSlots[slot];
    if (s.frame) return;
    int count = 0;
    for (const ElementRun& r : runs) count = r.last + 1 > count ? r.last + 1 : count;
    s.count = count;
    s.elements = new EffectElement[count]();
    s.frame = api.createFrame(g_SceneFrame);
    s.frame.setPosition(g_SceneFrame, 0.0f, 100.0f, 0.0f);
    for (const ElementRun& r : runs) {
      for (int e = r.first; e <= r.last; ++e) {
        EffectElement& el = s.elements[e];
        el.material = g_Direct3D.createMaterial();
        el.frame = api.createFrame(s.frame);
        AttachEffectVisual(el.frame, &el.visual, slot, e, r.vertices, r.count, r.texture, 1, 1);
      }
    }
  }

  // An enemy that every effect hit reaches: hit points to spare, no resistances, no defence.
  Character& Enemy(int slot, Vec3 pos, int kind = 0) {
    Character& c = AddFighter(slot, pos);
    c.kind = kind;
    c.radius = 0.5f;
    c.maxHp = c.hp = 100000;
    for (int32_t& r : c.resist) r = 100;
    return c;
  }

  // Puts a fighter back on its feet between ticks, as if nothing had hit it.
  static void Stand(Character& c) {
    c.state = 0;
    c.t = 0.0f;
    c.guardTicks = 0;
    c.hp = c.maxHp;
  }

  // Hits since the trace was last cleared (each hit plays sound 1).
  static int Hits() { return fight_test::CountCalls("PlaySoundEffect 1"); }

  int Frames() const { return host::test::liveCount("scene.frame"); }

  host::Display display;
};

using effect_test::Emissive;
using effect_test::ExpectNear;
using effect_test::Finite;
using effect_test::WorldPos;

}  // namespace spell_test
