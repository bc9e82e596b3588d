#pragma once

#include "data/database.h"

namespace tarvolen {

// Column names are the one part of a statement that cannot be bound, so the
// keys of a value map must be columns of the table. Throws DbError
// ("no such column") for any other key, before any SQL is built.
void requireColumns(Database &db, const QString &table, const Row &values);

} // namespace tarvolen
