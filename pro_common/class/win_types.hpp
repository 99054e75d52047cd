// Handle and number types kept from the original interfaces; on this platform they are
// opaque values that are only passed along.
#pragma once

using HINSTANCE = void*;
using HWND = void*;
using UINT = unsigned;
