/*
 * Registers the "boss" object type, built as a QCBoss, in the shared table.
 */
#include "game/game_object_types.h"

#include "game/boss.h"
#include "game/config_tables.h"
#include "world/object_type_registry.h"

void FillGameObjectTypes() {
    ObjectTypeRegistry& types = GetObjectTypes();
    types.Fill("boss", MakeType<QCItem, QCBoss>);
}
