#pragma once
// The database layout and its migrations, run at every start.

namespace quadlo::server::store {

class Database;

// Brings the database to the newest schema, one transaction per step. Refuses (throws) a
// database written by a newer server, whose layout this one cannot know.
void Migrate(Database& db);

// The schema version this server writes.
int LatestSchemaVersion();

} // namespace quadlo::server::store
