#include "host/system/testing.hpp"

#include <map>
#include <unordered_map>


namespace host {
namespace {

struct Injection {
  test::When when;
  int countdown;
};

// Looked up by string_view without making a string: every checked operation counts a call.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <typename T>
using ByName = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

// The counter of a name as last seen at one text address (callers pass literals): a hit
// costs no hashing, only a comparison with the counted name.
struct CounterCache {
  const char* text = nullptr;
  std::string_view name;  // the key in `calls`
  int* counter = nullptr;
};

struct State {
  ByName<Injection> injections;
  ByName<int> calls;  // nodes stay put, so the cache may point into them until calls.clear()
  CounterCache counterCache[256];
  std::vector<std::pair<std::string, std::function<int()>>> counters;
  std::vector<std::function<void()>> resets;
  std::vector<std::string> traceFacilities;
  std::vector<std::string> log;
  std::map<std::string, std::string, std::less<>> labels;
};

State& state() {
  static State s;
  return s;
}

std::string labelKey(std::string_view kind, uint32_t id) {
  return std::string(kind) + "#" + std::to_string(id);
}

}  // namespace

namespace test {

void injectFailure(std::string_view name, When when, int n) {
  detail::g_hooksArmed = true;
  state().injections[std::string(name)] = Injection{when, when == When::Nth ? n : 1};
}

void clearFailures() { state().injections.clear(); }

int callCount(std::string_view name) {
  auto& c = state().calls;
  auto it = c.find(name);
  return it == c.end() ? 0 : it->second;
}

int liveCount(std::string_view kind) {
  int n = 0;
  for (auto& [k, f] : state().counters)
    if (k == kind) n += f();
  return n;
}

int liveTotal() {
  int n = 0;
  for (auto& [k, f] : state().counters) n += f();
  return n;
}

std::vector<std::string> liveKinds() {
  std::map<std::string, int> sums;
  for (auto& [k, f] : state().counters) sums[k] += f();
  std::vector<std::string> out;
  for (auto& [k, n] : sums)
    if (n != 0) out.push_back(k + "=" + std::to_string(n));
  return out;
}

void trace(bool on, std::vector<std::string> facilities) {
  detail::g_tracingOn = on;
  state().traceFacilities = std::move(facilities);
}

const std::vector<std::string>& traceLog() { return state().log; }

void clearTrace() { state().log.clear(); }

void label(std::string_view kind, uint32_t id, std::string text) {
  state().labels[labelKey(kind, id)] = std::move(text);
}

void resetAll() {
  State& s = state();
  detail::g_hooksArmed = true;
  s.injections.clear();
  s.calls.clear();
  for (CounterCache& c : s.counterCache) c = CounterCache{};
  detail::g_tracingOn = false;
  s.traceFacilities.clear();
  s.log.clear();
  s.labels.clear();
  for (auto& r : s.resets) r();
}

}  // namespace test

namespace detail {

// Operations are counted and injections looked for from the first reset of every facility (the
// test main's, before each test) or the first injection on.
bool g_hooksArmed = false;
bool g_tracingOn = false;

bool shouldFailArmed(std::string_view name) {
  State& s = state();
  CounterCache& cached = s.counterCache[(reinterpret_cast<uintptr_t>(name.data()) >> 3) % 256];
  if (cached.text == name.data() && cached.name == name) {
    ++*cached.counter;
  } else {
    auto c = s.calls.find(name);
    if (c == s.calls.end()) c = s.calls.emplace(std::string(name), 0).first;
    ++c->second;
    cached = CounterCache{name.data(), c->first, &c->second};
  }
  if (s.injections.empty()) return false;
  auto it = s.injections.find(name);
  if (it == s.injections.end()) return false;
  Injection& inj = it->second;
  if (inj.when == test::When::Always) return true;
  if (--inj.countdown > 0) return false;
  s.injections.erase(it);
  return true;
}

void registerLiveCounter(std::string kind, std::function<int()> count) {
  state().counters.emplace_back(std::move(kind), std::move(count));
}

bool tracingFacility(std::string_view facility) {
  State& s = state();
  if (s.traceFacilities.empty()) return true;
  for (auto& f : s.traceFacilities)
    if (f == facility) return true;
  return false;
}

void traceCall(std::string_view facility, std::string_view text) {
  if (!tracing(facility)) return;
  auto& log = state().log;
  if (log.size() >= test::kMaxTraceLines) log.erase(log.begin(), log.begin() + static_cast<long>(test::kMaxTraceLines / 2));
  log.push_back(std::string(facility) + "." + std::string(text));
}

std::string labelOf(std::string_view kind, uint32_t id) {
  auto& l = state().labels;
  auto it = l.find(labelKey(kind, id));
  return it == l.end() ? labelKey(kind, id) : it->second;
}

void registerReset(std::function<void()> reset) { state().resets.push_back(std::move(reset)); }

}  // namespace detail

}  // namespace host
