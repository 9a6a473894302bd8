#pragma once

// False on the thread that is still building the program's path values: a fatal report from
// there must not ask for them again.
bool app_values_available();
