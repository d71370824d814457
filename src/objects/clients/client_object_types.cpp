/*
 * Fills the object type registry with the six item types of this folder, pairing each name with a
 * maker for its concrete class. Both client types share RegisterClient as an extra step, and the
 * places have their own.
 */
#include "objects/clients/client_object_types.h"

#include "game/config_tables.h"
#include "objects/clients/client_sit.h"
#include "objects/clients/client_stand.h"
#include "objects/clients/client_table.h"
#include "objects/clients/fighting.h"
#include "world/object_type_registry.h"

void FillClientObjectTypes() {
    ObjectTypeRegistry& types = GetObjectTypes();
    types.Fill("client_sit", MakeType<QCItem, QCClientSit>, RegisterClient);
    types.Fill("client_stand", MakeType<QCItem, QCClientStand>, RegisterClient);
    types.Fill("group_client_stand", MakeType<QCItem, QCClientStandGroup>);
    types.Fill("client_table", MakeType<QCItem, QCClientTable>);
    types.Fill("client_place", MakeType<QCItem, QCClientPlace>, RegisterClientPlace);
    types.Fill("fight", MakeType<QCItem, QCFighting>);
}
