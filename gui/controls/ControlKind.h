#pragma once

// Where a control finds its skin properties.
enum ControlKind : int {
    // The owner Container's section, under the control's id.
    SKIN_CONTROL = 0,
    // The global section (empty form name), under the control's template name.
    GLOBAL_CONTROL = 1,
    // Nowhere: the common properties are not read.
    PLAIN_CONTROL = 2,
};
