// Gives the object type table the rows of the level objects this layer builds.
#pragma once

void FillGameObjectTypes();
