// Model reader throughput on a generated text model of about 5 MB, and Move plus world
// position queries on a tree of 2,000 frames.
#include <benchmark/benchmark.h>

#include "host/scene/scene.hpp"
#include "host/xfile/reader.hpp"
#include "host/xfile/writer.hpp"

namespace {

// A grid mesh of n × n quads with one material.
host::xfile::Document bigModel(int n) {
  host::xfile::Mesh m;
  m.name = "Grid";
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) m.positions.push_back({float(x) * 0.25f, float((x * z) % 7) * 0.1f, float(z) * 0.25f});
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const uint32_t a = uint32_t(z * (n + 1) + x);
      m.faces.push_back({a, a + uint32_t(n) + 1, a + uint32_t(n) + 2});
      m.faces.push_back({a, a + uint32_t(n) + 2, a + 1});
    }
  m.materials.push_back({"Mat", {1, 1, 1, 1}, 0, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, ""});
  m.faceMaterials.assign(m.faces.size(), 0);
  host::xfile::Document d;
  d.meshes.push_back(std::move(m));
  return d;
}

void ParseTextModel(benchmark::State& state) {
  const std::string text = host::xfile::writeText(bigModel(265));
  for (auto _ : state) {
    auto r = host::xfile::parse(text);
    benchmark::DoNotOptimize(r.document.meshes.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["MB"] = double(text.size()) / 1e6;
}
BENCHMARK(ParseTextModel)->Unit(benchmark::kMillisecond);

void MoveAndQueryTree(benchmark::State& state) {
  using namespace host::scene;
  SceneApi api = create();
  Frame root = api.createFrame({});
  std::vector<Frame> frames;
  // 2,000 frames: 40 chains of 50, each frame turning a little per tick.
  for (int c = 0; c < 40; ++c) {
    Frame parent = root;
    for (int i = 0; i < 50; ++i) {
      Frame f = api.createFrame(parent);
      f.setPosition(parent, 0.1f, 0.2f, 0.3f);
      f.setRotation(f, {0, 1, 0}, 0.01f);
      frames.push_back(f);
      parent = f;
    }
  }
  for (auto _ : state) {
    root.move(1.0f);
    for (const Frame& f : frames) benchmark::DoNotOptimize(f.getPosition(root));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(frames.size()));
}
BENCHMARK(MoveAndQueryTree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
