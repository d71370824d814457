// The clients, their tables and places and the brawl spot take their rows of the object type
// registry.
#pragma once

// Start-up only, before any level loads; calling it again changes nothing.
void FillClientObjectTypes();
