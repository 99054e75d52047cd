// The frame loop shared by the picture scenes, the canvas blit that ends their sub-steps and their
// button test.
#include "fighters/character.hpp"
#include "host/system/clock.hpp"
#include "platform/fixed_step.hpp"
#include "platform/scene_table.hpp"
#include "story/picture_deps.hpp"
#include "story/pictures.hpp"

bool RunPictureFrame(uint32_t& frameTime, double period, const PictureStep* steps, int step) {
  // Busy-waits on the unsigned millisecond difference: 16.67 ms means 17 whole ms, and a long
  // pause (or a wrapped clock) gives a large difference, so that frame does not wait.
  while (static_cast<double>(static_cast<uint32_t>(host::nowMs() - frameTime)) < period) {
  }
  frameTime = host::nowMs();
  ReadInput();
  if (!steps[step]()) host::postMessage(g_hWnd, host::Message{host::MessageType::Quit, g_hWnd, 0, false, 0});
  if (g_TickObserver) g_TickObserver();
  // After a sub-step that ran the teardown both surfaces are null and this copy does nothing.
  g_PrimarySurface.blit(std::nullopt, g_BackBuffer, std::nullopt, host::BlitAsync);
  return true;
}

void LeavePictureScene(int records, int& step, int& phase, int next) {
  ReleasePictureRecords(records);
  phase = 0;
  step = 0;
  g_Scene = next;
  g_LastTick = CurrentTime();
}

void BlitCanvas() {
  const Picture& canvas = g_Pictures[0];
  g_BackBuffer.blit(canvas.dest[1], canvas.surface, canvas.src[0], host::BlitWait);
}

bool PictureButtonHeld() { return (g_Characters[0].keys[0] & (kInputX | kInputZ | kInputS | kInputC)) != 0; }
