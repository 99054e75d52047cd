// The caption table of the event scenes: zero-terminated CP932 lines of at most 255 bytes.
#pragma once

constexpr int kCaptionCount = 151;
extern const char CaptionTable[kCaptionCount][256];
