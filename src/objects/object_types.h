// The level object classes of this layer take their rows of the object type registry.
#pragma once

// Start-up only, before any level loads; calling it again changes nothing.
void FillObjectTypes();
