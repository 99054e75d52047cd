// Test hooks of the host layer: failure injection by name, live-object counts, an ordered
// call trace and a reset of every facility. Always compiled in; checked operations are counted
// from the first resetAll() or injectFailure() on (test programs reset before each test), so a
// program that uses no hook pays a flag test per check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host::test {

enum class When {
  Next,    // the next call fails
  Nth,     // the n-th call from now fails (n = 1 is the next)
  Always,  // every call fails until clearFailures()
};

// Names are "facility.operation[.variant]", e.g. "window.create" or "fs.write.short".
void injectFailure(std::string_view name, When when = When::Next, int n = 1);
void clearFailures();
// How many times the named operation has been checked since the last reset (counted once any
// reset or injection has armed the hooks).
int callCount(std::string_view name);

int liveCount(std::string_view kind);
int liveTotal();
// Kinds with live objects, as "kind=count" (for readable leak assertions).
std::vector<std::string> liveKinds();

// Records every traced state-changing call in order while on (off after each reset). An
// empty facility list records all facilities. At most kMaxTraceLines are held, the oldest
// half going when the log is full.
constexpr size_t kMaxTraceLines = 1 << 17;
void trace(bool on, std::vector<std::string> facilities = {});
const std::vector<std::string>& traceLog();
void clearTrace();
// Names an object in the trace; kind and id identify it (id of its handle).
void label(std::string_view kind, uint32_t id, std::string text);

// Resets every facility to its start state (run before each test by the test main).
void resetAll();

}  // namespace host::test

namespace host::detail {

// Whether the hooks are armed (see above), and whether any trace is on: the checks below test
// these inline, so that an unarmed or untraced run pays no call.
extern bool g_hooksArmed;
extern bool g_tracingOn;
bool shouldFailArmed(std::string_view name);
bool tracingFacility(std::string_view facility);

// True when an injected failure for this operation is due now (consumes it).
inline bool shouldFail(std::string_view name) { return g_hooksArmed && shouldFailArmed(name); }

void registerLiveCounter(std::string kind, std::function<int()> count);

// Records "facility.text" when tracing that facility.
void traceCall(std::string_view facility, std::string_view text);
inline bool tracing(std::string_view facility) { return g_tracingOn && tracingFacility(facility); }
// The label of an object, or "kind#id".
std::string labelOf(std::string_view kind, uint32_t id);

// Facilities register their reset here (a static registrar in their source file).
void registerReset(std::function<void()> reset);

}  // namespace host::detail
