// The text font and on-screen text.
#pragma once

bool CreateTextFont();
