// Component-library start and stop for the game's music start-up and the updater's entry:
// counted, otherwise no effect. Injection: "com.init".
#pragma once

#include "host/system/status.hpp"

namespace host {

Status comInitialize();
void comUninitialize();

namespace test {
// Successful comInitialize calls minus comUninitialize calls since the last reset.
int comBalance();
}  // namespace test

}  // namespace host
