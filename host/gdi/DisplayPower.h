#pragma once
// The display's power state, which the program sets and reads through ExtEscape on the screen DC.
// The window system shows a dark screen while it is off; tests read it and can make the escape
// unsupported, as on devices whose display driver lacks it.
#include <windows.h>

namespace cehost {

// VideoPowerOn (1) to VideoPowerOff (4); VideoPowerOn at start.
ULONG display_power_state();
bool display_is_on();
// How many SETPOWERMANAGEMENT requests the display driver has taken.
int display_power_requests();
void set_display_power_supported(bool supported);

}
